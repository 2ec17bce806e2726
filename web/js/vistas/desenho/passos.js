// The pace of the frames, and a frame shown at once.

import { explica } from './textos.js';

// The step line's text, for the cursor too.
export { explica };

// Pause after each step, by the speed control's position (slowest first).
export const pausas_ms = [1600, 900, 450, 200, 0];

// A frame shown at once, outside any trace: the drawing emptied when a
// session opens, the tree of a session run whole (Executar).  Every frame
// played in turn goes through the cursor (cursor.js).
export function cria_salto({ desenho, tela, linha }) {
  const salta = (quadro) => {
    desenho.mostra(quadro, 0);
    tela.destaca(null, 0);
    linha.textContent = '';
    desenho.ocupado(false);
  };
  return { salta };
}
