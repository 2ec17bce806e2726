// Layout: a pure function from a named tree to coordinates.  The tidy tree of
// d3-hierarchy puts each parent centred over its children with no overlaps,
// and the same tree always gets the same shape.  A lone child gets an unseen
// sibling, so that it stands offset to its own side and a left child never
// looks like a right one.

import { hierarchy, tree } from 'd3-hierarchy';

// Wide enough that a node's factor label and its neighbour's mark never meet.
export const distancia_x = 72;
export const distancia_y = 64;

const arranjo = tree()
  .nodeSize([distancia_x, distancia_y])
  .separation((a, b) => (a.parent === b.parent ? 1 : 1.2));

// Returns { nos: [{ no, x, y, pai }], arestas: [{ id, pai }], caixa: { x, y,
// largura, altura } }, where `no` is the tree's own node and `pai` its
// parent's node (or null); an edge is named by its child and its parent.
export function calcula_posicoes(arvore) {
  if (arvore === null) return { nos: [], arestas: [], caixa: { x: 0, y: 0, largura: 0, altura: 0 } };
  const raiz = hierarchy(arvore, (no) => {
    if (!no.esq && !no.dir) return null;
    return [no.esq ?? { oculto: true }, no.dir ?? { oculto: true }];
  });
  arranjo(raiz);
  const nos = [];
  const arestas = [];
  let x0 = Infinity;
  let x1 = -Infinity;
  let y1 = 0;
  raiz.each((h) => {
    if (h.data.oculto) return;
    nos.push({ no: h.data, x: h.x, y: h.y, pai: h.parent ? h.parent.data : null });
    if (h.parent) arestas.push({ id: h.data.id, pai: h.parent.data.id });
    x0 = Math.min(x0, h.x);
    x1 = Math.max(x1, h.x);
    y1 = Math.max(y1, h.y);
  });
  return { nos, arestas, caixa: { x: x0, y: 0, largura: x1 - x0, altura: y1 } };
}
