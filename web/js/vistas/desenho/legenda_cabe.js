// The lesson's caption keeps a box of fixed height above the drawing (the
// style sheet reserves three lines), so that a caption appearing, changing
// or growing never moves the drawing.  A caption longer than its box is set
// in smaller type until it fits, never clipped: the style sheet reads the
// factor from `--encolhe`.

// The least factor: below it a caption is as clipped as it is unreadable.
const menor_fator = 0.5;

// The largest factor in [menor_fator, 1] at which `cabe(fator)` holds, to
// within 1/64, given that it holds at the smallest one if at any.
export function acha_maior_fator(cabe) {
  if (cabe(1)) return 1;
  let baixo = menor_fator;
  let alto = 1;
  while (alto - baixo > 1 / 64) {
    const meio = (baixo + alto) / 2;
    if (cabe(meio)) baixo = meio;
    else alto = meio;
  }
  return baixo;
}

// Sets the type's factor of `elemento` (the caption) whenever its width
// changes; returns `ajusta()`, which its view calls once it has written a
// new text or shown or hidden it.
export function ajusta_legenda_ao_espaco(elemento) {
  let largura = -1;
  const ajusta = () => {
    if (elemento.hidden || elemento.textContent === '') {
      elemento.style.removeProperty('--encolhe');
      return;
    }
    const cabe = (fator) => {
      elemento.style.setProperty('--encolhe', String(fator));
      return elemento.scrollHeight <= elemento.clientHeight + 1;
    };
    const fator = acha_maior_fator(cabe);
    elemento.style.setProperty('--encolhe', String(fator));
  };
  // A new width (a window resized, the presentation mode, a zoom) wraps the
  // text anew; the height is the style sheet's, so this never loops.
  new ResizeObserver(([medida]) => {
    if (medida.contentRect.width === largura) return;
    largura = medida.contentRect.width;
    ajusta();
  }).observe(elemento);
  return ajusta;
}
