// The library of ready lessons, "Lições": every session of the learners'
// guide, titled by its section, and the lessons kept as text files beside
// it (docs/licoes/).  The bundler gathers them when it builds the page
// (empacota.mjs); here they only fill the list.  Choosing one puts its text
// into Roteiro and opens it at its first prompt, as opening a file does.

import licoes_prontas from 'licoes-avl';

const codifica = new TextEncoder();

// Every lesson, in the list's order: { grupo, titulo, texto }, and for a
// session of the guide that a listed lesson already gives with captions,
// `mesma`, that lesson's index: such a session is not listed.
export const licoes = licoes_prontas;

// The lesson whose text is `bytes`, if any: a link to a lesson of the
// library opens with the library showing it (or the lesson it is listed as).
export function acha_licao(bytes) {
  const i = licoes.findIndex((l) => {
    const b = codifica.encode(l.texto);
    return b.length === bytes.length && b.every((x, k) => x === bytes[k]);
  });
  return i >= 0 && licoes[i].mesma !== undefined ? licoes[i].mesma : i;
}

export function cria_biblioteca({ lista, abre }) {
  const nenhuma = document.createElement('option');
  nenhuma.value = '';
  nenhuma.textContent = 'Escolha uma lição…';
  const grupos = new Map();
  licoes.forEach((l, i) => {
    if (l.mesma !== undefined) return;
    if (!grupos.has(l.grupo)) {
      const g = document.createElement('optgroup');
      g.label = l.grupo;
      grupos.set(l.grupo, g);
    }
    const op = document.createElement('option');
    op.value = String(i);
    op.textContent = l.titulo;
    grupos.get(l.grupo).append(op);
  });
  lista.replaceChildren(nenhuma, ...grupos.values());

  lista.addEventListener('change', () => {
    if (lista.value === '') return;
    const l = licoes[Number(lista.value)];
    abre(codifica.encode(l.texto), l.titulo);
  });

  return {
    // Shows which lesson of the library is on screen, or none.
    mostra(indice) {
      lista.value = indice >= 0 ? String(indice) : '';
    },
  };
}
