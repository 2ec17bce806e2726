// The moves of the page's one cursor over a trace, as pure transitions.
//
// A position is { k, j }: k counts the commands run (0 is the opening, the
// banner and first prompt), j indexes the frames of command k, the last of
// which is the command done.  A move takes a position, the step mode, and
// `medida`, what the trace says of its size:
//   medida.ultimo      the last position held (its length less one);
//   medida.final(k)    the index of command k's last frame;
//   medida.so_passo(k, j)  whether frame j of command k is shown in step
//                      mode only (a step of the way there), if it says.
// and gives the position it lands on, with `passagem` when the frames from
// there to the command's end are to be played in turn (step mode off, a
// command of more than one frame, a pace that pauses): the positions the
// passage shows, the last being where it ends.  `instantaneo` says whether
// the landing is shown at once or slid to.
//
// Nothing here touches the page: cursor.js runs the passage with its timer
// and draws each position; these rules are tested in Node.

const em = (k, j, instantaneo, passagem = null) => ({ k, j, instantaneo, passagem });

// The frames of command `k` played in turn, or its end at once when there
// is nothing to play or no pause between frames.  A command whose frames
// the trace does not hold yet counts as one frame: its end is shown once
// they are brought back.
export function toca(k, medida, pausa) {
  const fim = medida.final(k);
  if (pausa === 0 || fim === 0) return em(k, 'fim', false);
  const passagem = [];
  for (let j = 0; j <= fim; j++) if (j === fim || !medida.so_passo?.(k, j)) passagem.push({ k, j });
  if (passagem.length === 1) return em(k, 'fim', false);
  return em(k, fim, false, passagem);
}

// Próximo, →, PageDown, Space: the next step in step mode, else the next
// command played.  At the end, nowhere (null).
export function proximo(p, medida, { passo_a_passo, pausa }) {
  if (passo_a_passo && p.j < medida.final(p.k)) return em(p.k, p.j + 1, false);
  if (p.k >= medida.ultimo) return null;
  if (passo_a_passo) return em(p.k + 1, 0, false);
  return toca(p.k + 1, medida, pausa);
}

// Anterior, ←, PageUp: the step before in step mode, else the command
// before, done.  At the opening, nowhere (null).
export function anterior(p, medida, { passo_a_passo }) {
  if (passo_a_passo && p.j > 0) return em(p.k, p.j - 1, true);
  if (p.k === 0) return null;
  return em(p.k - 1, 'fim', true);
}

// Home: the opening (its one frame, or in step mode its first); End: the
// last command, done.
export const inicio = ({ passo_a_passo }) => em(0, passo_a_passo ? 0 : 'fim', true);
export const fim = (medida) => em(medida.ultimo, 'fim', true);

// A typed session's new commands, the cursor at `p` when they came: in step
// mode, the first step not yet shown (the cursor stays while the command on
// screen has steps left); otherwise every command but the newest done at
// once (`antes`), and the newest played.  Null when nothing moves.
export function segue(p, medida, { passo_a_passo, pausa }) {
  if (medida.ultimo <= p.k) return null;
  if (passo_a_passo) return p.j < medida.final(p.k) ? null : em(p.k + 1, 0, false);
  const jogada = toca(medida.ultimo, medida, pausa);
  if (medida.ultimo - 1 > p.k) jogada.antes = { k: medida.ultimo - 1, j: 'fim' };
  return jogada;
}
