// The sessions on screen.  Every session runs the real engine (motor.js) in
// a fresh instance; the modes (typed use, lessons) only decide what it reads
// and what happens when it ends.  A typed session or a lesson is kept as a
// trace of the engine's records (traco.js), and the cursor (cursor.js)
// shows one moment of it on the console and the drawing.  A script run
// whole (Executar) is traced too, as one position for all of it, heard of
// only at its end: the console and the drawing are drawn from it then.

import { abre_sessao } from './motor.js';
import { cria_respiro, fatia_ms, respira_apos_quadro } from './respiro.js';
import { cria_traco } from './traco.js';
import { maximo_desenhado } from '../vistas/desenho/desenho.js';

export const vazio = new Uint8Array(0);

// Hands out `bytes` up to `ate` at full speed, in pieces that start small
// and grow while the engine gets through them at once, and shrink when the
// work per byte is heavy (a lesson traced with its trees); and lets the
// browser breathe every `fatia_ms`.
// `atual.abandonada` stops it.
export function fonte_corrida(bytes, ate = bytes.length, maior_pedaco = 1 << 16) {
  let pos = 0;
  let pedaco = Math.min(maior_pedaco, 256);
  let ultima = performance.now();
  const respiro = cria_respiro();
  return async (tamanho, atual) => {
    const agora = performance.now();
    if (agora - ultima > fatia_ms / 4) pedaco = Math.max(1, pedaco >> 2);
    else if (agora - ultima < 1) pedaco = Math.min(maior_pedaco, pedaco << 1);
    if ((await respiro()) && atual.abandonada) return vazio;
    let n = Math.min(tamanho, pedaco, ate - pos);
    ultima = performance.now();
    if (n <= 0) return vazio;
    // A view is the one command whose work its own bytes do not bound (a
    // deep chain shown sideways prints megabytes): a piece ends after the
    // first view letter, so that the engine comes back to read, and the page
    // can breathe, after each view.
    const vista = bytes.subarray(pos, pos + n).findIndex((b) => b === 0x6d || b === 0x4d);
    if (vista >= 0) n = vista + 1;
    pos += n;
    return bytes.subarray(pos - n, pos);
  };
}

export function cria_sessoes({ principal, tela, reprodutor, cursor, aviso, aviso_corte, loja }) {
  let sessao = null;       // the session on screen
  let pedidos = 0;
  let numeros = 0;         // each session made, as the page's state names it
  const ouvintes = [];     // told of every session asked for and opened
  const avisa = (evento, modo) => {
    for (const ouvinte of ouvintes) ouvinte(evento, modo);
  };

  // The engine's state goes into the page's, with the moment on screen as
  // it stands (estado.js draws data-estado from both).
  const muda_estado = (estado) => {
    loja.despacha({ tipo: 'motor_mudou', motor: estado, cursor: cursor.momento() });
  };

  // Whether session `atual` is being rebuilt unseen: the page's state says,
  // for the session on screen.
  const silencioso = (atual) => {
    const s = loja.estado().sessao;
    return s !== null && s.numero === atual.numero && s.silencioso;
  };

  // Shows the trace's end at once.
  function mostra_arvore_agora(atual) {
    cursor.mostra_fim();
  }

  // A session shown at its end only, once its trace is over: the trace
  // gets its one position, and the cursor, kept off it while it ran, shows
  // it (its first position is its end).  A session that failed shows its
  // output, and no tree.
  function mostra_no_fim(atual, falhou = false) {
    if (!atual.visto_no_fim) return;
    atual.traco.poe_inteira(falhou ? null : atual.motor, maximo_desenhado);
    cursor.liga(atual.traco, { licao: true, conduzido: true, sem_passos: true });
  }

  function encerra(atual) {
    atual.encerrada = true;
    if (atual.abandonada) {
      atual.traco?.encerra();
      return;
    }
    // Figures for the benchmark: the engine's time, then the time until its
    // output is on screen.
    if (atual.t0 !== undefined) {
      principal.dataset.msMotor = (performance.now() - atual.t0).toFixed(1);
      // A task posted from the frame callback runs once that frame is painted.
      requestAnimationFrame(() => {
        const canal = new MessageChannel();
        canal.port1.onmessage = () => {
          principal.dataset.msTela = (performance.now() - atual.t0).toFixed(1);
        };
        canal.port2.postMessage(null);
      });
    }
    atual.traco?.encerra();
    mostra_no_fim(atual);
    tela.atualiza();
    muda_estado('encerrada');
    atual.ao_encerrar?.(atual);
  }

  // While one command's output is written in many pieces (a view of a deep
  // tree), the page says so, and keeps it in `data-trabalho`.
  const texto_trabalho_longo = 'Escrevendo uma saída longa… (Reiniciar interrompe)';
  function mostra_trabalho_longo(atual, ativo) {
    if (atual.abandonada || silencioso(atual)) return;
    if (ativo) {
      principal.dataset.trabalho = 'longo';
      aviso.textContent = texto_trabalho_longo;
      return;
    }
    delete principal.dataset.trabalho;
    if (aviso.textContent === texto_trabalho_longo) aviso.textContent = '';
  }

  function falha(atual, erro) {
    atual.encerrada = true;
    atual.traco?.encerra();
    if (!atual.abandonada) mostra_no_fim(atual, true);
    if (atual.abandonada) return;
    tela.atualiza();
    muda_estado('encerrada');
    atual.ao_encerrar?.(atual);
    aviso.textContent = 'O motor parou de forma inesperada. Pressione Reiniciar para começar de novo.';
    console.error(erro);
  }

  // Starts a session whose input comes from `fonte(tamanho, atual)`.  The
  // previous session is abandoned: its next read finds the end of the input,
  // and whatever it still writes is dropped.  `modo` names the mode that
  // runs it; `ao_encerrar(atual)` is told when it ends; `silencioso` sends
  // no frames to the drawing until cleared; without `ouvir`, no reports are
  // made and the output is only handed on.  With `traco`, the session is
  // kept as a trace that the cursor shows (`licao`: a lesson, where the
  // cursor stays where it is put; `visto_no_fim`: a script run whole, one
  // position without steps, shown once it ends); `continua()` says whether
  // it goes on reading once it has left the screen (a lesson during a
  // detour); `refaz(k, atual)` brings back a position the trace does not
  // hold.
  async function nova_sessao({
    fonte, modo, ouvir = true, silencioso: silenciosa = false, t0, ao_encerrar, traco = false, licao = false, continua = null,
    refaz = null, visto_no_fim = false,
  }) {
    avisa('pedida', modo);
    if (sessao) abandona(sessao);
    const pedido = ++pedidos;
    const atual = {
      numero: ++numeros,
      modo,
      abandonada: false,
      encerrada: false,
      t0,
      ao_encerrar,
      traco: traco ? cria_traco() : null,
      visto_no_fim: traco && visto_no_fim,
      continua,
    };
    sessao = atual;
    loja.despacha({ tipo: 'sessao_aberta', numero: atual.numero, modo, traco: atual.traco, silencioso: silenciosa });
    avisa('aberta', modo);
    cursor.liga(null);
    reprodutor.salta({ arvore: null, destaque: null, fb: new Map(), final: true });
    tela.limpa();
    if (atual.traco && !atual.visto_no_fim) {
      atual.refaz = refaz;
      cursor.liga(atual.traco, { licao, silencioso: () => silencioso(atual), refaz: (k) => atual.refaz?.(k, atual) });
    }
    aviso_corte.hidden = true;
    aviso.textContent = '';
    delete principal.dataset.trabalho;
    const motor = await abre_sessao({
      segue: () => !atual.abandonada || Boolean(atual.continua?.()),
      // Between the pieces of one long command: the console shows each
      // piece in a frame of its own, so that no frame has more than one
      // piece to take in.
      pausa: respira_apos_quadro,
      ao_trabalho_longo: (ativo) => mostra_trabalho_longo(atual, ativo),
      ouvir,
      // A script run whole, shown only at its end, needs to hear only of it.
      todos_comandos: ouvir || (traco && !visto_no_fim),
      fonte: async (tamanho) => {
        if (atual.abandonada && !atual.continua?.()) return vazio;
        return fonte(tamanho, atual);
      },
      // Each command's output comes first, then its record: with its
      // reports and the tree after it, the trace's next entry.
      ao_comando: (registro) => {
        if (!atual.visto_no_fim) atual.traco?.anota(registro, atual.motor, maximo_desenhado);
      },
      // Bytes, decoded in the console a batch at a time: a decoder call per
      // command would cost more than the command.
      saida: atual.traco
        ? (bytes) => atual.traco.escreve(bytes)
        : (bytes) => {
          if (!atual.abandonada) tela.escreve_bytes(bytes);
        },
    });
    atual.motor = motor;
    // Another session was asked for while this one was made: it never runs.
    if (pedido !== pedidos) abandona(atual);
    if (atual.abandonada) return atual;
    atual.fim = motor.executa().then(
      () => encerra(atual),
      (erro) => falha(atual, erro),
    );
    return atual;
  }

  // A session given up: it reads no more, and its memory goes back once it
  // has stopped.
  function abandona(atual) {
    atual.abandonada = true;
    if (atual.continua?.()) {
      // Still read for its trace; its memory goes back once it ends.
      const libera = () => atual.motor?.libera();
      atual.fim?.then(libera, libera);
      return;
    }
    const libera = () => atual.motor?.libera();
    if (atual.fim) atual.fim.then(libera, libera);
    else libera();
  }

  // A lesson's session brought back to the screen as it stands: its trace
  // holds all there is to show, and nothing runs again.
  function retoma(atual) {
    avisa('pedida', atual.modo);
    if (sessao && sessao !== atual) abandona(sessao);
    pedidos++;
    sessao = atual;
    atual.abandonada = false;
    loja.despacha({ tipo: 'sessao_aberta', numero: atual.numero, modo: atual.modo, traco: atual.traco });
    avisa('aberta', atual.modo);
    reprodutor.salta({ arvore: null, destaque: null, fb: new Map(), final: true });
    tela.limpa();
    aviso_corte.hidden = true;
    aviso.textContent = '';
    cursor.liga(atual.traco, { licao: true, silencioso: () => silencioso(atual), refaz: (k) => atual.refaz?.(k, atual) });
  }

  return {
    nova_sessao,
    retoma,
    mostra_arvore_agora,
    muda_estado,
    silencioso,
    // Session `atual` is rebuilt unseen (`sim`), or is seen again.
    silencia: (atual, sim) => loja.despacha({ tipo: 'silencio_mudou', numero: atual.numero, silencioso: sim }),
    atual: () => sessao,
    // `ouvinte(evento, modo)` is told when a mode asks for a session
    // ('pedida', before the one on screen is given up) and when a session
    // takes the screen ('aberta'): a mode whose session was taken, or never
    // started, gives the page up as a whole, whatever the timing.
    ouve: (ouvinte) => ouvintes.push(ouvinte),
  };
}
