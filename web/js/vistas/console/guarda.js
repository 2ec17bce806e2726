// What the console keeps of its text, and where it cuts that text into the
// pieces its blocks are made of.  The console (console.js) follows these
// rules; they touch no page, so that they are tested in Node, with the text
// given in any pieces.
//
// The console keeps exactly the last `limite_console` characters: what it
// shows then never depends on how the output happened to arrive.

export const limite_console = 16 * 1024 * 1024;
export const tamanho_bloco = 32 * 1024;

// Where `texto`, the open line and what came after it, is cut into pieces
// to seal, as the ends of the pieces in order; what follows the last end is
// the open line again.
export function corta_em_pecas(texto, tamanho = tamanho_bloco) {
  const fins = [];
  const fim = texto.lastIndexOf('\n') + 1;
  let i = 0;
  while (i < fim) {
    // Each piece ends at a line end, so that a block holds whole lines; a
    // line longer than a block is cut into blocks, so that the browser lays
    // out only the part on screen.  Long lines wrap anyway: the cut only
    // moves one wrap.
    // Looked for within the piece only: searched from its end, a line of
    // megabytes (a long typed line echoed) would be read back to its start
    // for every piece.
    const limite = Math.min(fim, i + tamanho);
    const quebra = texto.slice(i, limite).lastIndexOf('\n');
    const corte = quebra >= 0 ? i + quebra + 1 : limite;
    fins.push(corte);
    i = corte;
  }
  // The open line is cut too, so that it never grows past a block: a line
  // with no end for megabytes (an insertion into an empty tree and a
  // removal of a leaf print none) would otherwise be laid out whole at
  // every update.  A cut falls just after a prompt when one is near, so
  // that a lit stretch rarely straddles two blocks.
  while (texto.length - i > tamanho) {
    const ate = i + tamanho;
    const metade = i + tamanho / 2;
    // Looked for in the block's second half only, never further back.
    const prompt = texto.slice(metade, ate).lastIndexOf(': ');
    const corte = prompt >= 0 ? metade + prompt + 2 : ate;
    fins.push(corte);
    i = corte;
  }
  return fins;
}

// What the front of the text loses so that no more than `limite` of its
// `total` characters stay, the text lying in blocks of `tamanhos` (oldest
// first) and then the open line: `blocos` whole blocks, then `parte`
// characters of the next block, or of the open line when none is left.
export function plano_de_corte(tamanhos, total, limite = limite_console) {
  let sobra = total - limite;
  let blocos = 0;
  if (sobra <= 0) return { blocos, parte: 0 };
  while (blocos < tamanhos.length && tamanhos[blocos] <= sobra) sobra -= tamanhos[blocos++];
  return { blocos, parte: sobra };
}
