// The width of a factor label, measured once per text in the page's own
// font, on an unseen label inside the drawing.

export function cria_regua(svg) {
  const regua = svg.append('g').attr('aria-hidden', 'true').style('visibility', 'hidden');
  const regua_texto = regua.append('text').attr('class', 'fb').node();
  const larguras = new Map(); // label text -> its width
  // The width of `texto`, drawn as the label of a node whose factor is out
  // of range (`fora`) or not.
  return (texto, fora) => {
    const chave = `${fora ? 'fora' : ''}|${texto}`;
    let w = larguras.get(chave);
    if (w === undefined) {
      regua.attr('class', `no ${fora ? 'fb-fora' : ''}`);
      regua_texto.textContent = texto;
      w = regua_texto.getComputedTextLength();
      // Not laid out (the drawing hidden): a generous guess, not kept.
      if (!(w > 0)) return texto.length * 9;
      larguras.set(chave, w);
    }
    return w;
  };
}
