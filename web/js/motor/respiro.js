// Letting the browser breathe.  The engine, and whatever else the page runs
// in one go (replaying a lesson, inflating a link), would otherwise hold the
// page for as long as it works: every so often it gives the browser a task
// of its own, in which it takes clicks and paints.

// How long the page may work between two chances for the browser to take a
// click.
export const fatia_ms = 40;

// The pause: the rest of the work goes on in a task of its own.
export const respira = () => new Promise((pronto) => setTimeout(pronto, 0));

// The pause until the next frame is painted: a task posted from the frame
// callback runs once that frame is drawn.  A tab that paints no frames (one
// out of sight) goes on after a while all the same.
export const respira_apos_quadro = () => new Promise((pronto) => {
  requestAnimationFrame(() => respira().then(pronto));
  setTimeout(pronto, 100);
});

// For work done in many small steps: awaited at each step, it lets the
// browser breathe once `fatia_ms` has gone by since it last did, and
// resolves to whether it did.
export function cria_respiro() {
  let desde = performance.now();
  return async () => {
    if (performance.now() - desde <= fatia_ms) return false;
    await respira();
    desde = performance.now();
    return true;
  };
}
