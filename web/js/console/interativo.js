// Typed use: the console behaves like the terminal program.  A line typed in
// Entrada is echoed after the prompt and goes to the engine; ↑ and ↓ bring
// back the lines typed before.

import { cria_respiro, fatia_ms, vazio } from '../nucleo/sessoes.js';

const codifica = new TextEncoder();

export function cria_interativo({ sessoes, tela, formulario, entrada, aviso }) {
  let linhas = [];        // bytes typed and not yet read
  let ao_digitar = null;  // the read waiting for a line
  const historico = [];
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
    if (linhas.length > 0) {
      await respiro();
      return atual.abandonada ? vazio : serve();
    }
    sessoes.muda_estado('aguardando');
    tela.atualiza();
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
    ao_digitar = null;
    entrada.disabled = false;
    sessoes.muda_estado('executando');
    await sessoes.nova_sessao({ modo: 'interativo', fonte, ao_encerrar });
  }

  formulario.addEventListener('submit', (evento) => {
    evento.preventDefault();
    const sessao = sessoes.atual();
    if (entrada.disabled || !sessao || sessao.modo !== 'interativo' || sessao.encerrada) return;
    const linha = entrada.value;
    entrada.value = '';
    if (linha !== '' && historico[historico.length - 1] !== linha) historico.push(linha);
    pos_historico = historico.length;
    tela.escreve(linha + '\n', true);
    linhas.push(codifica.encode(linha + '\n'));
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

  return { inicia };
}
