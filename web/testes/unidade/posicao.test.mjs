// The cursor's moves (estado/posicao.js) over a small trace: the opening,
// a command of one frame, one of four, and one whose frames the trace does
// not hold (counted as one frame until they are brought back).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { anterior, fim, inicio, proximo, segue } from '../../js/estado/posicao.js';

// Frames per position: the opening, `i 5` into an empty tree, a command of
// four frames, and one not held.
const medida = { ultimo: 3, final: (k) => [0, 0, 3, 0][k] };
const lento = { passo_a_passo: false, pausa: 450 };
const sem_pausa = { passo_a_passo: false, pausa: 0 };
const passos = { passo_a_passo: true, pausa: 450 };

const onde = (d) => (d === null ? null : `${d.k}.${d.j}${d.instantaneo ? '!' : ''}`);
const trajeto = (d) => d?.passagem?.map((p) => `${p.k}.${p.j}`).join(' ') ?? null;

test('Próximo: a step in step mode, else the next command played through its frames', () => {
  const casos = [
    // from, rules, lands at, passage
    [{ k: 0, j: 0 }, lento, '1.fim', null],
    [{ k: 1, j: 0 }, lento, '2.3', '2.0 2.1 2.2 2.3'],
    [{ k: 1, j: 0 }, sem_pausa, '2.fim', null],
    [{ k: 2, j: 3 }, lento, '3.fim', null],
    [{ k: 3, j: 0 }, lento, null, null],
    [{ k: 1, j: 0 }, passos, '2.0', null],
    [{ k: 2, j: 1 }, passos, '2.2', null],
    [{ k: 2, j: 3 }, passos, '3.0', null],
    [{ k: 3, j: 0 }, passos, null, null],
  ];
  for (const [de, regras, para, passagem] of casos) {
    const d = proximo(de, medida, regras);
    const rotulo = `from ${de.k}.${de.j}, step mode ${regras.passo_a_passo}, pause ${regras.pausa}`;
    assert.equal(onde(d), para, rotulo);
    assert.equal(trajeto(d), passagem, rotulo);
  }
});

test('Anterior goes back at once: a step in step mode, else the command before, done', () => {
  const casos = [
    [{ k: 0, j: 0 }, lento, null],
    [{ k: 2, j: 3 }, lento, '1.fim!'],
    [{ k: 2, j: 1 }, lento, '1.fim!'],
    [{ k: 2, j: 1 }, passos, '2.0!'],
    [{ k: 2, j: 0 }, passos, '1.fim!'],
    [{ k: 3, j: 0 }, passos, '2.fim!'],
  ];
  for (const [de, regras, para] of casos) {
    assert.equal(onde(anterior(de, medida, regras)), para, `from ${de.k}.${de.j}, step mode ${regras.passo_a_passo}`);
  }
});

test('Home and End', () => {
  assert.equal(onde(inicio(lento)), '0.fim!');
  assert.equal(onde(inicio(passos)), '0.0!', 'in step mode, the opening\'s first frame');
  assert.equal(onde(fim(medida)), '3.fim!');
});

test('a typed session follows its new commands, and step mode waits at the first step not shown', () => {
  const casos = [
    // from, rules, lands at, passage, shown done first
    [{ k: 3, j: 0 }, lento, null, null, null],
    [{ k: 1, j: 0 }, lento, '3.fim', null, '2.fim'],
    [{ k: 2, j: 3 }, lento, '3.fim', null, null],
    [{ k: 1, j: 0 }, passos, '2.0', null, null],
    [{ k: 2, j: 1 }, passos, null, null, null],
  ];
  for (const [de, regras, para, passagem, antes] of casos) {
    const d = segue(de, medida, regras);
    const rotulo = `from ${de.k}.${de.j}, step mode ${regras.passo_a_passo}`;
    assert.equal(onde(d), para, rotulo);
    assert.equal(trajeto(d), passagem, rotulo);
    assert.equal(d?.antes ? `${d.antes.k}.${d.antes.j}` : null, antes, rotulo);
  }
  // The newest command played through its frames.
  const em_dois = { ultimo: 2, final: medida.final };
  assert.equal(trajeto(segue({ k: 1, j: 0 }, em_dois, lento)), '2.0 2.1 2.2 2.3');
});

test('a command played whole goes by the steps shown in step mode only', () => {
  // Command 2's frames 0 and 2 are steps of the way there; command 1 has
  // nothing but them before its end.
  const com_caminho = {
    ultimo: 2,
    final: (k) => [0, 2, 3][k],
    so_passo: (k, j) => (k === 1 && j < 2) || (k === 2 && j === 0) || (k === 2 && j === 2),
  };
  assert.equal(trajeto(proximo({ k: 1, j: 2 }, com_caminho, lento)), '2.1 2.3');
  assert.equal(onde(proximo({ k: 0, j: 0 }, com_caminho, lento)), '1.fim');
  assert.equal(trajeto(proximo({ k: 0, j: 0 }, com_caminho, lento)), null);
  // Step mode shows every one of them.
  assert.equal(onde(proximo({ k: 2, j: 1 }, com_caminho, passos)), '2.2');
});
