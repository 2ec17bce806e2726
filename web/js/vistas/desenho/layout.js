// Layout: a pure function from a named tree to coordinates.  The tidy tree of
// d3-hierarchy puts each parent centred over its children with no overlaps,
// and the same tree always gets the same shape.  A lone child gets an unseen
// sibling, so that it stands offset to its own side and a left child never
// looks like a right one.
//
// Each node carries a factor label beside its upper half, on its outer side:
// a left child's on its left, a right child's (and the root's) on its right.
// The edge from the parent comes in from the upper inner side, and the edges
// to the children leave from the lower half, so no edge crosses the label.
// The mark sign stands right above the node, where the parent's edge, being
// at least half a sibling distance away sideways, never passes.
//
// The tidy tree keeps each level apart, but a deep subtree under a shallow
// sibling may reach in under it: a node of a right subtree could stand left
// of its ancestor, and a search tree's order would no longer read left to
// right.  So the in-order is kept as well: walked in order, each node stands
// at least `passo_em_ordem` right of the one before, the rest of the walk
// moving right with it where it does not.  Moving a tail of the in-order
// right never brings two nodes of a level closer, and with the x in
// in-order and the y by depth, no two edges cross.

import { hierarchy, tree } from 'd3-hierarchy';

export const distancia_x = 72;
export const distancia_y = 64;

// The node's geometry, in the drawing's own units.
export const raio = 17;
export const raio_anel = raio + 5;
// A label starts this far from the centre, sideways, clear of the ring.
export const afastamento_rotulo = raio + 4;
// The baseline of the label and of the mark sign, from the centre.
export const base_rotulo = -raio + 2;
export const base_sinal = -raio - 8;
// What stands highest above a centre (the sign's top) and lowest below it.
const topo_no = -base_sinal + 14;
const fundo_no = raio_anel + 2;
// Room kept between what two neighbours put out sideways.
const folga = 6;
// The least room, sideways, between two nodes next to each other in order.
export const passo_em_ordem = distancia_x / 4;

// Moves the tail of the in-order right wherever a node would not stand
// `passo_em_ordem` right of the one before.  `de` maps each node of the
// tree to its place in the hierarchy.  Iterative: the tree may be as deep
// as the drawing's cap.
function mantem_em_ordem(arvore, de) {
  let desvio = 0;
  let anterior = null;
  const pilha = [];
  for (let no = arvore; no !== null || pilha.length > 0;) {
    while (no !== null) {
      pilha.push(no);
      no = no.esq ?? null;
    }
    no = pilha.pop();
    const h = de.get(no);
    h.x += desvio;
    if (anterior !== null && h.x < anterior.x + passo_em_ordem) {
      const falta = anterior.x + passo_em_ordem - h.x;
      h.x += falta;
      desvio += falta;
    }
    anterior = h;
    no = no.dir ?? null;
  }
}

// Returns { nos: [{ no, x, y, pai, lado }], arestas: [{ id, pai }], caixa:
// { x, y, largura, altura } }, where `no` is the tree's own node, `pai` its
// parent's node (or null) and `lado` the side of its label ('esq' or 'dir');
// an edge is named by its child and its parent.  `largura_rotulo(no)` is the
// width of the node's label: siblings and cousins are set apart far enough
// that no label meets its neighbour.  The box holds every node with its
// ring, label and sign.
export function calcula_posicoes(arvore, largura_rotulo = () => 0) {
  if (arvore === null) return { nos: [], arestas: [], caixa: { x: 0, y: 0, largura: 0, altura: 0 } };
  const raiz = hierarchy(arvore, (no) => {
    if (!no.esq && !no.dir) return null;
    return [no.esq ?? { oculto: true }, no.dir ?? { oculto: true }];
  });
  // Breadth first, children left to right: on one level, a lower number is
  // further left, whichever order the tidy tree asks about a pair in.
  let ordem = 0;
  raiz.each((h) => {
    h.ordem = ordem++;
    h.lado = h.parent && h.parent.children[0] === h ? 'esq' : 'dir';
    const alcance_rotulo = h.data.oculto ? 0 : afastamento_rotulo + largura_rotulo(h.data);
    const alcance_corpo = h.data.oculto ? 0 : raio_anel;
    h.alcance = {
      esq: h.lado === 'esq' ? Math.max(alcance_corpo, alcance_rotulo) : alcance_corpo,
      dir: h.lado === 'dir' ? Math.max(alcance_corpo, alcance_rotulo) : alcance_corpo,
    };
  });
  const arranjo = tree()
    .nodeSize([distancia_x, distancia_y])
    .separation((a, b) => {
      const [e, d] = a.ordem < b.ordem ? [a, b] : [b, a];
      const minima = a.parent === b.parent ? 1 : 1.2;
      return Math.max(minima, (e.alcance.dir + d.alcance.esq + folga) / distancia_x);
    });
  arranjo(raiz);
  const de = new Map();
  raiz.each((h) => {
    if (!h.data.oculto) de.set(h.data, h);
  });
  mantem_em_ordem(arvore, de);
  const nos = [];
  const arestas = [];
  let x0 = Infinity;
  let x1 = -Infinity;
  let y1 = 0;
  raiz.each((h) => {
    if (h.data.oculto) return;
    nos.push({ no: h.data, x: h.x, y: h.y, pai: h.parent ? h.parent.data : null, lado: h.lado });
    if (h.parent) arestas.push({ id: h.data.id, pai: h.parent.data.id });
    x0 = Math.min(x0, h.x - h.alcance.esq);
    x1 = Math.max(x1, h.x + h.alcance.dir);
    y1 = Math.max(y1, h.y + fundo_no);
  });
  return { nos, arestas, caixa: { x: x0, y: -topo_no, largura: x1 - x0, altura: y1 + topo_no } };
}
