// The controls of the rotation done by hand (rotacao_mao.js), in the
// question's group: each state of it shown, and a promise of the learner's
// answer to it.  The section's data-mao says which state is on screen:
// 'giro' (choosing the node and the direction), 'desfazer' (a wrong move
// on screen), 'subarvore' (naming the subtree that changed parent).

import { cria_botao, cria_ida_ao_desenho } from './controles.js';

const rotulos = {
  esquerda: 'Girar à esquerda',
  direita: 'Girar à direita',
  escolher: 'Escolher o nó no desenho',
  desfazer: 'Desfazer o giro',
  nenhuma: 'nenhuma: era vazia',
};

export function cria_controles_giro({ desenho, secao, texto_pergunta, opcoes, retorno }) {
  // On a narrow screen the feedback, the question and the drawing stand one
  // above the other: each state brings the feedback to the top, so that the
  // three are seen together, as the other questions do.
  const estreita = window.matchMedia('(max-width: 52rem)');
  const enquadra = () => {
    if (estreita.matches) retorno.scrollIntoView({ block: 'start' });
  };

  // Waits for the learner's move: resolves with { no, direcao }.
  function espera_giro(texto) {
    return new Promise((resolve) => {
      secao.dataset.mao = 'giro';
      texto_pergunta.textContent = texto;
      let escolhido = null;
      // The node chosen, said before the directions: the focus goes here
      // once a node is chosen, since on a direction a habitual Enter would
      // answer.  Tab then reaches the directions in turn.
      const estado = document.createElement('p');
      estado.className = 'escolhidos';
      estado.id = 'estado-giro';
      estado.tabIndex = -1;
      estado.setAttribute('aria-live', 'polite');
      estado.textContent = 'Nó do giro: nenhum escolhido.';
      const dica = document.createElement('p');
      dica.className = 'dica';
      dica.id = 'dica-giro';
      dica.textContent = 'No desenho, as setas andam de nó em nó; Enter ou Espaço escolhe o nó (ou clique nele). ' +
        'Depois, a direção.';
      const ir = cria_botao(rotulos.escolher, () => desenho.foca());
      ir.setAttribute('aria-describedby', 'dica-giro');
      const direcoes = ['esquerda', 'direita'].map((d) => cria_botao(rotulos[d], () => {
        if (!escolhido) {
          estado.textContent = 'Escolha antes, no desenho, o nó onde o giro acontece.';
          return;
        }
        desenho.define_escolha(null);
        desenho.marca_escolhidos([]);
        resolve({ no: escolhido.id, direcao: d });
      }));
      desenho.define_escolha((no) => {
        escolhido = no;
        desenho.marca_escolhidos([no.id]);
        estado.textContent = `Nó do giro: ${no.valor}. Agora a direção.`;
        estado.focus({ preventScroll: true });
      });
      opcoes.replaceChildren(ir, estado, ...direcoes, dica);
      enquadra();
      ir.focus({ preventScroll: true });
    });
  }

  // Waits for the learner to undo the wrong move on screen.
  function espera_desfazer() {
    return new Promise((resolve) => {
      secao.dataset.mao = 'desfazer';
      texto_pergunta.textContent = 'O giro no desenho não é o do programa. Desfaça-o para tentar de novo.';
      const b = cria_botao(rotulos.desfazer, () => resolve());
      opcoes.replaceChildren(b);
      enquadra();
      b.focus({ preventScroll: true });
    });
  }

  // Waits for the subtree the learner names: resolves with an id or null.
  function espera_subarvore() {
    return new Promise((resolve) => {
      secao.dataset.mao = 'subarvore';
      texto_pergunta.textContent = 'Que subárvore mudou de pai nesse giro? Escolha no desenho o nó no topo dela, ' +
        `ou “${rotulos.nenhuma}”.`;
      const fim = (id) => {
        desenho.define_escolha(null);
        resolve(id);
      };
      const { dica, ir } = cria_ida_ao_desenho(desenho, 'dica-subarvore');
      desenho.define_escolha((no) => fim(no.id));
      const nenhuma = cria_botao(rotulos.nenhuma, () => fim(null));
      opcoes.replaceChildren(ir, nenhuma, dica);
      enquadra();
      ir.focus({ preventScroll: true });
    });
  }

  return { espera_giro, espera_desfazer, espera_subarvore };
}
