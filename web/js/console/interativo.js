// Typed use: the console behaves like the terminal program.  A line typed in
// Entrada is echoed after the prompt and goes to the engine; ↑ and ↓ bring
// back the lines typed before.  During a lesson, a line typed starts a
// detour: a typed session from the lesson's tree as it stands (`ao_desviar`
// asks the lessons for it).

import { cria_respiro, fatia_ms, vazio } from '../nucleo/sessoes.js';
import { refaz_janela } from '../nucleo/traco.js';
import { maximo_desenhado } from '../desenho/desenho.js';

const codifica = new TextEncoder();

export function cria_interativo({ sessoes, cursor, formulario, entrada, aviso, ao_desviar = () => {} }) {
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
    if (atual.depois_do_prefixo) {
      // A detour's lesson is replayed: from here on the session is seen.
      const segue = atual.depois_do_prefixo;
      atual.depois_do_prefixo = null;
      atual.silencioso = false;
      sessoes.mostra_arvore_agora(atual);
      segue();
      if (linhas.length > 0) return serve();
    }
    sessoes.muda_estado('aguardando');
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
    const atual = await sessoes.nova_sessao({
      modo: 'interativo',
      fonte,
      ao_encerrar,
      traco: true,
      // What the engine read is the lines typed, each with its line end.
      refaz: (k, s) => refaz_janela(s.traco, codifica.encode(s.linhas.map((l) => `${l}\n`).join('')), k, maximo_desenhado),
    });
    // The lines typed, as they were: what a link or a reload types again.
    atual.linhas = [];
    atual.tamanho_linhas = 0;
    return atual;
  }

  // The line goes to the engine, echoed after what the console shows.
  function digita(atual, linha) {
    atual.linhas.push(linha);
    atual.tamanho_linhas += linha.length + 1;
    atual.traco.eco(linha + '\n');
    cursor.eco();
    linhas.push(codifica.encode(linha + '\n'));
    if (ao_digitar) ao_digitar();
  }

  formulario.addEventListener('submit', (evento) => {
    evento.preventDefault();
    const sessao = sessoes.atual();
    if (entrada.disabled || !sessao) return;
    // A lesson is traced to its end at once: a line typed there is a detour.
    if (!(sessao.modo === 'interativo' && !sessao.encerrada) && sessao.modo !== 'passos') return;
    const linha = entrada.value;
    entrada.value = '';
    if (linha !== '' && historico[historico.length - 1] !== linha) historico.push(linha);
    pos_historico = historico.length;
    if (sessao.modo === 'passos') ao_desviar(linha);
    else digita(sessao, linha);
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

  // A detour: a fresh typed session fed `prefixo` (the lesson up to where it
  // stands, as `linhas_prefixo` for a link) unseen, then `linha` typed.
  async function desvia(prefixo, linhas_prefixo, linha) {
    const atual = await inicia();
    if (sessoes.atual() !== atual) return atual;
    atual.linhas.push(...linhas_prefixo);
    atual.tamanho_linhas = prefixo.length;
    atual.desvio = true;
    if (prefixo.length === 0) {
      if (linha !== null) digita(atual, linha);
      return atual;
    }
    atual.silencioso = true;
    linhas.push(prefixo);
    atual.depois_do_prefixo = () => {
      if (linha !== null) digita(atual, linha);
    };
    if (ao_digitar) ao_digitar();
    return atual;
  }

  return { inicia, desvia };
}
