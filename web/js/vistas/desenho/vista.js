// The drawing's view: the pan and zoom over the tree, and the fit that
// follows the tree (enquadramento.js) until the learner pans or zooms it.
// A box that changes size (a window resized, the presentation mode, a
// caption appearing) refits the tree, unless the learner has panned or
// zoomed it.

import { zoom, zoomIdentity } from 'd3-zoom';
import { calcula_enquadramento, maior_escala_normal } from './enquadramento.js';

// `recipiente` is the drawing's HTML box, `svg`, `camada` and `g_nos` the
// drawing, the layer panned and zoomed, and its group of nodes;
// `le_quadro()` gives what the frame on screen has for the fit: { caixa,
// nos, posicoes, ancora_id }; `ao_mover(fim)` is told as the view moves
// (`fim` once it stops).
export function cria_vista({ recipiente, svg, camada, g_nos, le_quadro, ao_mover }) {
  let ajustar = true; // follow the tree until the learner pans or zooms
  let maior_escala = maior_escala_normal;
  // The size is kept, not read at every frame (nor at the start), which
  // would force a layout: the observer below gives it before the first
  // paint.
  let largura = 600;
  let altura = 400;
  new ResizeObserver(([medida]) => {
    const antes = `${largura}x${altura}`;
    largura = medida.contentRect.width || largura;
    altura = medida.contentRect.height || altura;
    if (ajustar && antes !== `${largura}x${altura}`) enquadra();
  }).observe(recipiente);

  const ampliacao = zoom()
    .scaleExtent([0.05, 4])
    .on('zoom', (evento) => {
      camada.attr('transform', evento.transform);
      if (evento.sourceEvent) ajustar = false;
      ao_mover(false);
    })
    .on('end', () => ao_mover(true));
  svg.call(ampliacao).on('dblclick.zoom', null);

  // The tree fitted to its box (enquadramento.js).
  const enquadra = (duracao = 0) => {
    const { caixa, nos, posicoes, ancora_id } = le_quadro();
    if (!caixa || caixa.largura === 0) return;
    const ancora = posicoes.get(ancora_id);
    if (!ancora) return;
    const { x, y, k: escala } = calcula_enquadramento({ largura, altura, nos, caixa, ancora, maior_escala });
    const t = zoomIdentity.translate(x, y).scale(escala);
    (duracao > 0 ? svg.interrupt().transition().duration(duracao) : svg.interrupt()).call(ampliacao.transform, t);
  };

  // A node reached with the arrows comes into view if it was out of it: the
  // learner has chosen where to look, so the fit to the tree stops.
  const mostra_no = (id) => {
    const d = le_quadro().posicoes.get(id);
    const alvo = g_nos.selectAll('g.no').filter((e) => e.no.id === id).node();
    if (!d || !alvo) return;
    const caixa_no = alvo.querySelector('circle.corpo').getBoundingClientRect();
    const area = svg.node().getBoundingClientRect();
    const dentro = caixa_no.left >= area.left && caixa_no.right <= area.right &&
      caixa_no.top >= area.top && caixa_no.bottom <= area.bottom;
    if (dentro) return;
    ajustar = false;
    svg.interrupt().call(ampliacao.translateTo, d.x, d.y);
  };

  return {
    tamanho: () => [largura, altura],
    enquadra,
    mostra_no,
    // The tree is fitted again from the next frame on (an empty tree, the
    // Centralizar button), wherever the learner had panned.
    segue_arvore: () => {
      ajustar = true;
    },
    // Fits the tree to its box, unless the learner has panned or zoomed it.
    reenquadra: (duracao = 0) => {
      if (ajustar) enquadra(duracao);
    },
    // The largest scale a tree is fitted at (null: the usual one).
    define_maior_escala(escala) {
      maior_escala = escala ?? maior_escala_normal;
    },
    // Zooms by `fator`, at once (keys) or over `duracao` ms (the buttons).
    amplia(fator, duracao = 0) {
      ajustar = false;
      (duracao > 0 ? svg.transition().duration(duracao) : svg).call(ampliacao.scaleBy, fator);
    },
  };
}
