// The keys that walk the drawn tree's nodes, as a pure rule.
//
// Nothing here touches the page: it is tested in Node.

// The node key `tecla` moves the focus to from the node placed at `atual`
// ({ no, pai }, as the layout places it), `raiz` being the tree's root: up
// to the parent, left and right to the children, down to the left child
// (or the right, if alone), Home to the root; null where there is none.
export function destino_da_tecla(tecla, atual, raiz) {
  if (tecla === 'ArrowUp') return atual.pai ?? null;
  if (tecla === 'ArrowLeft') return atual.no.esq ?? null;
  if (tecla === 'ArrowRight') return atual.no.dir ?? null;
  if (tecla === 'ArrowDown') return atual.no.esq ?? atual.no.dir ?? null;
  if (tecla === 'Home') return raiz ?? null;
  return null;
}

// The zoom a key asks for (+ and = in, - out), or null.
const fatores = new Map([['+', 1.25], ['=', 1.25], ['-', 0.8]]);
export const fator_da_tecla = (tecla) => fatores.get(tecla) ?? null;
