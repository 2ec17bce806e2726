// The focused node's explanation: the box beside a node reached with the
// keyboard that says what its tooltip says on hover.  Its accessible name
// already says it, so the box is for the eyes only.

import { select } from 'd3-selection';
import { zoomTransform } from 'd3-zoom';
import { afastamento_rotulo, raio_anel } from './layout.js';

// `recipiente` is the drawing's HTML box, `svg` and `g_nos` the drawing and
// its group of nodes, `largura_de` the labels' measure (regua.js);
// `le_lugares()` gives { posicoes, atuais }, the places of the frame on
// screen and where each node stands now, and `le_tamanho()` the box's
// [width, height].  Returns { posiciona(escolhe), explica(), esconde(),
// visivel() }.
export function cria_explicacao({ recipiente, svg, g_nos, largura_de, le_lugares, le_tamanho }) {
  const caixa_foco = select(recipiente).append('p')
    .attr('class', 'explicacao-foco')
    .attr('aria-hidden', 'true')
    .property('hidden', true);

  // Where the focused node's explanation goes: beside the node, below,
  // above, right or left (narrower there, if need be), whichever hides the
  // fewest other nodes, never the node itself, and always inside the
  // drawing.  Worked out from the places the drawing already knows; chosen
  // when the focus or the tree changes, and kept beside the node while it
  // slides or the view moves.
  const no_focado = () => {
    const ativo = document.activeElement;
    return ativo && g_nos.node().contains(ativo) ? ativo : null;
  };
  let lugar_caixa = null; // { dx, dy } from the node's centre on screen
  const posiciona_explicacao = (escolhe = false) => {
    const { posicoes, atuais } = le_lugares();
    const [largura, altura] = le_tamanho();
    const alvo = no_focado();
    if (caixa_foco.property('hidden') || !alvo) return;
    // Only a node of the frame on screen has a place to explain it at: one
    // leaving (fading out with the focus still on it) has none.
    const id = select(alvo).datum().no.id;
    const d = posicoes.get(id);
    const lugar = d && atuais.get(id);
    if (!lugar) {
      caixa_foco.property('hidden', true);
      return;
    }
    const t = zoomTransform(svg.node());
    const [cx, cy] = t.apply([lugar.x, lugar.y]);
    const elemento = caixa_foco.node();
    const ajusta = (x, y, w, h) => [
      Math.max(4, Math.min(largura - w - 4, x)), Math.max(4, Math.min(altura - h - 4, y)),
    ];
    if (!escolhe && lugar_caixa) {
      const [x, y] = ajusta(cx + lugar_caixa.dx, cy + lugar_caixa.dy, elemento.offsetWidth, elemento.offsetHeight);
      elemento.style.left = `${x}px`;
      elemento.style.top = `${y}px`;
      return;
    }
    // The node's own room on screen: its ring, its sign and its label.
    const r = raio_anel * t.k;
    const rotulo_no = alvo.querySelector('text.fb');
    const w_rotulo = largura_de(rotulo_no.textContent, alvo.classList.contains('fb-fora')) * t.k;
    const x_rotulo = d.lado === 'esq' ? cx - afastamento_rotulo * t.k - w_rotulo : cx + afastamento_rotulo * t.k;
    const proprio = {
      x0: Math.min(cx - r, x_rotulo), x1: Math.max(cx + r, x_rotulo + w_rotulo),
      y0: cy - (raio_anel + 18) * t.k, y1: cy + r,
    };
    const mede_caixa = (w) => {
      elemento.style.width = w === null ? '' : `${w}px`;
      return [elemento.offsetWidth, elemento.offsetHeight];
    };
    const [w, h] = mede_caixa(null);
    const candidatos = [[cx - w / 2, proprio.y1 + 8, null, w, h], [cx - w / 2, proprio.y0 - 8 - h, null, w, h]];
    for (const lado of [1, -1]) {
      const livre = lado > 0 ? largura - proprio.x1 - 12 : proprio.x0 - 12;
      if (livre < 160) continue;
      const [wl, hl] = livre < w ? mede_caixa(livre) : [w, h];
      candidatos.push([lado > 0 ? proprio.x1 + 8 : proprio.x0 - 8 - wl, cy - hl / 2, livre < w ? wl : null, wl, hl]);
    }
    const outros = [];
    for (const [outro, p] of atuais) if (outro !== id) outros.push(t.apply([p.x, p.y]));
    let melhor = null;
    let menor = Infinity;
    for (const [x0, y0, largura_fixa, wc, hc] of candidatos) {
      const [x, y] = ajusta(x0, y0, wc, hc);
      const cobre = (px, py) => {
        const dx = px - Math.max(x, Math.min(px, x + wc));
        const dy = py - Math.max(y, Math.min(py, y + hc));
        return dx * dx + dy * dy < r * r;
      };
      const sobre_o_no = x < proprio.x1 && proprio.x0 < x + wc && y < proprio.y1 && proprio.y0 < y + hc;
      let custo = sobre_o_no ? outros.length + 1 : 0;
      for (const [px, py] of outros) if (cobre(px, py)) custo++;
      if (custo < menor) {
        menor = custo;
        melhor = { x, y, largura_fixa };
      }
    }
    mede_caixa(melhor.largura_fixa);
    elemento.style.left = `${melhor.x}px`;
    elemento.style.top = `${melhor.y}px`;
    lugar_caixa = { dx: melhor.x - cx, dy: melhor.y - cy };
  };
  const explica_foco = () => {
    // Keyboard focus only: a click on a node has its tooltip.
    const alvo = no_focado();
    if (!alvo || !alvo.matches(':focus-visible')) {
      caixa_foco.property('hidden', true);
      return;
    }
    caixa_foco.text(alvo.querySelector('title').textContent).property('hidden', false);
    posiciona_explicacao(true);
  };

  // Heard on the HTML box around the drawing: an SVG element with focus
  // listeners of its own would take a Tab stop in Chromium.
  recipiente.addEventListener('focusin', explica_foco);
  recipiente.addEventListener('focusout', (evento) => {
    if (!evento.relatedTarget || !g_nos.node().contains(evento.relatedTarget)) caixa_foco.property('hidden', true);
  });

  return {
    posiciona: posiciona_explicacao,
    explica: explica_foco,
    esconde: () => caixa_foco.property('hidden', true),
    visivel: () => !caixa_foco.property('hidden'),
  };
}
