// Where a lesson being stepped stands once Roteiro is edited under it
// (edicao_licao.js): it keeps the latest command that read nothing of the
// change, and its step only when that is the command it stood at.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { passo_mantido, posicao_na_edicao } from '../../js/modos/aulas/edicao_licao.js';
import { separa_legendas } from '../../js/modos/aulas/legendas.js';

const codifica = new TextEncoder();

// The lesson as the page holds it, with a trace whose command c read up to
// the end of its line (the engine looks at the line end), and holding only
// the commands in `guardados` (all, unless told).
function licao(texto, na_edicao, guardados = null) {
  const original = codifica.encode(texto);
  const { limpos, origem } = separa_legendas(original);
  const fins = [];
  for (let i = 0; i < limpos.length; i++) if (limpos[i] === 0x0a) fins.push(i);
  const traco = {
    entrada: (c) => (c >= 1 && c <= fins.length && (!guardados || guardados.includes(c))
      ? { entrada: [c === 1 ? 0 : fins[c - 2] + 1, fins[c - 1]] }
      : null),
  };
  return { original, bytes: limpos, origem, traco, na_edicao };
}

test('an edit keeps the latest command that read none of it, and its step only there', () => {
  const texto = 'i 30\ni 10\n# a rotação\ni 40\ni 50\n';
  const casos = [
    ['the same text', texto, { k: 3, j: 1 }, { k: 3, j: 1 }],
    ['a line added at the end', `${texto}m\n`, { k: 3, j: 1 }, { k: 3, j: 1 }],
    ['the end of the command it stands at changed', texto.replace('i 40', 'i 45'), { k: 3, j: 1 }, { k: 2, j: null }],
    ['the next command changed', texto.replace('i 50', 'i 55'), { k: 3, j: 1 }, { k: 3, j: 1 }],
    // The change starts at the very byte after the line the command read.
    ['the next command changed from its first byte', texto.replace('i 50', 'd 50'), { k: 3, j: 1 }, { k: 3, j: 1 }],
    ['the first command changed', texto.replace('i 30', 'i 31'), { k: 3, j: 1 }, { k: 0, j: null }],
    // A caption is read by no command: editing it keeps the command before.
    ['the caption changed', texto.replace('rotação', 'rotacao'), { k: 3, j: null }, { k: 2, j: null }],
    ['the caption changed, standing before it', texto.replace('rotação', 'rotacao'), { k: 2, j: 0 }, { k: 2, j: 0 }],
    ['text cut short', 'i 30\ni 1', { k: 3, j: null }, { k: 1, j: null }],
    ['everything removed', '', { k: 4, j: 2 }, { k: 0, j: null }],
  ];
  for (const [nome, novo, na_edicao, esperado] of casos) {
    assert.deepEqual(passo_mantido(licao(texto, na_edicao), codifica.encode(novo)), esperado, nome);
  }
});

test('commands the trace no longer holds are passed over, never guessed', () => {
  const texto = 'i 1\ni 2\ni 3\ni 4\n';
  const novo = codifica.encode(texto.replace('i 4', 'i 9'));
  assert.deepEqual(passo_mantido(licao(texto, { k: 4, j: 0 }, [1, 2]), novo), { k: 2, j: null });
  assert.deepEqual(passo_mantido(licao(texto, { k: 4, j: 0 }, []), novo), { k: 0, j: null });
  // The same text keeps the position, whatever the trace holds.
  assert.deepEqual(passo_mantido(licao(texto, { k: 4, j: 1 }, [1]), codifica.encode(texto)), { k: 4, j: 1 });
  assert.deepEqual(passo_mantido({ ...licao(texto, { k: 4, j: 0 }), traco: null }, novo), { k: 0, j: null });
});

test('an edit begins from where the lesson is going, or else from the cursor', () => {
  const casos = [
    // alvo, cursor, na_edicao
    [null, { k: 3, j: 0, assentado: true }, { k: 3, j: null }],
    [null, { k: 3, j: 2, assentado: false }, { k: 3, j: 2 }],
    [{ k: 5, j: 'fim' }, { k: 1, j: 1, assentado: false }, { k: 5, j: null }],
    [{ k: 5, j: 0 }, { k: 1, j: 0, assentado: true }, { k: 5, j: 0 }],
  ];
  for (const [alvo, cursor, esperado] of casos) {
    assert.deepEqual(posicao_na_edicao(alvo, cursor), esperado, JSON.stringify({ alvo, cursor }));
  }
});
