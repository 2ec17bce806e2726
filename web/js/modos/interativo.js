// Typed use: the console behaves like the terminal program.  A line typed in
// Entrada is echoed after the prompt and goes to the engine; ↑ and ↓ bring
// back the lines typed before.  During a lesson, a line typed starts a
// detour: a typed session from the lesson's tree as it stands (`ao_desviar`
// asks the lessons for it).

import { cria_respiro, fatia_ms } from '../motor/respiro.js';
import { vazio } from '../motor/sessoes.js';
import { refaz_janela } from '../motor/traco.js';
import { maximo_desenhado } from '../vistas/desenho/desenho.js';

const codifica = new TextEncoder();

export function cria_interativo({ sessoes, cursor, loja, formulario, entrada, aviso, ao_desviar = () => {} }) {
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
    if (linhas.length === 0 && a_repetir !== null) {
      await respiro();
      if (atual.abandonada) return vazio;
      repete_uma(atual);
    }
    if (linhas.length > 0) {
      await respiro();
      return atual.abandonada ? vazio : serve();
    }
    if (atual.depois_do_prefixo) {
      // A detour's lesson is replayed: from here on the session is seen.
      const segue = atual.depois_do_prefixo;
      atual.depois_do_prefixo = null;
      sessoes.silencia(atual, false);
      atual.traco.define_leve(false, atual.motor, maximo_desenhado);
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
    a_repetir = null;
    ao_digitar = null;
    entrada.disabled = false;
    sessoes.muda_estado('executando');
    const atual = await sessoes.nova_sessao({
      modo: 'interativo',
      fonte,
      ao_encerrar,
      traco: true,
      // What the engine read is the lines typed, each with its line end.
      refaz: (k, s) => refaz_janela(s.traco, bytes_das_linhas(s), k, maximo_desenhado),
    });
    // The lines typed, as they were: what a link or a reload types again.
    atual.linhas = [];
    atual.tamanho_linhas = 0;
    return atual;
  }

  // The lines typed in `atual`, each with its line end, as bytes.  A window
  // is brought back again and again while a long line runs past what the
  // trace keeps: only the lines typed since the last call are encoded, and
  // the bytes are joined again only when some were.
  function bytes_das_linhas(atual) {
    const c = (atual.codificadas ??= { linhas: 0, partes: [], bytes: new Uint8Array(0) });
    if (c.linhas === atual.linhas.length) return c.bytes;
    c.partes.push(codifica.encode(atual.linhas.slice(c.linhas).map((l) => `${l}\n`).join('')));
    c.linhas = atual.linhas.length;
    const juntos = new Uint8Array(c.partes.reduce((soma, p) => soma + p.length, 0));
    let pos = 0;
    for (const p of c.partes) {
      juntos.set(p, pos);
      pos += p.length;
    }
    c.partes = [juntos];
    c.bytes = juntos;
    return juntos;
  }

  // The line goes to the engine, echoed after what the console shows.
  function anota(atual, linha, bytes = codifica.encode(linha + '\n')) {
    atual.linhas.push(linha);
    atual.tamanho_linhas += linha.length + 1;
    atual.traco.eco(linha + '\n');
    cursor.eco();
    linhas.push(bytes);
  }

  function digita(atual, linha) {
    // Busy from the line on: its echo goes to the console over the frames
    // that follow, however long it is, instead of all at once.
    sessoes.muda_estado('executando');
    anota(atual, linha);
    if (ao_digitar) ao_digitar();
  }

  // The lines of a session rebuilt from a link or the tab: each is typed
  // once the engine waits for it, as it was, with no turn of the page and
  // no form between; they are encoded all at once, since an encoder call
  // per line costs more than the engine's work on it.
  let a_repetir = null; // { lista, bytes, i, pos }

  function repete_uma(atual) {
    const r = a_repetir;
    const linha = r.lista[r.i++];
    const fim = r.bytes.indexOf(0x0a, r.pos) + 1;
    const bytes = r.bytes.subarray(r.pos, fim);
    r.pos = fim;
    if (r.i === r.lista.length) {
      a_repetir = null;
      // The last line's commands are the ones shown once the session is
      // back: they are traced whole, from the tree as it stands.
      atual.traco.define_leve(false, atual.motor, maximo_desenhado);
    }
    if (linha !== '' && historico[historico.length - 1] !== linha) historico.push(linha);
    anota(atual, linha, bytes);
  }

  // Types `lista` again into `atual`, a typed session just started.  Lines
  // after the session's end are never typed.
  function repete(atual, lista) {
    if (lista.length === 0) return;
    a_repetir = { lista, bytes: codifica.encode(lista.map((l) => `${l}\n`).join('')), i: 0, pos: 0 };
    if (ao_digitar) {
      repete_uma(atual);
      ao_digitar();
    }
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
    loja.despacha({ tipo: 'desvio_aberto', numero: atual.numero });
    if (prefixo.length === 0) {
      if (linha !== null) digita(atual, linha);
      return atual;
    }
    sessoes.silencia(atual, true);
    atual.traco.define_leve(true);
    linhas.push(prefixo);
    atual.depois_do_prefixo = () => {
      if (linha !== null) digita(atual, linha);
    };
    if (ao_digitar) ao_digitar();
    return atual;
  }

  return { inicia, desvia, repete };
}
