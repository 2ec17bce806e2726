// The practice's frames as a trace that the page's one cursor shows
// (vistas/desenho/cursor.js), as it shows a lesson's.  Each of its positions is a
// batch of frames the practice hands over at once (the steps between two
// questions, a move of the rotation by hand), played in turn at the page's
// pace; the console's text comes from `real`, the trace of the page's
// session that runs the exercise, up to the byte each frame stands for.
// No page here.

// `real`: the session's trace (motor/traco.js).
export function cria_traco_pratica(real) {
  const lotes = [[{ arvore: null, destaque: null, fb: new Map(), relato: null, final: true, ate: 0 }]];
  const ouvintes = [];
  let ate = 0; // the byte the console stands at, for a frame that says none

  return {
    get tamanho() {
      return lotes.length;
    },
    // Never over: the practice may always hand over one more batch.
    acabou: false,
    quadros: (k) => lotes[k] ?? null,
    get inicio_saida() {
      return real.inicio_saida;
    },
    get fim_saida() {
      return real.fim_saida;
    },
    ecos_antes: (byte) => real.ecos_antes(byte),
    trecho: (...args) => real.trecho(...args),
    ouve: (ouvinte) => ouvintes.push(ouvinte),
    // One more position, the batch `quadros`, each frame standing for the
    // output up to its `ate`, or where the one before stood.  Returns its
    // index.
    recebe(quadros) {
      const lote = quadros.map((q) => {
        ate = q.ate ?? ate;
        return { ...q, ate };
      });
      lotes.push(lote);
      for (const ouvinte of ouvintes) ouvinte();
      return lotes.length - 1;
    },
  };
}

// Resolves once trace `traco` holds `bytes` of output, or is over.
export function espera_saida(traco, bytes) {
  return new Promise((pronto) => {
    let feito = false;
    const confere = () => {
      if (feito || (traco.fim_saida < bytes && !traco.acabou)) return;
      feito = true;
      pronto();
    };
    traco.ouve(confere);
    confere();
  });
}
