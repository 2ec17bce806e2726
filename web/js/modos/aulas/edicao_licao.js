// Where a lesson being stepped stands once Roteiro is edited under it.
//
// Nothing here touches the page: it is tested in Node.

// The position a lesson keeps once its text becomes `texto`: the latest
// command, up to the one it stood at, whose engine read only bytes that did
// not change; the step within it only if it is that same one.  The lesson:
//   original   its bytes as given;
//   bytes      what the engine read of them (captions taken out, legendas.js);
//   origem(i)  where byte i of `bytes` lies in `original`;
//   traco      its trace, whose entry c says up to where command c read;
//   na_edicao  { k, j } where it stood when the edit began, j null once
//              command k was shown whole.
export function passo_mantido({ original: antigo, bytes, origem, traco, na_edicao }, texto) {
  const { k, j } = na_edicao;
  let igual = 0;
  const ate = Math.min(antigo.length, texto.length);
  while (igual < ate && antigo[igual] === texto[igual]) igual++;
  if (igual === antigo.length && igual === texto.length) return { k, j };
  for (let c = k; c > 0; c--) {
    const e = traco?.entrada(c);
    if (!e) continue;
    // The engine looked at the byte that ends the command's line (or at
    // the end of the input): its place in the lesson as given, before
    // any caption that follows it.
    const lido = e.entrada[1];
    const limite = lido < bytes.length ? origem(lido) + 1 : antigo.length + 1;
    if (limite <= igual) return { k: c, j: c === k ? j : null };
  }
  return { k: 0, j: null };
}

// Where the lesson stands as an edit begins, as `passo_mantido` takes it
// (`na_edicao`): the position it is going to (`alvo`, whose step 'fim' is the
// command done), or else the cursor's; { k, j }, j null once command k is
// shown whole.
export function posicao_na_edicao(alvo, cursor) {
  if (alvo) return { k: alvo.k, j: alvo.j === 'fim' ? null : alvo.j };
  return { k: cursor.k, j: cursor.assentado ? null : cursor.j };
}
