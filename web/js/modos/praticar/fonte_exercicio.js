// The input of the page's session that runs an exercise: the lesson at
// once, then the operation, held back until the questions let it go, so
// that the console shows the operation's output only as far as the step
// on screen.  Pure: bytes in, bytes out, so that Node can test the order.

const vazio = new Uint8Array(0);

// `licao` and `operacao`: the bytes of each; `escritos(sessao)`: how much
// output the session has written so far.  Returns { fonte (the session's input),
// licao_feita (resolves once the lesson has all been read), solta (lets
// the operation go), base() (where the console stood when the operation
// began, in the session's output) }.
export function cria_fonte_exercicio(licao, operacao, escritos) {
  let resta = licao;
  let na_licao = true;
  let base = 0;
  let pronta;
  const licao_feita = new Promise((r) => { pronta = r; });
  let solta;
  const operacao_solta = new Promise((r) => { solta = r; });
  const fonte = async (tamanho, sessao) => {
    if (sessao.abandonada) return vazio;
    if (resta.length === 0 && na_licao) {
      na_licao = false;
      base = escritos(sessao);
      pronta();
      await operacao_solta;
      if (sessao.abandonada) return vazio;
      resta = operacao;
    }
    const n = Math.min(tamanho, resta.length);
    const pedaco = resta.subarray(0, n);
    resta = resta.subarray(n);
    return pedaco;
  };
  return { fonte, licao_feita, solta, base: () => base };
}
