// The listings of Percursos, read off what the program printed for `m`:
// under each heading ("Pre-order", ...) one line of values.  Nothing here
// walks a tree: the order is the engine's, and so is where each value
// stands in its output, for the console to show the listing under way.

// The listings `m` writes, in the order it writes them: the key of each,
// its heading in the program's output, the name the questions use.
export const percursos = [
  ['pre', 'Pre-order', 'pré-ordem'],
  ['em', 'In-order', 'in-order'],
  ['pos', 'Post-order', 'pós-ordem'],
];
export const nome_do_percurso = (chave) => percursos.find(([c]) => c === chave)[2];

// { pre, em, pos }: each { valores (as text, in the order printed), fins
// (the offset in `texto` just past each value) }, from `texto`, the output
// of `m`.  Throws when a heading is missing: the program always writes
// the three.
export function le_percursos(texto) {
  const listas = {};
  for (const [chave, cabecalho] of percursos) {
    const achado = new RegExp(`(^|\\n)${cabecalho}\\r?\\n([^\\n]*)`).exec(texto);
    if (!achado) throw new Error(`sem “${cabecalho}” na saída de m`);
    const inicio = achado.index + achado[0].length - achado[2].length;
    const valores = [];
    const fins = [];
    for (const v of achado[2].matchAll(/-?[0-9]+/g)) {
      valores.push(v[0]);
      fins.push(inicio + v.index + v[0].length);
    }
    listas[chave] = { valores, fins };
  }
  return listas;
}

// `listas` below: each listing as one text, its values joined by single
// spaces, by key.

// The other listing that `resposta` is, when the question asked for
// `pedida`: its key, or null.
export function percurso_igual(listas, pedida, resposta) {
  return percursos.map(([c]) => c).find((c) => c !== pedida && listas[c] === resposta) ?? null;
}

// The other listing whose first `escritos` values are those of `pedida`'s
// and whose next is `resposta`: the learner followed it instead.  Its
// key, or null.
export function percurso_seguido(listas, pedida, escritos, resposta) {
  const de = (c) => listas[c].split(' ');
  const antes = de(pedida).slice(0, escritos).join(' ');
  return percursos.map(([c]) => c).find((c) => c !== pedida && de(c).slice(0, escritos).join(' ') === antes &&
    de(c)[escritos] === resposta) ?? null;
}
