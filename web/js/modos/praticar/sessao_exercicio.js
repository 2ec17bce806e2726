// The page's session of an exercise: the lesson at once, then the
// operation when the questions let it go (fonte_exercicio.js), traced as a
// lesson is; and the exercise's frames, a trace of their own
// (traco_pratica.js), played through the page's one cursor.  This module
// alone holds the session and its frames.

import { cria_fonte_exercicio } from './fonte_exercicio.js';
import { cria_traco_pratica, espera_saida } from './traco_pratica.js';

const codifica = new TextEncoder();

// `ao_perder()` is told when another mode took the page before the
// exercise had it.
export function cria_sessao_exercicio({ sessoes, cursor, entrada, secao, ao_perder }) {
  let minha = null;     // the page's session that runs the exercise
  let frames = null;    // its frames, while they go to the cursor
  let solta_se = null;  // lets its operation run

  // A position per batch, played in turn at the page's pace.
  const mostra_lote = (quadros) => {
    if (!frames) return;
    cursor.toca(frames.recebe(quadros));
  };

  // The page's session of exercise `ex` (named `nome`): the lesson at once,
  // then the operation when the questions let it go.  Resolves with { fim,
  // traco (the session's trace), base (where the operation's output starts
  // in it), solta (lets the operation run) } once the lesson is done, or
  // null when the exercise no longer has the page.  The practice's frames
  // are bound to the cursor meanwhile.
  async function liga(ex, execucao, nome, preparado, vale) {
    const construir = ex.tipo_real === 'construir';
    const { fonte, licao_feita, solta, base } = cria_fonte_exercicio(
      codifica.encode(ex.linhas.map((l) => `${l}\n`).join('')),
      codifica.encode(construir ? `${ex.sequencia.join('\n')}\nm\n` : `${ex.operacao}\n`),
      (s) => s.traco.fim_saida,
    );
    // Traced as a lesson is: the cursor shows the console from the trace,
    // up to the byte of the frame on screen.
    const sessao = await sessoes.nova_sessao({ fonte, modo: 'praticar', silencioso: true, traco: true, licao: true });
    preparado();
    if (!vale()) return null;
    if (sessao.abandonada) {
      // Another mode took the page before the exercise had it: that mode
      // wins, and the practice must not linger with no exercise.
      ao_perder();
      return null;
    }
    minha = sessao;
    entrada.disabled = true;
    frames = cria_traco_pratica(sessao.traco);
    cursor.liga(frames, { licao: true, conduzido: true });
    await licao_feita;
    if (!vale()) return null;
    solta_se = solta;
    // Construir runs its insertions at its end; the others run the
    // operation now, and its output is shown a step at a time, as far as
    // each frame stands for.
    if (!construir) {
      solta();
      await espera_saida(sessao.traco, base() + execucao.fim_desde_operacao);
      if (!vale()) return null;
    }
    secao.dataset.exercicio = nome;
    secao.dataset.tipoReal = ex.tipo_real;
    secao.dataset.tentativas = String(ex.tentativas);
    secao.dataset.msGeracao = ex.ms.toFixed(1);
    return { fim: sessao.fim, traco: sessao.traco, base: base(), solta };
  }

  return {
    liga,
    mostra_lote,
    // The session running the exercise on screen, or null.
    minha: () => minha,
    // The exercise on screen is dropped for the next one.
    esquece() {
      minha = null;
    },
    // The mode is left: the operation runs to its end, and no frame goes
    // to the cursor any more.
    larga() {
      solta_se?.();
      frames = null;
      minha = null;
    },
  };
}
