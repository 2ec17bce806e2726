// Which line of a lesson its view marks, and how, at a position of the
// cursor.  A command lies where its letter is: the bytes the engine drops
// before a letter (the ".9" left of `i 7.9`, a word that is no command)
// belong to the next command's input span, but they are not that command,
// and a value may come on the line after its letter.  So the letter is found
// from the span the engine gives: it is the last byte of the span equal to
// the command's letter, since after the letter the engine reads only
// blanks, a sign and digits.
//
// While command k's steps are shown, its own line is marked, as the one
// under way; once it is done, the next command's line, as the next.  After
// the last command, the end of the lesson.
//
// Nothing here touches the page: it is tested in Node.

const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// Where, in `lidos` (the bytes the engine read), the letter of the command
// traced as `e` lies; for the opening, which has none, the first byte of its
// span that is not blank.
export function acha_letra(lidos, e) {
  const [inicio, fim] = e.entrada;
  if (e.letra > 0) {
    const i = lidos.subarray(inicio, fim).lastIndexOf(e.letra);
    if (i >= 0) return inicio + i;
  }
  return pula_espacos(lidos, inicio);
}

function pula_espacos(lidos, pos) {
  while (pos < lidos.length && eh_espaco(lidos[pos])) pos++;
  return pos;
}

// The mark at position (k, settled or not) of `traco` (traco.js: entrada(k),
// tamanho, acabou) over the lesson's bytes `lidos`: { pos, tipo }, `tipo`
// being 'em_curso' (command k, its steps being shown), 'proximo' (the
// command after k) or 'fim' (none comes); `pos` is the byte, in `lidos`, of
// the command's letter, or for 'fim' the first byte not blank after what
// the engine read, where the lines shown end.  Null when the trace has no
// position k.
export function acha_marca(lidos, traco, k, assentado) {
  const e = traco.entrada(k);
  if (!e) return null;
  if (!assentado) return { pos: acha_letra(lidos, e), tipo: 'em_curso' };
  const seguinte = traco.entrada(k + 1);
  if (seguinte) return { pos: acha_letra(lidos, seguinte), tipo: 'proximo' };
  // Past the trace's end, or not yet traced: the next byte that is not
  // blank is where the next command would start.
  const pos = pula_espacos(lidos, e.entrada[1]);
  return traco.acabou || pos >= lidos.length ? { pos, tipo: 'fim' } : { pos, tipo: 'proximo' };
}
