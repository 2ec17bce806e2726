// The keyboard over the drawing: the one node that takes the Tab key (the
// root, until the learner moves it), the keys that walk the nodes
// (teclas.js) and zoom, and Enter or Space choosing the focused node while
// a question asks for one.

import { destino_da_tecla, fator_da_tecla } from './teclas.js';

// `svg` and `g_nos` are the drawing and its group of nodes, `vista` its
// view (vista.js); `le_quadro()` gives { posicoes, raiz_id } of the frame on
// screen, `le_escolha()` what to tell when a node is chosen, or null.
export function cria_foco({ svg, g_nos, vista, le_quadro, le_escolha }) {
  let foco_id = null;
  let foco_escolhido = false; // the learner moved it

  const move_foco = (id) => {
    foco_id = id;
    foco_escolhido = true;
    g_nos.selectAll('g.no').attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1));
    vista.mostra_no(id);
    const alvo = g_nos.selectAll('g.no').filter((d) => d.no.id === id).node();
    if (alvo) alvo.focus();
  };

  svg.on('keydown', (evento) => {
    const { posicoes, raiz_id } = le_quadro();
    // The focused node as the frame on screen has it (a node still fading
    // out is not in it).
    const atual = posicoes.get(foco_id);
    const fator = fator_da_tecla(evento.key);
    if (fator) {
      vista.amplia(fator);
      evento.preventDefault();
      return;
    }
    if (!atual) return;
    const escolha = le_escolha();
    if (escolha && (evento.key === 'Enter' || evento.key === ' ')) {
      evento.preventDefault();
      escolha(atual.no);
      return;
    }
    const destino = destino_da_tecla(evento.key, atual, posicoes.get(raiz_id)?.no);
    if (evento.key.startsWith('Arrow') || evento.key === 'Home') evento.preventDefault();
    if (destino) move_foco(destino.id);
  });

  return {
    id: () => foco_id,
    // A new frame: the focus stays on the node the learner moved it to
    // while it is drawn, and goes back to the root otherwise.
    segue_quadro() {
      const { posicoes, raiz_id } = le_quadro();
      if (!foco_escolhido || !posicoes.has(foco_id)) {
        foco_id = raiz_id;
        foco_escolhido = false;
      }
    },
    // Puts the keyboard focus on the node that takes it.
    foca() {
      if (foco_id !== null) move_foco(foco_id);
    },
  };
}
