// Descida: where the new node hangs and, at each node the way down
// compares, which side the value takes, as the native program's tree says;
// and the side a parent would give, taken for the node's, is that
// misconception, named only once the question is over.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { executa_nativo } from './apoio.mjs';
import { executa_exercicio, gera_exercicio } from '../../js/modos/praticar/exercicios.js';
import { monta_roteiro } from '../../js/modos/praticar/perguntas.js';
import { avalia, equivocos } from '../../js/modos/praticar/retorno.js';
import { nos_em_pre_ordem } from '../../js/motor/modelo.js';

const sementes = 40;

// The way down to `valor` in the native program's tree of `linhas`: the
// tree rebuilt from its pre-order (inserting a search tree's pre-order in
// order gives back its shape), then walked from the root.
function caminho_nativo(linhas, valor) {
  const saida = executa_nativo(`${linhas.map((l) => `${l}\n`).join('')}m\n`).toString('latin1');
  const pre = /Pre-order\n(.*)\n/.exec(saida)[1].trim().split(/\s+/).map(Number);
  const raiz = { valor: pre[0], esq: null, dir: null };
  for (const v of pre.slice(1)) {
    let no = raiz;
    for (;;) {
      const lado = v < no.valor ? 'esq' : 'dir';
      if (!no[lado]) {
        no[lado] = { valor: v, esq: null, dir: null };
        break;
      }
      no = no[lado];
    }
  }
  const passos = [];
  for (let no = raiz; no; no = valor < no.valor ? no.esq : no.dir) {
    passos.push([no.valor, valor < no.valor ? 'esquerda' : 'direita']);
  }
  return passos;
}

test('the keys are the way down in the native tree, and the leaf hangs under its last node', async () => {
  let pelo_pai = 0;
  for (let semente = 1; semente <= sementes; semente++) {
    const ex = await gera_exercicio('descida', semente);
    const { itens } = monta_roteiro(ex, await executa_exercicio(ex));
    const perguntas = itens.filter((i) => i.pergunta).map((i) => i.pergunta);
    const valor = Number(ex.operacao.slice(2));
    const passos = caminho_nativo(ex.linhas, valor);
    const onde = `descida:${semente}`;
    assert.ok(passos.length >= 3, `${onde}: at least three nodes compared`);
    const [pai, ...lados] = perguntas;
    assert.equal(pai.chave, 'lugar_pai', onde);
    assert.equal(pai.certa, String(passos.at(-1)[0]), `${onde}: ${pai.texto}`);
    assert.deepEqual(lados.map((p) => [p.contexto.no, p.certa]), passos, onde);
    // Each node asked about is lit while it is asked.
    for (const p of lados) {
      const quadro = itens[itens.findIndex((i) => i.pergunta === p) - 1].quadro;
      const aceso = nos_em_pre_ordem(quadro.arvore).find((no) => no.id === quadro.destaque);
      assert.equal(aceso?.valor, p.contexto.no, `${onde}: ${p.texto}`);
    }
    for (const [k, p] of lados.entries()) {
      const errada = p.certa === 'esquerda' ? 'direita' : 'esquerda';
      const primeira = avalia(p, errada, 1);
      const pelo_de_cima = k > 0 && (valor < passos[k - 1][0] ? 'esquerda' : 'direita') === errada;
      assert.equal(primeira.equivoco, pelo_de_cima ? 'compara_pai' : null, `${onde}: ${p.texto} answered ${errada}`);
      assert.ok(!primeira.texto.includes(equivocos.compara_pai), `${onde}: ${primeira.texto}`);
      const segunda = avalia(p, errada, 2, primeira.equivoco);
      assert.equal(segunda.texto.includes(equivocos.compara_pai), pelo_de_cima, `${onde}: ${segunda.texto}`);
      assert.ok(segunda.texto.includes(`A resposta é ${p.certa}.`), onde);
      if (pelo_de_cima) pelo_pai++;
    }
  }
  assert.ok(pelo_pai > 0, 'some way down turns where the parent would send the value the other way');
});
