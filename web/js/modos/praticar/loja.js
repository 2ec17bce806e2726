// The practice's state (estado.js) is a slice of the page's one state
// (estado/loja.js); this keeps it in localStorage part by part, a part
// written whenever a transition gave it a new value.  The storage is read
// once, when the value is first needed: the mode opening, not the page's
// start, where the first reading of the browser's storage would delay the
// first prompt.  No page here: `guarda` (guarda.js) is the storage, so that
// Node can test it.

import { de_guardado, guardadas } from './estado.js';

// `pagina`: the page's store, with the practice's slice (`transita_pratica`)
// as `pratica`.  `tipos`, `chaves`: the kinds and misconceptions there are;
// `nome_tipo(t)` names a kind in what is said of a dropped record;
// `ao_mudar(estado)` is told of each new value a transition gives.
export function liga_guardado(pagina, guarda, { tipos, chaves, nome_tipo, ao_mudar = () => {} }) {
  // What a transition changed is written as the page's store tells of it.
  pagina.assina((e, anterior, acao) => {
    if (acao?.tipo !== 'praticou' || e.pratica === anterior.pratica) return;
    for (const [campo, chave] of Object.entries(guardadas)) {
      if (e.pratica[campo] === anterior.pratica[campo]) continue;
      // Zerar forgets: what it empties goes from the storage.
      if (acao.acao.tipo === 'zera') guarda.apaga(chave);
      else guarda.grava(chave, e.pratica[campo]);
    }
    ao_mudar(e.pratica);
  });

  function le() {
    const atual = pagina.estado().pratica;
    if (atual !== null) return atual;
    const dados = Object.fromEntries(Object.entries(guardadas).map(([campo, chave]) => [campo, guarda.le(chave)]));
    const lido = de_guardado(dados, tipos, chaves, nome_tipo);
    pagina.despacha({ tipo: 'pratica_lida', estado: lido.estado });
    for (const campo of lido.regravar) guarda.grava(guardadas[campo], lido.estado[campo]);
    return pagina.estado().pratica;
  }

  return {
    le,
    // The state after `acao` (estado.js), kept; returns it.  Called from
    // the practice's own events, never while the page's views are told of
    // a change (the action would wait its turn, and this give the value
    // before it).
    muda(acao) {
      le();
      pagina.despacha({ tipo: 'praticou', acao });
      return pagina.estado().pratica;
    },
  };
}
