// Where the practice's state (estado.js) lives while the page is open: one
// value, changed only by its transitions, and kept in localStorage part by
// part, a part written whenever a transition gave it a new value.  The
// storage is read once, when the value is first needed: the mode opening,
// not the page's start, where the first reading of the browser's storage
// would delay the first prompt.  No page here: `guarda` (guarda.js) is the
// storage, so that Node can test it.

import { aplica, de_guardado, guardadas } from './estado.js';

// `tipos`, `chaves`: the kinds and misconceptions there are; `nome_tipo(t)`
// names a kind in what is said of a dropped record; `ao_mudar(estado)` is
// told of each new value.
export function cria_loja(guarda, { tipos, chaves, nome_tipo, ao_mudar = () => {} }) {
  let estado = null;

  function le() {
    if (estado !== null) return estado;
    const dados = Object.fromEntries(Object.entries(guardadas).map(([campo, chave]) => [campo, guarda.le(chave)]));
    const lido = de_guardado(dados, tipos, chaves, nome_tipo);
    estado = lido.estado;
    for (const campo of lido.regravar) guarda.grava(guardadas[campo], estado[campo]);
    return estado;
  }

  return {
    le,
    // The state after `acao` (estado.js), kept; returns it.
    muda(acao) {
      const antes = le();
      const novo = aplica(antes, acao);
      estado = novo;
      for (const [campo, chave] of Object.entries(guardadas)) {
        if (novo[campo] === antes[campo]) continue;
        // Zerar forgets: what it empties goes from the storage.
        if (acao.tipo === 'zera') guarda.apaga(chave);
        else guarda.grava(chave, novo[campo]);
      }
      ao_mudar(novo);
      return novo;
    },
  };
}
