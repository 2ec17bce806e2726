// The queue of frames between the engine and the drawing, for what plays
// frames as they come (Praticar): each command's frames are queued as soon
// as the command is done, and shown one after another at the chosen pace.
// Its waits run on d3-timer, the clock of the drawing's own transitions.

import { timeout } from 'd3-timer';
import { mensagem_de } from '../nucleo/modelo.js';
import { explica } from './textos.js';

// The step line's text, for the cursor too.
export { explica };

// Pause after each step, by the speed control's position (slowest first).
export const pausas_ms = [1600, 900, 450, 200, 0];
const maximo_na_fila = 20000;
// More frames than this waiting, and the player jumps to the newest tree
// instead of showing each in turn.
const maximo_tocado = 40;

// The next animation frame, in a task of its own, so that the browser takes
// clicks and paints between two frames.
const respira = () => new Promise((pronto) => timeout(() => pronto()));

export function cria_reprodutor({ desenho, tela }) {
  let fila = [];
  let tocando = false;
  let pausa = pausas_ms[2];
  let dorme_agora = null;
  let comando_da_linha = null; // the command whose step the line tells
  const movimento = window.matchMedia('(prefers-reduced-motion: reduce)');
  const linha = document.getElementById('passo-atual');

  const duracao = () => (movimento.matches ? 0 : Math.min(600, Math.max(150, pausa)));

  const mostra = (quadro, instantaneo = false) => {
    desenho.mostra(quadro, instantaneo ? 0 : duracao());
    const r = quadro.relato;
    const mensagem = r ? mensagem_de(r) : null;
    tela.destaca(mensagem ? r.posicao - 1 : null, mensagem ? mensagem.length : 0);
    // The line tells the step on screen; a command's tree shown with none of
    // its steps (a view, or steps skipped at full pace) has no step to tell.
    // A frame that is no step of the engine's (the practice's rotation by
    // hand) says what it shows itself.
    if (quadro.linha !== undefined) {
      linha.textContent = quadro.linha;
      comando_da_linha = null;
    } else if (r) {
      linha.textContent = explica(r);
      comando_da_linha = quadro.comando;
    } else if (quadro.final && quadro.comando !== comando_da_linha) {
      linha.textContent = '';
      comando_da_linha = null;
    }
  };

  const aguarda = () =>
    new Promise((segue) => {
      if (pausa > 0) {
        const t = timeout(() => segue(), pausa);
        dorme_agora = () => {
          t.stop();
          segue();
        };
      } else {
        segue();
      }
    });

  // Shows the queue's frames in turn.  At full pace or when too many wait,
  // it goes straight to the newest tree (the queue always ends with a
  // command's final frame); and it yields after each frame, so that no task
  // holds the browser for long.
  const ao_parar = []; // who waits for the queue to be shown
  const toca = async () => {
    tocando = true;
    desenho.ocupado(true);
    while (fila.length > 0) {
      if (pausa === 0 || fila.length > maximo_tocado) fila = fila.slice(-1);
      const quadro = fila.shift();
      mostra(quadro);
      if (quadro.final) {
        if (fila.length > 0) await respira();
        continue;
      }
      await aguarda();
      dorme_agora = null;
    }
    tocando = false;
    desenho.ocupado(false);
    for (const parou of ao_parar.splice(0)) parou();
  };

  // With no pause, only the newest tree matters: it is drawn once per
  // animation frame, however many commands came meanwhile.
  let ultimo_final = null;
  const desenha_ultimo = () => {
    const quadro = ultimo_final;
    ultimo_final = null;
    if (quadro && fila.length === 0 && !tocando) {
      mostra(quadro);
      desenho.ocupado(false);
    }
  };

  return {
    recebe(quadros) {
      if (pausa === 0 && fila.length === 0 && !tocando) {
        const final = quadros.filter((q) => q.final).at(-1);
        if (final) {
          if (ultimo_final === null) timeout(desenha_ultimo);
          ultimo_final = final;
          desenho.ocupado(true);
          return;
        }
      }
      if (fila.length + quadros.length > maximo_na_fila) {
        // Too far behind to show every step: keep the last tree.
        fila = [];
        quadros = quadros.filter((q) => q.final).slice(-1);
      }
      fila.push(...quadros);
      if (!tocando) toca();
    },
    // Drops what is queued and shows this frame at once.
    salta(quadro) {
      fila = [];
      ultimo_final = null;
      const segue = dorme_agora;
      dorme_agora = null;
      if (segue) segue();
      tela.libera(tela.escritos());
      mostra(quadro, true);
      linha.textContent = '';
      if (!tocando) desenho.ocupado(false);
    },
    ocupado: () => tocando,
    // Resolves once the queue has been shown to its end.
    parado: () => (tocando ? new Promise((parou) => ao_parar.push(parou)) : Promise.resolve()),
    define_pausa(ms) {
      pausa = ms;
    },
  };
}
