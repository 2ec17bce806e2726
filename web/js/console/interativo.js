// Typed use: the console behaves like the terminal program.  A line typed in
// Entrada is echoed after the prompt and goes to the engine; ↑ and ↓ bring
// back the lines typed before.

import { cria_respiro, fatia_ms, vazio } from '../nucleo/sessoes.js';

const codifica = new TextEncoder();

export function cria_interativo({ sessoes, tela, formulario, entrada, aviso }) {
  let linhas = [];        // bytes typed and not yet read
  let ao_digitar = null;  // the read waiting for a line
  const historico = [];
  // The lines of a session replayed from a link: each is typed once the
  // program waits for it, with no turn of the page between, and `repetida`
  // is told of each.
  let a_repetir = [];
  let bytes_repetidos = vazio; // the same lines encoded at once, each ending in \n
  let proxima_repetida = 0;
  let byte_repetido = 0;
  let repetida = null;
  let pos_historico = 0;
  // Each typed line goes to the engine in pieces, the engine telling where
  // each command ends, so the drawing gets each command's steps apart however
  // many a piece holds.  A piece grows while the engine gets through it at
  // once and shrinks when it takes long (each command is drawn, and a view
  // of a deep tree prints megabytes), and the browser gets its turn every
  // `fatia_ms`, so that a long line never holds the page.
  let pedaco = 64;
  let ultima = 0;
  const respiro = cria_respiro();
  async function fonte(tamanho, atual) {
    // How long the engine took over the last piece.
    const trabalho = performance.now() - ultima;
    if (trabalho > fatia_ms / 4) pedaco = Math.max(1, pedaco >> 2);
    else if (trabalho < 2) pedaco = Math.min(tamanho, 16 * 1024, pedaco << 1);
    const serve = () => {
      const bytes = linhas[0];
      const n = Math.min(pedaco, bytes.length);
      if (bytes.length <= n) linhas.shift();
      else linhas[0] = bytes.subarray(n);
      ultima = performance.now();
      return bytes.subarray(0, n);
    };
    if (linhas.length === 0 && proxima_repetida < a_repetir.length) {
      await respiro();
      if (atual.abandonada) return vazio;
      repete_uma();
    }
    if (linhas.length > 0) {
      await respiro();
      return atual.abandonada ? vazio : serve();
    }
    sessoes.muda_estado('aguardando');
    // A session replayed from a link is shown once, when the replay ends,
    // not at every line.
    if (!atual.silencioso) tela.atualiza();
    const principal = document.getElementById('principal');
    if (principal.dataset.msInicio === undefined) principal.dataset.msInicio = performance.now().toFixed(1);
    return new Promise((pronto) => {
      ao_digitar = () => {
        ao_digitar = null;
        ultima = performance.now();
        sessoes.muda_estado('executando');
        pronto(atual.abandonada ? vazio : serve());
      };
    });
  }

  const ao_encerrar = () => {
    entrada.disabled = true;
    aviso.textContent = 'Sessão encerrada. Pressione Reiniciar para começar uma nova.';
  };

  async function inicia() {
    linhas = [];
    a_repetir = [];
    bytes_repetidos = vazio;
    proxima_repetida = 0;
    byte_repetido = 0;
    repetida = null;
    ao_digitar = null;
    entrada.disabled = false;
    sessoes.muda_estado('executando');
    await sessoes.nova_sessao({ modo: 'interativo', fonte, ao_encerrar });
  }

  // A typed line: echoed after the prompt, kept in the history, and queued
  // for the engine.
  function envia(linha, bytes = codifica.encode(linha + '\n')) {
    if (linha !== '' && historico[historico.length - 1] !== linha) historico.push(linha);
    pos_historico = historico.length;
    tela.escreve(linha + '\n', true);
    linhas.push(bytes);
  }

  function repete_uma() {
    const linha = a_repetir[proxima_repetida++];
    const fim = bytes_repetidos.indexOf(0x0a, byte_repetido) + 1;
    const bytes = bytes_repetidos.subarray(byte_repetido, fim);
    byte_repetido = fim;
    if (proxima_repetida === a_repetir.length) {
      a_repetir = [];
      bytes_repetidos = vazio;
      proxima_repetida = 0;
      byte_repetido = 0;
    }
    envia(linha, bytes);
    repetida?.(linha);
  }

  // Types `lista` again into the session just started, a line each time
  // the program waits, as a person would have; `ao_repetir(linha)` is told
  // of each line typed.  Lines after the session's end are never typed.
  function repete(lista, ao_repetir) {
    a_repetir = lista;
    // One encoding for all: a TextEncoder call per line costs more than
    // the engine's work on it.
    bytes_repetidos = codifica.encode(lista.map((l) => `${l}\n`).join(''));
    proxima_repetida = 0;
    byte_repetido = 0;
    repetida = ao_repetir;
    if (ao_digitar && lista.length > 0) {
      repete_uma();
      ao_digitar();
    }
  }

  formulario.addEventListener('submit', (evento) => {
    evento.preventDefault();
    const sessao = sessoes.atual();
    if (entrada.disabled || !sessao || sessao.modo !== 'interativo' || sessao.encerrada) return;
    const linha = entrada.value;
    entrada.value = '';
    envia(linha);
    if (ao_digitar) ao_digitar();
  });

  entrada.addEventListener('keydown', (evento) => {
    if (evento.key !== 'ArrowUp' && evento.key !== 'ArrowDown') return;
    if (historico.length === 0) return;
    evento.preventDefault();
    pos_historico += evento.key === 'ArrowUp' ? -1 : 1;
    pos_historico = Math.max(0, Math.min(historico.length, pos_historico));
    entrada.value = historico[pos_historico] ?? '';
    entrada.setSelectionRange(entrada.value.length, entrada.value.length);
  });

  return { inicia, repete };
}
