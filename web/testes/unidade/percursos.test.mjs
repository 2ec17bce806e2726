// Percursos: the listings asked are those the native program prints for the
// exercise's tree, and the console shows the listing under way up to the
// values the question says were written; a wrong answer that is another
// listing is told so, and that misconception named, only once the question
// is over.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { executa_nativo } from './apoio.mjs';
import { executa_exercicio, gera_exercicio } from '../../js/modos/praticar/exercicios.js';
import { monta_roteiro } from '../../js/modos/praticar/perguntas.js';
import { avalia, equivocos } from '../../js/modos/praticar/retorno.js';
import { le_percursos } from '../../js/modos/praticar/percursos.js';
import { nos_em_pre_ordem } from '../../js/motor/modelo.js';

const sementes = 40;
const cabecalhos = { pre: 'Pre-order', em: 'In-order', pos: 'Post-order' };

// The listings in the native program's output for `entrada`, read line by
// line: the line after each heading, split on blanks.
function listas_nativas(entrada) {
  const linhas = executa_nativo(entrada).toString('latin1').split('\n');
  const listas = {};
  for (const [chave, cabecalho] of Object.entries(cabecalhos)) {
    const i = linhas.lastIndexOf(cabecalho);
    listas[chave] = linhas[i + 1].trim().split(/\s+/).join(' ');
  }
  return listas;
}

async function exercicio(semente) {
  const ex = await gera_exercicio('percursos', semente);
  const execucao = await executa_exercicio(ex);
  const { itens } = monta_roteiro(ex, execucao);
  return { ex, execucao, itens, perguntas: itens.filter((i) => i.pergunta).map((i) => i.pergunta) };
}

describe('Percursos', () => {
  test('the keys are the native listings; the console stops just past the values said written', async () => {
    const vistos = new Set();
    for (let semente = 1; semente <= sementes; semente++) {
      const { ex, execucao, itens, perguntas } = await exercicio(semente);
      const onde = `percursos:${semente}`;
      const entrada = `l\n${ex.linhas.map((l) => `${l}\n`).join('')}m\n`;
      const nativas = listas_nativas(entrada);
      const nativo = executa_nativo(entrada).toString('latin1');
      // The engine's output of `m` is the native one, byte for byte.
      assert.ok(nativo.endsWith(execucao.saida), `${onde}: the output of m`);
      const [inteira, proximo] = perguntas;
      assert.deepEqual(perguntas.map((p) => p.chave), ['percurso', 'percurso_proximo'], onde);
      assert.equal(inteira.certa, nativas[inteira.contexto.ordem], `${onde}: ${inteira.texto}`);
      assert.deepEqual(inteira.contexto.listas, nativas, onde);
      assert.notEqual(inteira.contexto.ordem, proximo.contexto.ordem, onde);
      const lista = nativas[proximo.contexto.ordem].split(' ');
      const { escritos } = proximo.contexto;
      assert.ok(escritos >= 1 && escritos < lista.length, onde);
      assert.equal(proximo.certa, lista[escritos], `${onde}: ${proximo.texto}`);
      assert.ok(proximo.texto.includes(`já escreveu ${lista.slice(0, escritos).join(' ')}.`), `${onde}: ${proximo.texto}`);
      // The frame before the second question: the console up to the last
      // value written, that value's node lit; before the first, nothing of m.
      const quadros = itens.filter((i) => i.quadro).map((i) => i.quadro);
      const antes_da_segunda = itens[itens.findIndex((i) => i.pergunta === proximo) - 1].quadro;
      assert.equal(quadros[0].ate_operacao, 0, onde);
      const mostrado = execucao.saida.slice(0, antes_da_segunda.ate_operacao);
      assert.ok(mostrado.endsWith(`${cabecalhos[proximo.contexto.ordem]}\n${lista.slice(0, escritos).join('     ')}`),
        `${onde}: the console shows ${JSON.stringify(mostrado.slice(-40))}`);
      const lit = nos_em_pre_ordem(antes_da_segunda.arvore).find((no) => no.id === antes_da_segunda.destaque);
      assert.equal(String(lit.valor), lista[escritos - 1], onde);
      assert.equal(quadros.at(-1).ate_operacao, execucao.fim_desde_operacao, `${onde}: at the end, all of m`);
      vistos.add(inteira.contexto.ordem);
    }
    assert.deepEqual([...vistos].sort(), ['em', 'pos', 'pre'], 'each listing is asked whole');
  });

  test('another listing for the one asked: the reason first, then the answer and the misconception', async () => {
    const nome = equivocos.percurso_trocado;
    for (let semente = 1; semente <= sementes; semente++) {
      const { perguntas: [p] } = await exercicio(semente);
      const onde = `percursos:${semente}`;
      const casos = [
        ...Object.entries(p.contexto.listas).filter(([c]) => c !== p.contexto.ordem).map(([, l]) => [l, 'percurso_trocado']),
        [p.certa.split(' ').reverse().join(' '), null],
        [p.certa.split(' ').slice(1).join(' '), null],
      ];
      for (const [resposta, equivoco] of casos) {
        const primeira = avalia(p, resposta, 1);
        assert.equal(primeira.certo, false, onde);
        assert.equal(primeira.equivoco, equivoco, `${onde}: ${resposta}`);
        assert.ok(!primeira.texto.includes(nome) && !primeira.texto.includes(p.certa), `${onde}: ${primeira.texto}`);
        const segunda = avalia(p, resposta, 2, primeira.equivoco);
        assert.equal(segunda.texto.includes(nome), equivoco !== null, `${onde}: ${segunda.texto}`);
        assert.ok(segunda.texto.includes(`A resposta é ${p.certa}.`), `${onde}: ${segunda.texto}`);
      }
      assert.equal(avalia(p, p.certa, 1).certo, true, onde);
    }
  });

  test('the next value of another listing that began the same way is that misconception; a guess is not', () => {
    const listas = { pre: '20 10 5 30', em: '5 10 20 30', pos: '5 10 30 20' };
    const p = (ordem, escritos, certa) => ({
      chave: 'percurso_proximo', modo: 'no', texto: '', certa,
      contexto: { ordem, escritos, ultimo: Number(listas[ordem].split(' ')[escritos - 1]), listas },
    });
    const casos = [
      [p('pos', 2, '30'), '20', 'percurso_trocado'], // the in-order began 5 10 too
      [p('em', 2, '20'), '30', 'percurso_trocado'], // the post-order began 5 10 too
      [p('pre', 1, '10'), '5', null], // no other listing began with 20
      [p('em', 1, '10'), '30', null],
    ];
    for (const [pergunta, resposta, equivoco] of casos) {
      const onde = `${pergunta.contexto.ordem} after ${pergunta.contexto.escritos}, answered ${resposta}`;
      assert.equal(avalia(pergunta, resposta, 1).equivoco, equivoco, onde);
      assert.equal(avalia(pergunta, pergunta.certa, 1).certo, true, onde);
    }
  });

  test('the listings are read off the output with where each value ends', () => {
    const texto = '\nVisao em Arvore\n     30\n20\n     10\n\nPre-order\n20     10     30     \nIn-order\n' +
      '10     20     30     \nPost-order\n10     30     20     \n';
    const l = le_percursos(texto);
    assert.deepEqual(l.pre.valores, ['20', '10', '30']);
    assert.deepEqual(l.pos.valores, ['10', '30', '20']);
    for (const { valores, fins } of Object.values(l)) {
      valores.forEach((v, i) => assert.equal(texto.slice(fins[i] - v.length, fins[i]), v));
    }
    assert.throws(() => le_percursos('Pre-order\n1 2\n'), /In-order/);
  });
});
