// What the console keeps (guarda.js), with the native program's output
// given in pieces of every kind, as the console takes it: each update joins
// the open line to what came, seals the pieces and cuts the front.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { corta_em_pecas, plano_de_corte } from '../../js/vistas/console/guarda.js';
import { executa_nativo, gerador } from './apoio.mjs';

// The console's blocks, in the order console.js goes: a block takes pieces
// until it reaches the block size.  Gives the text kept, how much was
// dropped, and the pieces sealed.
function guarda(pedacos, tamanho, limite) {
  const blocos = [];
  const pecas = [];
  let aberto = '';
  let descartados = 0;
  const soma = () => blocos.reduce((s, b) => s + b.length, 0);
  for (const novo of pedacos) {
    let texto = aberto + novo;
    // Text that alone is over the limit never reaches the blocks whole.
    if (texto.length > limite) {
      descartados += soma() + texto.length - limite;
      texto = texto.slice(texto.length - limite);
      blocos.length = 0;
    }
    let i = 0;
    for (const fim of corta_em_pecas(texto, tamanho)) {
      const peca = texto.slice(i, fim);
      pecas.push(peca);
      if (blocos.length === 0 || blocos[blocos.length - 1].length >= tamanho) blocos.push(peca);
      else blocos[blocos.length - 1] += peca;
      i = fim;
    }
    aberto = texto.slice(i);
    const total = soma() + aberto.length;
    const { blocos: inteiros, parte } = plano_de_corte(blocos.map((b) => b.length), total, limite);
    if (total > limite) descartados += total - limite;
    blocos.splice(0, inteiros);
    if (blocos.length > 0) blocos[0] = blocos[0].slice(parte);
    else aberto = aberto.slice(parte);
  }
  return { texto: blocos.join('') + aberto, descartados, pecas, aberto };
}

// The same text in one piece, a character at a time, in pieces of the
// block's size and one more, and at random.
function em_pedacos(texto, tamanho, proximo) {
  const cortes = {
    'one piece': () => texto.length,
    'a character at a time': () => 1,
    'a block and one more': () => tamanho + 1,
    'at random': () => 1 + (proximo() % (4 * tamanho)),
  };
  return Object.entries(cortes).map(([nome, corte]) => {
    const pedacos = [];
    for (let i = 0; i < texto.length;) {
      const n = Math.min(corte(), texto.length - i);
      pedacos.push(texto.slice(i, i + n));
      i += n;
    }
    return [nome, pedacos];
  });
}

test('the console keeps exactly the last characters of its text, however the text came', () => {
  const proximo = gerador(20270102);
  // Short lines, and lines with no end for thousands of characters.
  const saidas = [
    executa_nativo(Buffer.from('i 3\ni 1\ni 2\nm\nd 2\nm\n'.repeat(60))).toString('latin1'),
    executa_nativo(Buffer.from(`${'i 7\nd 7\n'.repeat(300)}m\n`)).toString('latin1'),
  ];
  for (const [s, saida] of saidas.entries()) {
    for (const tamanho of [64, 256]) {
      for (const limite of [1000, 4 * tamanho, 4 * tamanho + 7, saida.length - 1, saida.length, saida.length + 1]) {
        for (const [nome, pedacos] of em_pedacos(saida, tamanho, proximo)) {
          const onde = `output ${s}, ${nome}, blocks of ${tamanho}, keeping ${limite}`;
          const { texto, descartados, pecas, aberto } = guarda(pedacos, tamanho, limite);
          assert.equal(texto, saida.slice(Math.max(0, saida.length - limite)), onde);
          assert.equal(descartados + texto.length, saida.length, onde);
          // A piece ends a line, or is a cut of one longer than half a block;
          // the open line has no end and is never longer than a block.
          for (const p of pecas) {
            assert.ok(p.length > 0 && p.length <= tamanho, `${onde}: a piece of ${p.length}`);
            assert.ok(p.endsWith('\n') || p.length >= tamanho / 2, `${onde}: ${JSON.stringify(p)}`);
          }
          assert.ok(!aberto.includes('\n') && aberto.length <= tamanho, onde);
        }
      }
    }
  }
});

test('a cut takes whole blocks first, then the front of the next, or of the open line', () => {
  const casos = [
    [[10, 20, 30], 70, 100, { blocos: 0, parte: 0 }],
    [[10, 20, 30], 100, 100, { blocos: 0, parte: 0 }],
    [[10, 20, 30], 101, 100, { blocos: 0, parte: 1 }],
    [[10, 20, 30], 110, 100, { blocos: 1, parte: 0 }],
    [[10, 20, 30], 125, 100, { blocos: 1, parte: 15 }],
    [[10, 20, 30], 165, 100, { blocos: 3, parte: 5 }],
    [[], 130, 100, { blocos: 0, parte: 30 }],
  ];
  for (const [tamanhos, total, limite, esperado] of casos)
    assert.deepEqual(plano_de_corte(tamanhos, total, limite), esperado, `${tamanhos} + open line, ${total} kept to ${limite}`);
});
