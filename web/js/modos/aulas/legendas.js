// Captions in a lesson.  A line that starts with "#" is a caption: the page
// shows it when stepping reaches it, and the engine never reads it.  The
// engine gets the lesson with every caption line taken out, each with its
// line end if it has one, which is what `grep -v '^#' aula.txt | avl` gives
// the console program.  Only LF ends a line, as for grep.

const cerquilha = 0x23;
const quebra = 0x0a;
const decodifica = new TextDecoder();

// Splits a lesson's bytes.  Returns
//   limpos:   what the engine reads (the very same array when there is no
//             caption, so that such a lesson runs exactly as before);
//   legendas: [{ pos, texto }] in order, `pos` being where in `limpos` the
//             caption's lines were (consecutive lines make one caption);
//   origem(p): where position `p` of `limpos` lies in the lesson, past the
//             captions taken out just there.
export function separa_legendas(bytes) {
  const legendas = [];
  const cortes = []; // { pos, soma }: from `pos` of `limpos` on, `soma` bytes were taken out before
  const partes = [];
  let copiado = 0;   // bytes of the lesson already in `partes` or skipped
  let tamanho = 0;   // bytes in `partes`
  let soma = 0;

  // Only the starts of lines that begin with "#" matter: found by indexOf,
  // so that a long lesson with no caption costs one pass of native code.
  let i = bytes[0] === cerquilha ? 0 : acha_inicio(bytes, 0);
  while (i >= 0) {
    partes.push(bytes.subarray(copiado, i));
    tamanho += i - copiado;
    // The block of consecutive caption lines from `i`.
    const linhas = [];
    let fim = i;
    while (fim < bytes.length && bytes[fim] === cerquilha) {
      let q = bytes.indexOf(quebra, fim);
      if (q < 0) q = bytes.length;
      linhas.push(decodifica.decode(bytes.subarray(fim + 1, q)).replace(/^ /, '').replace(/\r$/, ''));
      fim = Math.min(q + 1, bytes.length);
    }
    soma += fim - i;
    copiado = fim;
    cortes.push({ pos: tamanho, soma });
    legendas.push({ pos: tamanho, texto: junta_paragrafos(linhas) });
    i = fim < bytes.length ? acha_inicio(bytes, fim - 1) : -1;
  }
  if (legendas.length === 0) return { limpos: bytes, legendas, origem: (p) => p };

  partes.push(bytes.subarray(copiado));
  tamanho += bytes.length - copiado;
  const limpos = new Uint8Array(tamanho);
  let pos = 0;
  for (const p of partes) {
    limpos.set(p, pos);
    pos += p.length;
  }
  const origem = (p) => {
    // The last cut at or before `p`.
    let baixo = 0;
    let alto = cortes.length - 1;
    let achado = -1;
    while (baixo <= alto) {
      const meio = (baixo + alto) >> 1;
      if (cortes[meio].pos <= p) {
        achado = meio;
        baixo = meio + 1;
      } else {
        alto = meio - 1;
      }
    }
    return p + (achado < 0 ? 0 : cortes[achado].soma);
  };
  return { limpos, legendas, origem };
}

// A caption's lines as the text shown: consecutive lines flow as one
// paragraph, since the file's line breaks fall where the author's editor
// put them, not where a projector's line ends; a line with only "#" starts
// a new paragraph.
function junta_paragrafos(linhas) {
  const paragrafos = [[]];
  for (const linha of linhas) {
    const limpa = linha.trim();
    if (limpa === '') paragrafos.push([]);
    else paragrafos[paragrafos.length - 1].push(limpa);
  }
  return paragrafos.map((p) => p.join(' ')).filter((p) => p !== '').join('\n');
}

// The start of the next line after `de` that begins with "#", or -1.
function acha_inicio(bytes, de) {
  let i = bytes.indexOf(cerquilha, de + 1);
  while (i >= 0 && bytes[i - 1] !== quebra) i = bytes.indexOf(cerquilha, i + 1);
  return i;
}

// The caption that stepping has reached when the engine's next command
// starts at `proxima` (in `limpos`): the last one placed at or before it.
export function legenda_em(legendas, proxima) {
  let achada = null;
  for (const l of legendas) {
    if (l.pos > proxima) break;
    achada = l;
  }
  return achada;
}
