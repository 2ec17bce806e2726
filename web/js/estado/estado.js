// The page's state, as one plain value, and the named transitions that
// change it: each takes a state and an action and gives the new state,
// touching nothing else.  The store (loja.js) holds the value and is the
// only caller; the views are drawn from what it holds.
//
// The value:
//   sessao       the session on screen: { numero, modo, traco, silencioso,
//                desvio }, where `modo` is the engine's mode ('interativo',
//                'passos', 'roteiro', 'praticar'), `traco` its trace (held,
//                never copied: it grows as the engine runs), `silencioso`
//                whether it is being rebuilt unseen, `desvio` whether it is
//                a detour from a lesson; or null before the first.
//   motor        what the engine last said it does: 'executando',
//                'aguardando' (a line) or 'encerrada'.
//   cursor       the moment on screen, as the cursor (cursor.js) last showed
//                it: { traco, k, j, m, assentado, tamanho, acabou, no_fim,
//                passagem, destino }: command k and its step j of m on the
//                trace `traco`, of `tamanho` commands (`acabou` once all are
//                traced); `destino` ({ k, j }, j null once the command is
//                done) is where a running passage (`passagem`) ends.
//   licao        the lesson stepped: { original, sessao, alvo, desvio,
//                desviando }, `original` its bytes as given (held), `sessao`
//                the number of its session once it runs, `alvo` the
//                position it opens at until the trace gets there, `desvio`
//                the position left for a detour, `desviando` while the
//                detour's session is being made; or null.
//   executada    the lesson last run whole with Executar, as given, or null.
//   ajustes      { passo_a_passo, velocidade, algoritmo }: step mode, the
//                speed control's position (0..4), and whether the Algoritmo
//                panel is shown.
//   apresentando whether the page is shown as on a projector.
//   praticando   whether the practice has the page.
//   pratica      (and any other slice a mode owns) its own value, made and
//                changed by the reducer that mode gives the store (loja.js);
//                absent without one.
//
// The mode the page is in is drawn from these (`modo_de`): a mode is never
// kept apart from what makes it.
//
// Nothing here touches the page: it is tested in Node.

import { algoritmo_padrao, velocidade_padrao, maior_velocidade } from '../modos/aulas/registro_tela.js';

export function estado_inicial() {
  return {
    sessao: null,
    motor: 'executando',
    cursor: cursor_vazio(),
    licao: null,
    executada: null,
    ajustes: { passo_a_passo: false, velocidade: velocidade_padrao, algoritmo: algoritmo_padrao },
    apresentando: false,
    praticando: false,
  };
}

function cursor_vazio() {
  return {
    traco: null, k: 0, j: 0, m: 1, assentado: true, no_fim: true, acabou: false, passagem: false, conduzido: false,
    destino: null,
  };
}

// --- what the state says ----------------------------------------------------------

// Whether the lesson's own session is on screen.
export const em_passos = (e) => e.licao !== null && e.sessao !== null && e.licao.sessao === e.sessao.numero;
// A detour from the lesson is on screen.
export const em_desvio = (e) => e.licao?.desvio != null && e.sessao?.desvio === true;
// The lesson is left for a detour, from the line typed on, even while the
// detour's session is still being made.
export const desviada = (e) => e.licao !== null && !em_passos(e) && (e.licao.desviando === true || em_desvio(e));
// The detour on screen with all its lines: until the lesson has been
// replayed into it unseen, it has nothing to step.
export const desvio_visto = (e) => em_desvio(e) && !e.sessao.silencioso;

// The mode: 'pratica', 'executada' (a lesson run whole), 'aula' (stepped),
// 'desvio' (a typed session over a lesson), or 'digitado'.  Presentation is
// `apresentando`, over any of them.
export function modo_de(e) {
  if (e.praticando) return 'pratica';
  if (em_passos(e)) return 'aula';
  if (desviada(e)) return 'desvio';
  if (e.sessao?.modo === 'roteiro') return 'executada';
  return 'digitado';
}

// What the page says it is doing (data-estado): the engine's state, unless
// the cursor is behind the end of the session on screen ('pausa') or
// passing to a new position ('executando').  A lesson's engine runs ahead
// unseen: its state is the cursor's alone.
export function estado_da_pagina(e) {
  const s = e.sessao;
  if (s === null) return 'executando';
  const c = e.cursor;
  if (s.traco && !s.silencioso && c.traco === s.traco) {
    if (c.passagem) return 'executando';
    if (!c.no_fim) return 'pausa';
    if (s.modo === 'passos') return c.acabou ? 'encerrada' : 'executando';
  }
  return e.motor;
}

// The lesson on screen, as given: the one stepped, or the one run whole
// while its session is on screen; or null.
export function licao_na_tela(e) {
  if (em_passos(e)) return e.licao.original;
  if (e.executada !== null && e.sessao?.modo === 'roteiro') return e.executada;
  return null;
}

// What Próximo does: 'cursor' (the cursor steps), 'abre' (the lesson in
// Roteiro opens), 'avisa_vazio' (Roteiro is empty and would wipe the lines
// typed, so it says so), or null (nothing).  `fora` tells what the state
// does not hold: { abrir } whether the press may open Roteiro, `no_fim`
// whether the cursor stands at the end of its trace (read as it is, since
// a lesson's trace grows unseen), `roteiro_vazio`, and `digitadas`, how
// many lines the session on screen has had typed.  During a detour only the
// detour steps: the lesson waits for "Voltar à aula".
export function decide_proximo(e, { abrir = false, no_fim, roteiro_vazio = false, digitadas = 0 }) {
  if (desviada(e)) return desvio_visto(e) && !no_fim ? 'cursor' : null;
  if (em_passos(e)) return 'cursor';
  // A trace its own mode steps (the practice's) is not the learner's to step.
  if (e.cursor.traco !== null && !e.cursor.conduzido && !no_fim) return 'cursor';
  if (!abrir) return null;
  return digitadas > 0 && roteiro_vazio ? 'avisa_vazio' : 'abre';
}

// Whether Anterior steps: never during a detour still being made.
export const anterior_permitido = (e) => !(desviada(e) && !desvio_visto(e));

// What is on screen, as registro_tela.js describes it (without the input):
// { tipo: 'digitado' | 'aula', passo, etapa, passo_a_passo, velocidade,
// algoritmo },
// or null with nothing to keep.  The position is where the cursor is going:
// a passage under way stands for the command it ends at, and a lesson
// still going to the position it opened at stands there.
export function descricao_da_tela(e) {
  const s = e.sessao;
  if (s === null || e.praticando) return null;
  const { passo_a_passo, velocidade, algoritmo } = e.ajustes;
  const controles = { passo_a_passo, velocidade, algoritmo };
  const c = e.cursor;
  const seguida = s.traco !== null && c.traco === s.traco;
  if (s.modo === 'interativo') {
    const destino = seguida ? c.destino : null;
    const no_fim = !destino || (destino.k >= s.traco.tamanho - 1 && destino.j === null);
    return {
      tipo: 'digitado', passo: no_fim ? null : destino.k, etapa: no_fim ? null : destino.j, ...controles,
    };
  }
  if (em_passos(e)) {
    const { alvo } = e.licao;
    let posicao;
    if (seguida && c.passagem && c.destino) posicao = { passo: c.destino.k, etapa: c.destino.j };
    else if (alvo) posicao = { passo: alvo.k, etapa: alvo.j === 'fim' ? null : alvo.j };
    else posicao = { passo: c.k, etapa: c.assentado ? null : c.j };
    return { tipo: 'aula', ...posicao, ...controles };
  }
  if (e.executada !== null && s.modo === 'roteiro') return { tipo: 'aula', passo: 'fim', etapa: null, ...controles };
  return null;
}

// --- the transitions ----------------------------------------------------------------

const com = (e, mudanca) => ({ ...e, ...mudanca });
// The controls changed as `mudanca` says; the same state when they stand.
const com_ajustes = (e, mudanca) => (
  Object.entries(mudanca).every(([nome, valor]) => e.ajustes[nome] === valor)
    ? e
    : com(e, { ajustes: { ...e.ajustes, ...mudanca } })
);
const na_sessao = (e, numero, mudanca) => (
  e.sessao !== null && e.sessao.numero === numero ? com(e, { sessao: { ...e.sessao, ...mudanca } }) : e
);

// Each action names what happened; `tipo` picks its transition.
export const transicoes = {
  // A session takes the screen, a new one or a lesson's brought back.  The
  // cursor says where it stands on it once it does (cursor_movido).
  sessao_aberta: (e, { numero, modo, traco = null, silencioso = false }) => com(e, {
    sessao: { numero, modo, traco, silencioso, desvio: false },
  }),
  // The engine runs, waits for a line, or is over; `cursor` is the moment
  // on screen as it stands then.
  motor_mudou: (e, { motor, cursor = e.cursor }) => com(e, { motor, cursor }),
  // Session `numero` is being rebuilt unseen, or is seen again.
  silencio_mudou: (e, { numero, silencioso }) => na_sessao(e, numero, { silencioso }),
  // The typed session `numero` is a detour from the lesson.
  desvio_aberto: (e, { numero }) => na_sessao(e, numero, { desvio: true }),
  // The cursor showed a moment, or a passage started or ended.
  cursor_movido: (e, { cursor }) => com(e, { cursor }),

  // A lesson opens, at position `alvo` once its trace gets there (null: the
  // opening).  What was run whole is forgotten.
  licao_aberta: (e, { original, alvo = null }) => com(e, {
    licao: { original, sessao: null, alvo, desvio: null, desviando: false },
    executada: null,
  }),
  // The lesson's session is made: it is the lesson's from now on.
  licao_ligada: (e, { numero }) => (e.licao ? com(e, { licao: { ...e.licao, sessao: numero } }) : e),
  // The lesson no longer goes to the position it opened at.
  alvo_solto: (e) => (e.licao?.alvo ? com(e, { licao: { ...e.licao, alvo: null } }) : e),
  // A line typed during the lesson: the lesson is left at `posicao`.
  desvio_pedido: (e, { posicao }) => (
    e.licao ? com(e, { licao: { ...e.licao, desvio: { k: posicao.k, j: posicao.j }, desviando: true } }) : e
  ),
  // The detour's session is made (or its making given up).
  desvio_feito: (e) => (e.licao ? com(e, { licao: { ...e.licao, desviando: false } }) : e),
  // "Voltar à aula": the detour is over; the lesson's session comes back.
  desvio_encerrado: (e) => (e.licao ? com(e, { licao: { ...e.licao, desvio: null, alvo: null } }) : e),
  // The lesson stepped is given up (Reiniciar, an edit of Roteiro, another
  // mode), and so is what was run whole.
  licao_fechada: (e) => com(e, { licao: null, executada: null }),
  // Executar: the lesson `original` is run whole.
  roteiro_executado: (e, { original }) => com(e, { licao: null, executada: original }),

  // The controls.  A value out of range leaves them as they were: the
  // views are drawn from what stands here.
  passo_a_passo_definido: (e, { ligado }) => (
    typeof ligado === 'boolean' ? com_ajustes(e, { passo_a_passo: ligado }) : e
  ),
  velocidade_definida: (e, { velocidade }) => (
    Number.isSafeInteger(velocidade) && velocidade >= 0 && velocidade <= maior_velocidade
      ? com_ajustes(e, { velocidade })
      : e
  ),
  algoritmo_definido: (e, { visivel }) => (
    typeof visivel === 'boolean' ? com_ajustes(e, { algoritmo: visivel }) : e
  ),
  // A record read back (registro_tela.js's description) sets the controls
  // it kept; its position is where the session rebuilt is brought.
  registro_lido: (e, { descricao }) => [
    { tipo: 'passo_a_passo_definido', ligado: descricao.passo_a_passo },
    { tipo: 'velocidade_definida', velocidade: descricao.velocidade },
    { tipo: 'algoritmo_definido', visivel: descricao.algoritmo },
  ].reduce(transita, e),

  apresentacao_mudou: (e, { ligada }) => com(e, { apresentando: ligada === true }),
  // The practice takes the page, or gives it back.
  pratica_entrou: (e) => com(e, { praticando: true }),
  pratica_saiu: (e) => com(e, { praticando: false }),
};

// The state after `acao`; an action of no known kind changes nothing.
export function transita(e, acao) {
  const t = Object.hasOwn(transicoes, acao?.tipo) ? transicoes[acao.tipo] : null;
  return t ? t(e, acao) : e;
}
