// A removal of a node with two children: the value that moves up, asked
// before it is shown, is the largest of the left subtree in the native
// program's tree, read off the engine's walk to it; the successor taken
// for it is that misconception, named only once the question is over; and
// the explanation follows the walk the engine made.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { executa_nativo } from './apoio.mjs';
import { executa_exercicio, gera_exercicio } from '../../js/modos/praticar/exercicios.js';
import { monta_roteiro } from '../../js/modos/praticar/perguntas.js';
import { avalia, equivocos } from '../../js/modos/praticar/retorno.js';

// The native program's tree of `linhas`, rebuilt from its pre-order.
function arvore_nativa(linhas) {
  const saida = executa_nativo(`${linhas.map((l) => `${l}\n`).join('')}m\n`).toString('latin1');
  const pre = /Pre-order\n(.*)\n/.exec(saida)[1].trim().split(/\s+/).map(Number);
  const raiz = { valor: pre[0], esq: null, dir: null };
  for (const v of pre.slice(1)) {
    for (let no = raiz; ;) {
      const lado = v < no.valor ? 'esq' : 'dir';
      if (!no[lado]) {
        no[lado] = { valor: v, esq: null, dir: null };
        break;
      }
      no = no[lado];
    }
  }
  return raiz;
}

test('two children: the largest on the left, by the walk right down from the left child', async () => {
  let vistas = 0;
  for (let semente = 2; semente <= 2 + 3 * 30; semente += 3) {
    const ex = await gera_exercicio('remocao', semente);
    const { itens } = monta_roteiro(ex, await executa_exercicio(ex));
    const p = itens.find((i) => i.pergunta?.chave === 'substituto').pergunta;
    const valor = Number(ex.operacao.slice(2));
    const onde = `remocao:${semente}`;
    let alvo = arvore_nativa(ex.linhas);
    while (alvo.valor !== valor) alvo = valor < alvo.valor ? alvo.esq : alvo.dir;
    assert.ok(alvo.esq && alvo.dir, `${onde}: a node with two children`);
    const caminho = [];
    for (let no = alvo.esq; no; no = no.dir) caminho.push(no.valor);
    let sucessor = alvo.dir;
    while (sucessor.esq) sucessor = sucessor.esq;
    assert.equal(p.certa, String(caminho.at(-1)), `${onde}: ${p.texto}`);
    // Before it is shown: the drawing still holds the removed value.
    const quadro = itens[itens.findIndex((i) => i.pergunta === p) - 1].quadro;
    assert.equal(JSON.stringify(quadro.arvore).includes(`"valor":${valor},`), true, onde);
    const primeira = avalia(p, String(sucessor.valor), 1);
    assert.equal(primeira.equivoco, 'sucessor', onde);
    assert.ok(!primeira.texto.includes(equivocos.sucessor) && !primeira.texto.includes(p.certa), `${onde}: ${primeira.texto}`);
    const segunda = avalia(p, String(sucessor.valor), 2, primeira.equivoco);
    assert.ok(segunda.texto.includes(equivocos.sucessor), onde);
    assert.ok(segunda.texto.includes(`${caminho.join(', ')}; o ${caminho.at(-1)} não tem filho à direita.`),
      `${onde}: the walk ${caminho} in ${segunda.texto}`);
    vistas++;
  }
  assert.ok(vistas > 0);
});
