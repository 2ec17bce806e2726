// The one writer of the page's state (estado.js).  It holds the value,
// changes it only by `despacha(acao)`, and tells each view subscribed,
// with the new value and the one before, once the change is made.  A slice
// of the state that another mode owns (the practice's) is changed by the
// reducer that mode gives: `cria_loja({ fatias: { pratica: transita_pratica } })`,
// each called as (fatia, acao, estado) for every action, and first with
// (undefined, { tipo: 'loja_criada' }) to make the slice.
//
// Actions are dispatched in turn: one dispatched while the views are told
// of another waits until they all have been, so that every view sees every
// state in order.

import { estado_inicial, transita } from './estado.js';

export function cria_loja({ inicial = estado_inicial(), fatias = {} } = {}) {
  // Each slice starts as its reducer makes it.
  let estado = aplica_fatias(inicial, { tipo: 'loja_criada' });
  const vistas = new Set();
  const fila = [];
  let avisando = false;

  // The state after `acao`, slices included.
  function aplica(anterior, acao) {
    return aplica_fatias(transita(anterior, acao), acao);
  }
  // Each slice's reducer, after the core's transition.
  function aplica_fatias(e, acao) {
    let novo = e;
    for (const [nome, redutor] of Object.entries(fatias)) {
      const fatia = redutor(novo[nome], acao, novo);
      if (fatia !== novo[nome]) novo = { ...novo, [nome]: fatia };
    }
    return novo;
  }

  function despacha(acao) {
    fila.push(acao);
    if (avisando) return;
    avisando = true;
    try {
      while (fila.length > 0) {
        const anterior = estado;
        const acao = fila.shift();
        estado = aplica(anterior, acao);
        if (estado === anterior) continue;
        for (const vista of [...vistas]) vista(estado, anterior, acao);
      }
    } finally {
      avisando = false;
      fila.length = 0;
    }
  }

  return {
    estado: () => estado,
    despacha,
    // `vista(estado, anterior, acao)` is told of every change, and of the
    // action that made it; the function returned stops it.
    assina(vista) {
      vistas.add(vista);
      return () => vistas.delete(vista);
    },
  };
}
