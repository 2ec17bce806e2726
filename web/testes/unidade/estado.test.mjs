// The page's one state (estado.js) and its store (loja.js): every
// transition, what the page is drawn from it (its mode, data-estado, what
// Próximo does), and what a reload keeps of it, loaded back.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  anterior_permitido, decide_proximo, descricao_da_tela, estado_da_pagina, estado_inicial, licao_na_tela, modo_de,
  transicoes, transita,
} from '../../js/estado/estado.js';
import { cria_loja } from '../../js/estado/loja.js';
import { completa_estado, escreve_registro, le_registro } from '../../js/modos/aulas/registro_tela.js';

// A trace, as far as the state looks into it: its length.
const traco = (tamanho) => ({ tamanho });
const aula = new TextEncoder().encode('i 30\ni 10\ni 20\n');

// The moment on screen as the cursor says it (cursor.js's momento()).
const momento = (t, k, j, { m = 1, passagem = false, destino = null, acabou = false } = {}) => ({
  traco: t, k, j, m, assentado: j === m - 1, no_fim: t !== null && k === t.tamanho - 1 && j === m - 1, acabou,
  passagem, destino: destino ?? { k, j: j === m - 1 ? null : j }, tamanho: t?.tamanho ?? 0,
});

const em_sequencia = (acoes, e = estado_inicial()) => acoes.reduce(transita, e);

// Freezes a state deeply, but not what it only holds (a trace, a lesson's
// bytes): a transition that wrote into the state it was given would throw.
function congela(v) {
  if (v === null || typeof v !== 'object' || ArrayBuffer.isView(v) || Object.isFrozen(v)) return v;
  for (const x of Object.values(v)) if (!(x && typeof x === 'object' && 'tamanho' in x)) congela(x);
  return Object.freeze(v);
}

// --- the page's situations, each as the actions that lead to it -------------------

const t_digitado = traco(6);
const t_aula = traco(9);
const t_desvio = traco(4);

const abre_digitado = [
  { tipo: 'sessao_aberta', numero: 1, modo: 'interativo', traco: t_digitado },
  { tipo: 'cursor_movido', cursor: momento(t_digitado, 5, 0) },
  { tipo: 'motor_mudou', motor: 'aguardando', cursor: momento(t_digitado, 5, 0) },
];
const abre_aula = [
  { tipo: 'licao_aberta', original: aula },
  { tipo: 'sessao_aberta', numero: 2, modo: 'passos', traco: t_aula },
  { tipo: 'licao_ligada', numero: 2 },
  { tipo: 'cursor_movido', cursor: momento(t_aula, 3, 1, { m: 4 }) },
];
// A line typed during the lesson: its session is being made, then runs
// unseen through the lesson's commands, then is seen.
const pede_desvio = [...abre_aula, { tipo: 'desvio_pedido', posicao: { k: 3, j: 1 } }];
const desvio_calado = [
  ...pede_desvio,
  { tipo: 'sessao_aberta', numero: 3, modo: 'interativo', traco: t_desvio },
  { tipo: 'desvio_aberto', numero: 3 },
  { tipo: 'silencio_mudou', numero: 3, silencioso: true },
  { tipo: 'desvio_feito' },
];
const desvio_visto = [
  ...desvio_calado,
  { tipo: 'silencio_mudou', numero: 3, silencioso: false },
  { tipo: 'cursor_movido', cursor: momento(t_desvio, 2, 0) },
];
const executada = [
  ...abre_digitado,
  { tipo: 'roteiro_executado', original: aula },
  { tipo: 'sessao_aberta', numero: 4, modo: 'roteiro' },
];

test('the mode is drawn from what made it, and follows each way in and out', () => {
  const casos = [
    ['a fresh page', [], 'digitado'],
    ['a typed session', abre_digitado, 'digitado'],
    ['a lesson opened, its session still being made', abre_aula.slice(0, 2), 'digitado'],
    ['a lesson stepped', abre_aula, 'aula'],
    ['a line typed in the lesson, its session being made', pede_desvio, 'aula'],
    ['the detour being made', desvio_calado.slice(0, -3), 'desvio'],
    ['the detour unseen', desvio_calado, 'desvio'],
    ['the detour seen', desvio_visto, 'desvio'],
    ['back to the lesson', [...desvio_visto, { tipo: 'desvio_encerrado' },
      { tipo: 'sessao_aberta', numero: 2, modo: 'passos', traco: t_aula }], 'aula'],
    ['the lesson given up during its detour', [...desvio_visto, { tipo: 'licao_fechada' }], 'digitado'],
    ['a lesson run whole', executada, 'executada'],
    ['Reiniciar after it', [...executada, { tipo: 'licao_fechada' },
      { tipo: 'sessao_aberta', numero: 5, modo: 'interativo', traco: traco(1) }], 'digitado'],
    ['the practice over a lesson', [...abre_aula, { tipo: 'licao_fechada' }, { tipo: 'pratica_entrou' },
      { tipo: 'sessao_aberta', numero: 6, modo: 'praticar' }], 'pratica'],
    ['the practice left', [...abre_aula, { tipo: 'pratica_entrou' }, { tipo: 'pratica_saiu' }], 'aula'],
    // A detour's session that opens after the lesson was closed is typed.
    ['a detour with no lesson', [...pede_desvio, { tipo: 'licao_fechada' },
      { tipo: 'sessao_aberta', numero: 3, modo: 'interativo', traco: t_desvio }, { tipo: 'desvio_aberto', numero: 3 }],
    'digitado'],
  ];
  for (const [nome, acoes, modo] of casos) assert.equal(modo_de(em_sequencia(acoes)), modo, nome);
  // Presentation is over any mode, and leaves it as it was.
  for (const acoes of [abre_digitado, abre_aula, desvio_visto]) {
    const e = em_sequencia([...acoes, { tipo: 'apresentacao_mudou', ligada: true }]);
    assert.equal(e.apresentando, true);
    assert.equal(modo_de(e), modo_de(em_sequencia(acoes)));
    assert.equal(transita(e, { tipo: 'apresentacao_mudou', ligada: false }).apresentando, false);
  }
});

test('data-estado is drawn from the engine and the cursor', () => {
  const sessao = (modo, silencioso = false) => [
    { tipo: 'sessao_aberta', numero: 1, modo, traco: t_digitado, silencioso },
  ];
  const casos = [
    ['a fresh page', [], 'executando'],
    ['typed, waiting at its end', abre_digitado, 'aguardando'],
    ['typed, behind its end', [...abre_digitado, { tipo: 'cursor_movido', cursor: momento(t_digitado, 2, 0) }], 'pausa'],
    ['typed, passing', [...abre_digitado,
      { tipo: 'cursor_movido', cursor: momento(t_digitado, 5, 0, { m: 3, passagem: true }) }], 'executando'],
    ['typed, over', [...abre_digitado, { tipo: 'motor_mudou', motor: 'encerrada' }], 'encerrada'],
    // Rebuilt unseen, the cursor says nothing: the engine does.
    ['typed, rebuilt unseen', [...abre_digitado, { tipo: 'cursor_movido', cursor: momento(t_digitado, 2, 0) },
      { tipo: 'silencio_mudou', numero: 1, silencioso: true }], 'aguardando'],
    // The silence of another session says nothing of this one.
    ['another session silenced', [...abre_digitado, { tipo: 'cursor_movido', cursor: momento(t_digitado, 2, 0) },
      { tipo: 'silencio_mudou', numero: 9, silencioso: true }], 'pausa'],
    // A lesson's engine runs ahead: its state is the cursor's.
    ['a lesson mid-way', abre_aula, 'pausa'],
    ['a lesson at its end, still traced', [...abre_aula, { tipo: 'motor_mudou', motor: 'encerrada',
      cursor: momento(t_aula, 8, 0) }], 'executando'],
    ['a lesson at its end, all traced', [...abre_aula, { tipo: 'motor_mudou', motor: 'executando',
      cursor: momento(t_aula, 8, 0, { acabou: true }) }], 'encerrada'],
    // The cursor on another trace (the one before) says nothing.
    ['a session just opened', [...abre_digitado, ...sessao('interativo')], 'aguardando'],
    ['the practice, silent', [...sessao('praticar', true), { tipo: 'motor_mudou', motor: 'aguardando',
      cursor: momento(t_digitado, 2, 0) }], 'aguardando'],
  ];
  for (const [nome, acoes, estado] of casos) assert.equal(estado_da_pagina(em_sequencia(acoes)), estado, nome);
});

test('Próximo steps the detour, never the lesson under it, and an empty Roteiro never wipes what was typed', () => {
  const casos = [
    // [name, actions, what the state does not hold, what Próximo does]
    ['a lesson steps on', abre_aula, { no_fim: false }, 'cursor'],
    ['a lesson at its end still asks the cursor', abre_aula, { no_fim: true, abrir: true }, 'cursor'],
    ['a detour steps its own session', desvio_visto, { no_fim: false, abrir: true }, 'cursor'],
    ['a detour at its end does nothing, the lesson waits', desvio_visto, { no_fim: true, abrir: true }, null],
    ['a detour still unseen does nothing', desvio_calado, { no_fim: false, abrir: true }, null],
    ['a detour being made does nothing', pede_desvio.concat([{ tipo: 'sessao_aberta', numero: 3,
      modo: 'interativo', traco: t_desvio }]), { no_fim: false, abrir: true }, null],
    ['typed, behind its end, steps', abre_digitado, { no_fim: false, abrir: true }, 'cursor'],
    ['typed, at its end: the key does nothing', abre_digitado, { no_fim: true }, null],
    ['typed, at its end: the button opens Roteiro', abre_digitado,
      { no_fim: true, abrir: true, roteiro_vazio: false, digitadas: 4 }, 'abre'],
    ['typed lines and an empty Roteiro: told, not wiped', abre_digitado,
      { no_fim: true, abrir: true, roteiro_vazio: true, digitadas: 4 }, 'avisa_vazio'],
    ['a fresh session and an empty Roteiro: opened, as avl < /dev/null', abre_digitado,
      { no_fim: true, abrir: true, roteiro_vazio: true, digitadas: 0 }, 'abre'],
    ['a lesson run whole: the button opens Roteiro', executada, { no_fim: true, abrir: true }, 'abre'],
  ];
  for (const [nome, acoes, fora, feito] of casos) assert.equal(decide_proximo(em_sequencia(acoes), fora), feito, nome);
  assert.equal(anterior_permitido(em_sequencia(desvio_calado)), false, 'Anterior in a detour still unseen');
  assert.equal(anterior_permitido(em_sequencia(desvio_visto)), true, 'Anterior in a detour seen');
  assert.equal(anterior_permitido(em_sequencia(abre_aula)), true, 'Anterior in a lesson');
});

test('the detour keeps the lesson where it was left, and coming back forgets only the detour', () => {
  const e = em_sequencia(desvio_visto);
  assert.deepEqual(e.licao.desvio, { k: 3, j: 1 });
  assert.equal(e.licao.original, aula, 'the lesson held, not copied');
  const volta = em_sequencia([{ tipo: 'desvio_encerrado' },
    { tipo: 'sessao_aberta', numero: 2, modo: 'passos', traco: t_aula }], e);
  assert.equal(volta.licao.desvio, null);
  assert.equal(volta.licao.sessao, 2);
  assert.equal(licao_na_tela(volta), aula);
  assert.equal(licao_na_tela(e), null, 'a detour is not the lesson on screen');
});

test('every transition leaves the state it was given as it was', () => {
  const exemplos = {
    sessao_aberta: { numero: 7, modo: 'interativo', traco: t_digitado },
    motor_mudou: { motor: 'encerrada', cursor: momento(t_digitado, 1, 0) },
    silencio_mudou: { numero: 2, silencioso: true },
    desvio_aberto: { numero: 2 },
    cursor_movido: { cursor: momento(t_aula, 1, 0) },
    licao_aberta: { original: aula, alvo: { k: 2, j: 'fim' } },
    licao_ligada: { numero: 2 },
    alvo_solto: {},
    desvio_pedido: { posicao: { k: 1, j: 0 } },
    desvio_feito: {},
    desvio_encerrado: {},
    licao_fechada: {},
    roteiro_executado: { original: aula },
    passo_a_passo_definido: { ligado: true },
    velocidade_definida: { velocidade: 0 },
    algoritmo_definido: { visivel: true },
    registro_lido: { descricao: { passo_a_passo: true, velocidade: 4 } },
    apresentacao_mudou: { ligada: true },
    pratica_entrou: {},
    pratica_saiu: {},
  };
  assert.deepEqual(Object.keys(exemplos).sort(), Object.keys(transicoes).sort(), 'an example for each transition');
  const base = em_sequencia([...pede_desvio, { tipo: 'licao_aberta', original: aula, alvo: { k: 5, j: 0 } },
    { tipo: 'sessao_aberta', numero: 2, modo: 'passos', traco: t_aula }]);
  for (const [tipo, campos] of Object.entries(exemplos)) {
    const antes = congela(structuredClone({ ...base, cursor: { ...base.cursor, traco: null } }));
    const depois = transita(antes, { tipo, ...campos });
    assert.notEqual(depois, antes, `${tipo} changes the state`);
  }
  // An action of no known kind, or a field out of range, changes nothing.
  const e = congela(em_sequencia(abre_digitado));
  for (const acao of [
    { tipo: 'desconhecida' }, { tipo: 'toString' }, { tipo: '__proto__' }, null,
    { tipo: 'velocidade_definida', velocidade: 5 }, { tipo: 'velocidade_definida', velocidade: 1.5 },
    { tipo: 'velocidade_definida', velocidade: '3' }, { tipo: 'passo_a_passo_definido', ligado: 'sim' },
    { tipo: 'algoritmo_definido', visivel: 'sim' }, { tipo: 'algoritmo_definido', visivel: 1 },
    { tipo: 'algoritmo_definido', visivel: false }, { tipo: 'algoritmo_definido' },
    { tipo: 'silencio_mudou', numero: 99, silencioso: true }, { tipo: 'desvio_aberto', numero: 99 },
    { tipo: 'licao_ligada', numero: 1 }, { tipo: 'alvo_solto' }, { tipo: 'desvio_feito' },
  ]) {
    assert.equal(transita(e, acao), e, JSON.stringify(acao));
  }
});

// --- what a reload keeps -------------------------------------------------------------

// The page rebuilt from a description read back, as retomada.js and
// licoes.js rebuild it: the controls set, then the session brought to the
// position (a lesson opens with it as its target; a typed session is moved
// there once rebuilt).
function refeito(descricao) {
  const { tipo, passo, etapa } = descricao;
  const acoes = [{ tipo: 'registro_lido', descricao }];
  if (tipo === 'aula' && passo === 'fim') {
    acoes.push({ tipo: 'roteiro_executado', original: aula }, { tipo: 'sessao_aberta', numero: 1, modo: 'roteiro' });
  } else if (tipo === 'aula') {
    const alvo = passo > 0 || etapa !== null ? { k: passo, j: etapa ?? 'fim' } : null;
    acoes.push({ tipo: 'licao_aberta', original: aula, alvo }, { tipo: 'sessao_aberta', numero: 1, modo: 'passos',
      traco: t_aula }, { tipo: 'licao_ligada', numero: 1 }, { tipo: 'cursor_movido', cursor: momento(t_aula, 0, 0) });
  } else {
    const t = traco(12);
    acoes.push({ tipo: 'sessao_aberta', numero: 1, modo: 'interativo', traco: t });
    const m = etapa === null ? 1 : etapa + 2;
    acoes.push({ tipo: 'cursor_movido', cursor: passo === null ? momento(t, 11, 0) : momento(t, passo, etapa ?? 0, { m }) });
  }
  return em_sequencia(acoes);
}

test('what a reload keeps is drawn from the state, and loading it back gives the same state', () => {
  const controles = [
    { tipo: 'passo_a_passo_definido', ligado: true }, { tipo: 'velocidade_definida', velocidade: 4 },
    { tipo: 'algoritmo_definido', visivel: true },
  ];
  const casos = [
    ['typed, at its end', abre_digitado, { tipo: 'digitado', passo: null, etapa: null }],
    ['typed, in step mode at a step', [...abre_digitado, ...controles,
      { tipo: 'cursor_movido', cursor: momento(t_digitado, 3, 1, { m: 4 }) }], { tipo: 'digitado', passo: 3, etapa: 1 }],
    ['typed, a command back, done', [...abre_digitado,
      { tipo: 'cursor_movido', cursor: momento(t_digitado, 2, 0) }], { tipo: 'digitado', passo: 2, etapa: null }],
    // The destination, never a frame on the way.
    ['typed, passing to its end', [...abre_digitado, { tipo: 'cursor_movido',
      cursor: momento(t_digitado, 5, 0, { m: 4, passagem: true, destino: { k: 5, j: null } }) }],
    { tipo: 'digitado', passo: null, etapa: null }],
    ['typed, in step mode at a step of its last command', [...abre_digitado, ...controles,
      { tipo: 'cursor_movido', cursor: momento(t_digitado, 5, 1, { m: 3 }) }], { tipo: 'digitado', passo: 5, etapa: 1 }],
    ['a lesson at a step', [...abre_aula, ...controles], { tipo: 'aula', passo: 3, etapa: 1 }],
    ['a lesson at a command of many steps, done', [...abre_aula, ...controles,
      { tipo: 'cursor_movido', cursor: momento(t_aula, 3, 3, { m: 4 }) }], { tipo: 'aula', passo: 3, etapa: null }],
    ['a lesson passing to a command', [...abre_aula, { tipo: 'cursor_movido',
      cursor: momento(t_aula, 4, 0, { m: 3, passagem: true, destino: { k: 4, j: null } }) }],
    { tipo: 'aula', passo: 4, etapa: null }],
    // A lesson opened at a step stands there before its trace gets there.
    ['a lesson going to its step', [{ tipo: 'licao_aberta', original: aula, alvo: { k: 7, j: 2 } },
      { tipo: 'sessao_aberta', numero: 2, modo: 'passos', traco: t_aula }, { tipo: 'licao_ligada', numero: 2 },
      { tipo: 'cursor_movido', cursor: momento(t_aula, 0, 0) }], { tipo: 'aula', passo: 7, etapa: 2 }],
    ['a lesson run whole', [...executada, { tipo: 'velocidade_definida', velocidade: 0 }],
      { tipo: 'aula', passo: 'fim', etapa: null }],
    ['a lesson run whole, the panel shown', [...executada, { tipo: 'algoritmo_definido', visivel: true }],
      { tipo: 'aula', passo: 'fim', etapa: null }],
    ['typed, at its end, the panel shown', [...abre_digitado, { tipo: 'algoritmo_definido', visivel: true }],
      { tipo: 'digitado', passo: null, etapa: null }],
  ];
  for (const [nome, acoes, posicao] of casos) {
    const e = em_sequencia(acoes);
    const descricao = descricao_da_tela(e);
    assert.deepEqual(descricao, {
      ...posicao, passo_a_passo: e.ajustes.passo_a_passo, velocidade: e.ajustes.velocidade, algoritmo: e.ajustes.algoritmo,
    }, nome);
    const lido = le_registro(escreve_registro({ ...descricao, origem: null }));
    assert.deepEqual(lido.motivos, [], nome);
    const { origem, ...de_volta } = lido.estado;
    const outra = refeito(completa_estado(de_volta));
    assert.deepEqual(outra.ajustes, e.ajustes, `${nome}: the controls`);
    assert.deepEqual(descricao_da_tela(outra), descricao, `${nome}: the same state`);
  }
  // Nothing is kept of a detour's lesson nor of the practice but what is on screen.
  assert.equal(descricao_da_tela(em_sequencia([...abre_aula, { tipo: 'pratica_entrou' }])), null);
  assert.equal(descricao_da_tela(estado_inicial()), null);
  // A lesson run whole stands only while its session is on screen.
  const depois = em_sequencia([...executada, { tipo: 'sessao_aberta', numero: 8, modo: 'praticar' }]);
  assert.equal(descricao_da_tela(depois), null);
  assert.equal(licao_na_tela(depois), null);
  assert.equal(descricao_da_tela(em_sequencia(desvio_visto)).tipo, 'digitado');
});

test('a hostile record never sets the controls to what the page cannot show', () => {
  const base = em_sequencia([{ tipo: 'velocidade_definida', velocidade: 3 }]);
  const casos = [
    '{"tipo":"aula","passo":2,"etapa":null,"passo_a_passo":"sim","velocidade":99,"origem":null}',
    '{"tipo":"digitado","passo":null,"etapa":null,"passo_a_passo":1,"velocidade":-1,"origem":null}',
    '{"tipo":"digitado","passo":null,"etapa":null,"velocidade":"4","origem":null}',
    '{"tipo":"aula","passo":2,"velocidade":2.5,"__proto__":{"passo_a_passo":true}}',
    '{"tipo":"aula","passo":2,"etapa":null,"algoritmo":"sim","origem":null}',
    '{"tipo":"digitado","passo":null,"etapa":null,"algoritmo":1,"origem":null}',
    '{"tipo":"aula","passo":2,"algoritmo":{},"__proto__":{"algoritmo":true}}',
  ];
  for (const texto of casos) {
    const lido = le_registro(texto);
    assert.ok(lido.motivos.length > 0, texto);
    const e = transita(base, { tipo: 'registro_lido', descricao: lido.estado });
    assert.equal(typeof e.ajustes.passo_a_passo, 'boolean', texto);
    assert.ok(Number.isInteger(e.ajustes.velocidade) && e.ajustes.velocidade >= 0 && e.ajustes.velocidade <= 4, texto);
    assert.equal(e.ajustes.algoritmo, false, `${texto}: the panel stays hidden`);
  }
  // And one given to the state unchecked changes nothing it cannot show.
  const cru = transita(base, { tipo: 'registro_lido', descricao: { passo_a_passo: 'sim', velocidade: 99, algoritmo: 'sim' } });
  assert.deepEqual(cru.ajustes, base.ajustes);
  for (const texto of ['[]', 'null', '{"tipo":"outro"}', '{', '"aula"']) {
    const lido = le_registro(texto);
    assert.ok(lido.recusa || lido.estado === null, texto);
  }
});

// --- the store ---------------------------------------------------------------------------

test('the store is the one writer: views see each state in order, with the one before', () => {
  const loja = cria_loja();
  const vistos = [];
  loja.assina((e, anterior) => {
    vistos.push([anterior.ajustes.velocidade, e.ajustes.velocidade]);
    // A view that dispatches: its action waits until every view has seen
    // this state.
    if (e.ajustes.velocidade === 1) loja.despacha({ tipo: 'velocidade_definida', velocidade: 0 });
  });
  const segunda = [];
  loja.assina((e) => segunda.push(e.ajustes.velocidade));
  loja.despacha({ tipo: 'velocidade_definida', velocidade: 1 });
  assert.deepEqual(vistos, [[2, 1], [1, 0]]);
  assert.deepEqual(segunda, [1, 0]);
  // Nothing changed, nobody told.
  loja.despacha({ tipo: 'velocidade_definida', velocidade: 0 });
  loja.despacha({ tipo: 'velocidade_definida', velocidade: 9 });
  assert.equal(vistos.length, 2);
  assert.equal(loja.estado().ajustes.velocidade, 0);
});

test('a view stops when it asks, and a failing view does not stop the next action', () => {
  const loja = cria_loja();
  let vezes = 0;
  const para = loja.assina(() => vezes++);
  loja.despacha({ tipo: 'passo_a_passo_definido', ligado: true });
  para();
  loja.despacha({ tipo: 'passo_a_passo_definido', ligado: false });
  assert.equal(vezes, 1);
  // A view that fails after dispatching: what it dispatched is dropped
  // with the failure, and never applied later, out of its turn.
  const falha = loja.assina((e) => {
    if (e.ajustes.velocidade === 1) loja.despacha({ tipo: 'velocidade_definida', velocidade: 0 });
    throw new Error('vista');
  });
  assert.throws(() => loja.despacha({ tipo: 'velocidade_definida', velocidade: 1 }), /vista/);
  falha();
  const depois = [];
  loja.assina((e) => depois.push(e.ajustes.velocidade));
  loja.despacha({ tipo: 'velocidade_definida', velocidade: 3 });
  assert.deepEqual(depois, [3]);
});

test('a slice whose reducer comes from outside is changed by it alone, with every action', () => {
  const recebidas = [];
  const transita_pratica = (fatia = { tentativas: 0 }, acao, estado) => {
    recebidas.push([acao.tipo, estado.praticando]);
    if (acao.tipo === 'tentativa_feita') return { tentativas: fatia.tentativas + 1 };
    return fatia;
  };
  const loja = cria_loja({ fatias: { pratica: transita_pratica } });
  const vistos = [];
  loja.assina((e, anterior) => vistos.push([anterior.pratica, e.pratica]));
  loja.despacha({ tipo: 'pratica_entrou' });
  loja.despacha({ tipo: 'tentativa_feita' });
  loja.despacha({ tipo: 'tentativa_feita' });
  assert.deepEqual(loja.estado().pratica, { tentativas: 2 });
  // The slice's reducer sees the state the core transition made.
  assert.deepEqual(recebidas, [
    ['loja_criada', false], ['pratica_entrou', true], ['tentativa_feita', true], ['tentativa_feita', true],
  ]);
  assert.deepEqual(vistos.map(([antes, depois]) => [antes.tentativas, depois.tentativas]), [[0, 0], [0, 1], [1, 2]]);
  // The core's transitions never write the slice.
  const e = transita(loja.estado(), { tipo: 'pratica_saiu' });
  assert.equal(e.pratica, loja.estado().pratica);
});
