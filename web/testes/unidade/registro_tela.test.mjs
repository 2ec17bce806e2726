// What the page keeps of itself, both ways (registro_tela.js): what is
// saved, loaded back, gives the same state, and a hostile record or link
// never gives a position the page cannot stand at.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ajusta_posicao, completa_estado, escreve_parametros, escreve_registro, le_parametros, le_registro,
} from '../../js/modos/aulas/registro_tela.js';
import { escreve_ligacao, le_ligacao } from '../../js/modos/aulas/ligacao.js';

// States the page can be in: each kind, at a step, settled, at the end, and
// every combination of the controls that matters to reading.
const estados = [
  { tipo: 'aula', passo: 0, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false },
  { tipo: 'aula', passo: 0, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: true },
  { tipo: 'aula', passo: 8, etapa: 0, passo_a_passo: true, velocidade: 4, algoritmo: true },
  { tipo: 'aula', passo: 8, etapa: 3, passo_a_passo: true, velocidade: 0, algoritmo: false },
  { tipo: 'aula', passo: 8, etapa: null, passo_a_passo: true, velocidade: 2, algoritmo: true },
  { tipo: 'aula', passo: 999_999_999, etapa: 999_999, passo_a_passo: false, velocidade: 1, algoritmo: false },
  { tipo: 'aula', passo: 'fim', etapa: null, passo_a_passo: true, velocidade: 3, algoritmo: true },
  { tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false },
  { tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: true },
  { tipo: 'digitado', passo: null, etapa: null, passo_a_passo: true, velocidade: 4, algoritmo: false },
  { tipo: 'digitado', passo: 8, etapa: 0, passo_a_passo: true, velocidade: 4, algoritmo: true },
  { tipo: 'digitado', passo: 3, etapa: null, passo_a_passo: false, velocidade: 0, algoritmo: false },
];

test('what is saved, in the tab or in a link, loads back as the same state', async () => {
  const bytes = new TextEncoder().encode('i 30\ni 10\ni 20\n');
  for (const estado of estados) {
    for (const origem of [null, `aula=abc${escreve_parametros(estado)}`]) {
      const guardado = { ...estado, origem };
      assert.deepEqual(le_registro(escreve_registro(guardado)), { estado: guardado, motivos: [] }, JSON.stringify(guardado));
    }
    const hash = await escreve_ligacao({ ...estado, bytes });
    const { bytes: lidos, ...lido } = await le_ligacao(hash);
    assert.deepEqual(lidos, bytes);
    assert.deepEqual(completa_estado(lido), estado, hash);
  }
});

test('a link from a page as it opens reads as links always did', () => {
  const casos = [
    [{ tipo: 'aula', passo: 3, etapa: null, passo_a_passo: false, velocidade: 2 }, '&passo=3'],
    // A step within a command supposes step mode: only it stops there.
    [{ tipo: 'aula', passo: 3, etapa: 1, passo_a_passo: true, velocidade: 2 }, '&passo=3&etapa=1'],
    [{ tipo: 'aula', passo: 'fim', etapa: null, passo_a_passo: false, velocidade: 2 }, '&passo=fim'],
    [{ tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2 }, ''],
    [{ tipo: 'digitado', passo: 2, etapa: 0, passo_a_passo: true, velocidade: 4 }, '&passo=2&etapa=0&velocidade=4'],
    [{ tipo: 'aula', passo: 3, etapa: null, passo_a_passo: true, velocidade: 2 }, '&passo=3&passo_a_passo=1'],
    // The panel, hidden as the page opens, is said only when shown.
    [{ tipo: 'aula', passo: 3, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false }, '&passo=3'],
    [{ tipo: 'aula', passo: 3, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: true }, '&passo=3&algoritmo=1'],
    [{ tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: true }, '&algoritmo=1'],
  ];
  for (const [estado, texto] of casos) assert.equal(escreve_parametros(estado), texto, JSON.stringify(estado));
});

test('older records and links, from before the controls were kept, still load', async () => {
  const casos = [
    ['{"tipo":"aula","passo":4,"etapa":null,"origem":null}',
      { tipo: 'aula', passo: 4, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false, origem: null }],
    ['{"tipo":"aula","passo":4,"etapa":2,"origem":"aula=x&passo=4"}',
      { tipo: 'aula', passo: 4, etapa: 2, passo_a_passo: true, velocidade: 2, algoritmo: false, origem: 'aula=x&passo=4' }],
    ['{"tipo":"digitado","passo":null,"etapa":null,"origem":null}',
      { tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false, origem: null }],
    ['{"tipo":"digitado"}',
      { tipo: 'digitado', passo: null, etapa: null, passo_a_passo: false, velocidade: 2, algoritmo: false, origem: null }],
    // From before the Algoritmo panel was kept.
    ['{"tipo":"aula","passo":4,"etapa":null,"passo_a_passo":true,"velocidade":0,"origem":null}',
      { tipo: 'aula', passo: 4, etapa: null, passo_a_passo: true, velocidade: 0, algoritmo: false, origem: null }],
  ];
  for (const [texto, estado] of casos) assert.deepEqual(le_registro(texto), { estado, motivos: [] }, texto);
  // And so does a link from before the panel was kept.
  const lido = le_parametros('aula', new Map([['passo', '4'], ['velocidade', '1']]));
  assert.deepEqual(completa_estado({ tipo: 'aula', ...lido.estado }),
    { tipo: 'aula', passo: 4, etapa: null, passo_a_passo: false, velocidade: 1, algoritmo: false });
});

test('a hostile record in the tab: each bad field is dropped, with its reason', () => {
  const base = { tipo: 'aula', passo: 5, etapa: 2, passo_a_passo: true, velocidade: 3, algoritmo: true, origem: null };
  // The field changed, and what the state then holds in its place.
  const casos = [
    [{ etapa: 'x' }, { etapa: null }],
    [{ etapa: 1.5 }, { etapa: null }],
    [{ etapa: -1 }, { etapa: null }],
    [{ etapa: 1e300 }, { etapa: null }],
    [{ etapa: '2' }, { etapa: null }],
    [{ etapa: [2] }, { etapa: null }],
    [{ etapa: {} }, { etapa: null }],
    [{ etapa: true }, { etapa: null }],
    [{ passo: 'x' }, { passo: 0, etapa: null }],
    [{ passo: 'NaN' }, { passo: 0, etapa: null }],
    [{ passo: 1.5 }, { passo: 0, etapa: null }],
    [{ passo: -3 }, { passo: 0, etapa: null }],
    [{ passo: 2 ** 53 }, { passo: 0, etapa: null }],
    [{ passo: null }, { passo: 0, etapa: null }],
    [{ passo: undefined }, { passo: 0, etapa: null }],
    [{ passo: 'fim' }, { passo: 'fim', etapa: null }],
    [{ passo_a_passo: 'sim' }, { passo_a_passo: true }],
    [{ passo_a_passo: 1 }, { passo_a_passo: true }],
    [{ velocidade: 5 }, { velocidade: 2 }],
    [{ velocidade: 2.5 }, { velocidade: 2 }],
    [{ velocidade: '4' }, { velocidade: 2 }],
    [{ velocidade: -1 }, { velocidade: 2 }],
    [{ algoritmo: 'sim' }, { algoritmo: false }],
    [{ algoritmo: 'true' }, { algoritmo: false }],
    [{ algoritmo: 1 }, { algoritmo: false }],
    [{ algoritmo: [true] }, { algoritmo: false }],
    [{ algoritmo: { valueOf: true } }, { algoritmo: false }],
    [{ origem: 7 }, { origem: null }],
    [{ origem: { toString: 1 } }, { origem: null }],
  ];
  for (const [troca, esperado] of casos) {
    const texto = JSON.stringify({ ...base, ...troca });
    const { estado, motivos } = le_registro(texto);
    assert.deepEqual(estado, { ...base, ...esperado }, texto);
    assert.ok(motivos.length > 0 && motivos.every((m) => typeof m === 'string' && m !== ''), texto);
  }
});

test('a typed session\'s record: a bad position leaves it at its end', () => {
  const base = { tipo: 'digitado', passo: 8, etapa: 0, passo_a_passo: true, velocidade: 4, algoritmo: false, origem: null };
  for (const passo of ['fim', 'x', 1.5, -1, true]) {
    const texto = JSON.stringify({ ...base, passo });
    const { estado, motivos } = le_registro(texto);
    assert.deepEqual(estado, { ...base, passo: null, etapa: null }, texto);
    assert.ok(motivos.length > 0, texto);
  }
});

test('a record that is not one is refused whole', () => {
  const ruins = ['', 'x', '{', '[]', '[1,2]', 'null', '3', '"aula"', '{}', '{"tipo":"outro"}', '{"tipo":["aula"]}',
    '{"tipo":null,"passo":1}'];
  for (const texto of ruins) {
    const lido = le_registro(texto);
    assert.equal(typeof lido.recusa, 'string', texto);
    assert.equal(lido.estado, undefined, texto);
  }
  assert.deepEqual(le_registro(null), { estado: null, motivos: [] });
});

test('a link\'s fields: a bad one refuses the link, with a reason', () => {
  const ruins = [
    ['aula', [['passo', '-1']]], ['aula', [['passo', '1.5']]], ['aula', [['passo', '1e3']]],
    ['aula', [['passo', '1234567890']]], ['aula', [['passo', null]]], ['aula', [['etapa', '1']]],
    ['aula', [['passo', 'fim'], ['etapa', '0']]], ['aula', [['passo', '2'], ['etapa', 'x']]],
    ['aula', [['passo', '2'], ['etapa', '1234567']]], ['digitado', [['passo', 'fim']]],
    ['aula', [['passo', '2'], ['passo_a_passo', 'sim']]], ['aula', [['passo', '2'], ['passo_a_passo', null]]],
    ['aula', [['passo', '2'], ['velocidade', '5']]], ['digitado', [['velocidade', '-1']]],
    ['digitado', [['velocidade', '04']]], ['digitado', [['velocidade', null]]], ['digitado', [['outro', '1']]],
    ['aula', [['passo', '2'], ['algoritmo', 'sim']]], ['digitado', [['algoritmo', null]]],
    ['digitado', [['algoritmo', '2']]], ['digitado', [['algoritmo', '01']]], ['digitado', [['algoritmo', 'true']]],
    ['digitado', [['algoritmo', '']]],
  ];
  for (const [tipo, campos] of ruins) {
    const lido = le_parametros(tipo, new Map(campos));
    assert.equal(typeof lido.recusa, 'string', `${tipo} ${JSON.stringify(campos)}`);
  }
});

test('a position past the session rebuilt goes to its end, and says so', () => {
  const casos = [
    // the state, what the session holds, and the position then
    [{ tipo: 'aula', passo: 12, etapa: 2 }, { ultimo: 9, etapas: null }, { passo: 9, etapa: null }],
    [{ tipo: 'digitado', passo: 12, etapa: null }, { ultimo: 9 }, { passo: null, etapa: null }],
    [{ tipo: 'aula', passo: 4, etapa: 5 }, { ultimo: 9, etapas: 5 }, { passo: 4, etapa: null }],
    [{ tipo: 'digitado', passo: 4, etapa: 7 }, { ultimo: 4, etapas: 3 }, { passo: 4, etapa: null }],
  ];
  for (const [estado, medidas, esperado] of casos) {
    const { motivo, ...posicao } = ajusta_posicao(estado, medidas);
    assert.deepEqual(posicao, esperado, JSON.stringify(estado));
    assert.match(motivo, /passa do fim/);
  }
  // What stands is left alone, and so is what cannot be told yet.
  const bons = [
    [{ tipo: 'aula', passo: 9, etapa: 4 }, { ultimo: 9, etapas: 5 }],
    [{ tipo: 'aula', passo: 40, etapa: 4 }, { ultimo: null, etapas: null }],
    [{ tipo: 'aula', passo: 'fim', etapa: null }, { ultimo: 3 }],
    [{ tipo: 'digitado', passo: null, etapa: null }, { ultimo: 3 }],
  ];
  for (const [estado, medidas] of bons) {
    assert.deepEqual(ajusta_posicao(estado, medidas), { passo: estado.passo, etapa: estado.etapa, motivo: null });
  }
});
