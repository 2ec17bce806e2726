// Stepping: Próximo and Anterior, their buttons and what they do, over the
// lesson, a detour from it, or a typed session held in step mode.  What a
// press does is the page's state's to say (estado.js: decide_proximo,
// anterior_permitido); this module carries it out on the cursor.

import { decide_proximo, anterior_permitido, em_passos } from '../../estado/estado.js';

const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// `vida` is the lesson's life (sessao_licao.js); `le_roteiro()` the lesson
// in Roteiro, as the engine gets it.
export function cria_passos_licao({ vida, sessoes, cursor, loja, le_roteiro, proximo, anterior, aviso }) {
  const estado = () => loja.estado();

  // Próximo: the next step.  Outside a lesson it moves a typed session
  // held in step mode; else the button (`abrir`) opens the lesson in
  // Roteiro, unless Roteiro is empty and lines typed would be lost.  During
  // a detour it only moves the detour's session: the lesson waits for
  // "Voltar à aula".
  async function passo_seguinte(abrir = false) {
    // A lesson still being brought to its position: the press waits for it
    // to get there, and then steps on from it.
    await vida.espera_chegada();
    // An empty Roteiro over a typed session with lines typed would only
    // wipe what was typed, so it is told instead; over a fresh session it
    // shows the banner and the end, as `avl < /dev/null`.
    const bytes = abrir ? le_roteiro() : null;
    const feito = decide_proximo(estado(), {
      abrir,
      no_fim: cursor.posicao().no_fim,
      roteiro_vazio: bytes !== null && bytes.every(eh_espaco),
      digitadas: sessoes.atual()?.linhas?.length ?? 0,
    });
    if (feito === 'cursor') cursor.proximo();
    else if (feito === 'avisa_vazio') {
      aviso.textContent = 'O Roteiro está vazio: escreva os comandos da aula ou escolha uma em Lições.';
    } else if (feito === 'abre') await vida.abre(bytes);
  }

  function passo_anterior() {
    if (!anterior_permitido(estado())) return;
    vida.solta_alvo();
    cursor.anterior();
  }

  // The buttons, drawn from the page's state `e`.
  function desenha(e) {
    const passos = em_passos(e);
    const p = e.cursor;
    anterior.disabled = !(passos ? p.k > 0 || p.j > 0 : p.traco !== null && !p.conduzido && (p.k > 0 || p.j > 0));
    proximo.disabled = passos && p.no_fim && p.acabou;
  }

  return { passo_seguinte, passo_anterior, desenha };
}
