// What a detour from a lesson starts from: the lesson's commands already
// run at the position left, as bytes for the engine and as the lines the
// typed session says it has had.
//
// Nothing here touches the page: it is tested in Node.

const decodifica = new TextDecoder();

// `bytes` is what the engine reads of the lesson; `posicao` the cursor's
// { k, assentado }; `fim_lido(k)` where command k's input ends in `bytes`
// (its trace's entry).  Gives { prefixo, linhas }: the bytes of the commands
// run, each line ended, and those lines.  A command half shown counts as
// not yet run.
export function monta_prefixo_desvio(bytes, posicao, fim_lido) {
  const k = posicao.assentado ? posicao.k : posicao.k - 1;
  if (k <= 0) return { prefixo: new Uint8Array(0), linhas: [] };
  const ate = fim_lido(k);
  const prefixo = new Uint8Array(ate + 1);
  prefixo.set(bytes.subarray(0, ate));
  prefixo[ate] = 0x0a;
  return { prefixo, linhas: decodifica.decode(prefixo.subarray(0, ate)).split('\n') };
}
