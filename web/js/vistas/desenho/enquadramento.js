// The fit of a tree to its box: a pure function from the box's size and the
// tree's layout to the view's translation and scale.

import { distancia_y, raio_anel } from './layout.js';

// The factor labels are 12 units high: fitting the tree to the box never
// shrinks them below about 10 px.  A larger tree is shown at this scale
// around the node the step narrates, and the learner pans to the rest.
export const menor_escala = 0.85;
// A tree of up to five levels (the perfect tree of 31 nodes), and a tree of
// up to 31 nodes, however deep (a lesson's tree with a new leaf below its
// last level, half-way through a rotation, or a wrong hand rotation in
// practice), is always fitted whole, however small the box: a class must
// see all of it at once, and on a projector the type is large anyway.  A
// larger tree keeps the floor above.
export const niveis_inteiros = 5;
export const nos_inteiros = 31;
// A small tree is drawn at most this much larger than its own units: a
// presentation on a large screen allows more.
export const maior_escala_normal = 1.5;
// Room kept between the tree and the box's edges.
export const margem = 8;

// The view for a layout (`nos` and `caixa`, as calcula_posicoes gives them)
// in a box `largura` × `altura`: { x, y, k }, the tree's units scaled by k
// and moved by (x, y).  `ancora` is the place ({ x, y }) of the node the view
// must keep (the one narrated, else the root), `maior_escala` the largest
// scale allowed.  The
// largest scale that fits the tree, up to that, and never below a readable
// one; a tree that fits is centred, one that does not is shown around the
// anchor, with no empty band at an edge.
export function calcula_enquadramento({ largura, altura, nos, caixa, ancora, maior_escala = maior_escala_normal }) {
  const niveis = nos.reduce((n, d) => Math.max(n, Math.round(d.y / distancia_y) + 1), 0);
  const quantos = nos.length;
  const livre_x = Math.max(1, largura - 2 * margem);
  const livre_y = Math.max(1, altura - 2 * margem);
  const piso = niveis <= niveis_inteiros || quantos <= nos_inteiros ? 0 : menor_escala;
  const k = Math.max(piso, Math.min(maior_escala, livre_x / caixa.largura, livre_y / caixa.altura));
  let x;
  if (k * caixa.largura <= livre_x) {
    x = largura / 2 - k * (caixa.x + caixa.largura / 2);
  } else {
    // The anchor in the middle, but no empty band at either edge: it then
    // stands nearer that edge, still in view.
    x = largura / 2 - k * ancora.x;
    x = Math.min(margem - k * caixa.x, Math.max(largura - margem - k * (caixa.x + caixa.largura), x));
  }
  let y;
  if (k * caixa.altura <= livre_y) {
    y = altura / 2 - k * (caixa.y + caixa.altura / 2);
  } else {
    // From the top, unless the anchor would fall below the box: then it
    // stands two thirds of the way down.
    y = margem - k * caixa.y;
    if (y + k * (ancora.y + raio_anel) > altura - margem) {
      y = Math.max(altura - margem - k * (caixa.y + caixa.altura), (2 * altura) / 3 - k * ancora.y);
    }
  }
  return { x, y, k };
}
