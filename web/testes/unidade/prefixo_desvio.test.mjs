// What a detour from a lesson starts from (prefixo_desvio.js): the
// commands run at the position left, each line ended, and those lines; a
// command half shown is not yet run.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { monta_prefixo_desvio } from '../../js/modos/aulas/prefixo_desvio.js';

const codifica = new TextEncoder();
const decodifica = new TextDecoder();

// A lesson whose command c read up to the end of its line, as its trace
// says: the last one may have no line end, and then reads to the end.
function licao(texto) {
  const bytes = codifica.encode(texto);
  const fins = [];
  for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) fins.push(i);
  if (bytes.length > 0 && bytes[bytes.length - 1] !== 0x0a) fins.push(bytes.length);
  return { bytes, fim_lido: (k) => fins[k - 1] };
}

test('a detour starts from the commands run, a command half shown left out', () => {
  const casos = [
    // texto, posição, prefixo, linhas
    ['i 30\ni 10\ni 40\n', { k: 0, assentado: true }, '', []],
    ['i 30\ni 10\ni 40\n', { k: 0, assentado: false }, '', []],
    ['i 30\ni 10\ni 40\n', { k: 1, assentado: true }, 'i 30\n', ['i 30']],
    ['i 30\ni 10\ni 40\n', { k: 1, assentado: false }, '', []],
    ['i 30\ni 10\ni 40\n', { k: 2, assentado: true }, 'i 30\ni 10\n', ['i 30', 'i 10']],
    ['i 30\ni 10\ni 40\n', { k: 3, assentado: false }, 'i 30\ni 10\n', ['i 30', 'i 10']],
    ['i 30\ni 10\ni 40\n', { k: 3, assentado: true }, 'i 30\ni 10\ni 40\n', ['i 30', 'i 10', 'i 40']],
    // The last command without its line end gets one, so that the engine
    // has read it whole before the line typed.
    ['i 30\ni 40', { k: 2, assentado: true }, 'i 30\ni 40\n', ['i 30', 'i 40']],
    ['i ção\n', { k: 1, assentado: true }, 'i ção\n', ['i ção']],
  ];
  for (const [texto, posicao, prefixo, linhas] of casos) {
    const { bytes, fim_lido } = licao(texto);
    const feito = monta_prefixo_desvio(bytes, posicao, fim_lido);
    const nome = `${JSON.stringify(texto)} at ${JSON.stringify(posicao)}`;
    assert.equal(decodifica.decode(feito.prefixo), prefixo, nome);
    assert.deepEqual(feito.linhas, linhas, nome);
  }
});
