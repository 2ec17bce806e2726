// One moment on screen.  The session on screen is a trace of the engine's
// records (traco.js), and the page keeps one position in it: command k and
// its step j.  The console's text, the lit line, the drawing, the step line
// and whatever the modes show beside them (the counter, the caption, the
// lesson's marked line, the link) are all drawn from that position and
// nothing later.
//
// A position is (k, j): k counts the commands run (0 is the opening, the
// banner and first prompt), j indexes the frames of command k (modelo.js),
// the last of which is the command done, with its output up to the next
// prompt.  A position is "settled" on that last frame.
//
// Moving is instant.  An animation is only the passage from one position
// to the next: without step mode, going to the next command plays its
// frames at the chosen pace, every view following the frame shown; and any
// new move finishes the running passage at once, before it moves.
//
// Each moment shown, and each passage started or ended, goes into the
// page's state (estado/loja.js) as 'cursor_movido': the views beside the
// drawing are drawn from it there.

import { timeout } from 'd3-timer';
import { mensagem_de } from '../../motor/modelo.js';
import { explica, pausas_ms } from './passos.js';
import { limite_console } from '../console/console.js';
import { respira } from '../../motor/respiro.js';
import * as mover from '../../estado/posicao.js';

export function cria_cursor({ tela, desenho, linha, loja }) {
  let traco = null;
  let opcoes = {};
  let k = 0;
  let j = 0;
  let fila = [];          // positions the passage still has to show
  let relogio = null;     // the pause before the next of them
  // The controls are the page's state's: step mode, and the pause the
  // speed stands for.
  const passo_a_passo = () => loja.estado().ajustes.passo_a_passo;
  const pausa = () => pausas_ms[loja.estado().ajustes.velocidade];
  let mostrado = { ate: 0, ecos: 0 }; // what the console shows: output bytes, typed lines
  let seguir_agendado = false;
  const ouvidos = new WeakSet(); // the traces listened to
  const movimento = window.matchMedia('(prefers-reduced-motion: reduce)');

  // The moment on screen goes into the page's state.
  const avisa = () => loja.despacha({ tipo: 'cursor_movido', cursor: momento() });
  // A passage starts or ends: the drawing says it is busy meanwhile, and
  // who waits for its end is told.
  const ao_parar = [];
  const passagem = (sim) => {
    desenho.ocupado(sim);
    avisa();
    if (!sim) for (const parou of ao_parar.splice(0)) parou();
  };
  const duracao = () => (movimento.matches ? 0 : Math.min(600, Math.max(150, pausa())));
  const ultimo = () => traco.tamanho - 1;
  const quadros = (kk) => traco.quadros(kk);
  const final_de = (kk) => (quadros(kk)?.length ?? 1) - 1;
  const no_fim = () => k === ultimo() && j === final_de(k);

  // --- the views ---------------------------------------------------------------

  // The console: the output up to byte `ate`, with the typed lines within,
  // and, at the live end of a typed session, the line typed after it.  The
  // console goes on from what it shows, or steps back in it; when what it
  // needs is no longer there (dropped from its start, or from the trace's),
  // or it would keep only the end of the stretch to add, it starts again
  // from the first byte it can show: what stands then is the end of the
  // output, as much of it as the trace keeps.
  function mostra_console(ate, eco_fim) {
    const ecos_ate = traco.ecos_antes(ate);
    let de_novo = false;
    if (ate < mostrado.ate || (ate === mostrado.ate && !eco_fim && mostrado.ecos > ecos_ate)) {
      if (tela.recua(ate)) mostrado = { ate, ecos: ecos_ate };
      else de_novo = true;
    }
    const desde = Math.max(traco.inicio_saida, ate - limite_console);
    if (de_novo || mostrado.ate < desde) {
      tela.recomeca(desde);
      mostrado = { ate: desde, ecos: traco.ecos_antes(desde) };
    }
    const { pedacos, ecos } = traco.trecho(mostrado.ate, ate, mostrado.ecos, eco_fim);
    for (const p of pedacos) {
      if (p.eco !== undefined) tela.escreve(p.eco, true);
      else tela.escreve_bytes(p.bytes);
    }
    mostrado = { ate: Math.max(ate, mostrado.ate), ecos };
  }

  // A position the trace does not hold (a long lesson past what it keeps)
  // is shown once `refaz` has brought it back; the move it ends stands.
  let pedido = null;
  function pede_janela(jj = j) {
    if (!opcoes.refaz || pedido?.k === k) return;
    const esperado = { k, j: jj, traco };
    pedido = esperado;
    passagem(true);
    const fim = () => {
      if (pedido !== esperado) return;
      pedido = null;
      passagem(false);
      if (traco !== esperado.traco || k !== esperado.k || !quadros(k)) return;
      j = esperado.j === 'fim' ? final_de(k) : Math.min(esperado.j, final_de(k));
      mostra(true);
    };
    opcoes.refaz(k).then(fim, fim);
  }

  function mostra(instantaneo) {
    const lista = quadros(k);
    if (!lista) {
      pede_janela();
      return;
    }
    const q = lista[j];
    const assentado = j === lista.length - 1;
    // At the live end of a typed session the console shows all there is:
    // a prompt for a value, and the lines typed after the last command.
    const vivo = assentado && k === ultimo() && !opcoes.licao;
    mostra_console(vivo ? traco.fim_saida : q.ate, !assentado || vivo);
    desenho.mostra(q, instantaneo ? 0 : duracao());
    const r = q.relato;
    const mensagem = r ? mensagem_de(r) : null;
    tela.destaca(mensagem ? r.posicao - 1 : null, mensagem ? mensagem.length : 0);
    // A command done tells its last step, if it had one that is more than
    // a step of the way there (a view's last value is no step of its own);
    // a frame that is no step of the engine's (the practice's rotation by
    // hand) says what it shows itself.
    const contado = r ?? (assentado ? lista.findLast((x) => x.relato && !x.so_passo)?.relato : null);
    linha.textContent = q.linha ?? (contado ? explica(contado) : '');
    avisa();
  }

  // A position of a trace kept without its steps (a script run whole): its
  // output, and the tree after it as the trace holds it.
  function mostra_sem_passos() {
    mostra_console(k === ultimo() ? traco.fim_saida : traco.entrada(k).saida[1], false);
    desenho.mostra({ arvore: traco.arvore(k) ?? null, destaque: null, fb: new Map(), relato: null, final: true }, 0);
    tela.destaca(null, 0);
    linha.textContent = '';
    avisa();
  }

  function posicao() {
    const m = traco ? quadros(k)?.length ?? 1 : 1;
    return {
      k, j, m,
      assentado: j === m - 1,
      tamanho: traco?.tamanho ?? 0,
      acabou: traco?.acabou ?? false,
      no_fim: traco ? no_fim() : true,
      passagem: fila.length > 0 || seguir_agendado || pedido !== null,
      // The trace is stepped by its mode, not by the learner's keys.
      conduzido: Boolean(opcoes.conduzido),
      traco,
    };
  }

  // The position, with where it is going: what the page's state holds.
  const momento = () => ({ ...posicao(), destino: destino() });

  // Where the position is going: { k, j }, j null once the command is
  // done.  During a passage that is its last frame, and while a step is
  // being brought back the step asked for; the frames on the way are never
  // where the page stands.
  function destino() {
    if (fila.length > 0) {
      const [dk, dj] = fila[fila.length - 1];
      return { k: dk, j: dj === final_de(dk) ? null : dj };
    }
    if (pedido !== null) return { k: pedido.k, j: pedido.j === 'fim' ? null : pedido.j };
    return { k, j: traco && j !== final_de(k) ? j : null };
  }

  // --- the passage -------------------------------------------------------------

  const para_relogio = () => {
    relogio?.stop();
    relogio = null;
  };

  // Finishes the running passage at once: its last position is shown.
  function termina() {
    if (fila.length === 0) return;
    para_relogio();
    [k, j] = fila[fila.length - 1];
    fila = [];
    mostra(true);
    passagem(false);
  }

  function anda() {
    relogio = null;
    [k, j] = fila.shift();
    mostra(false);
    if (fila.length === 0) {
      passagem(false);
      return;
    }
    relogio = timeout(anda, pausa());
  }

  // --- moves ---------------------------------------------------------------------

  // What the rules of a move (estado/posicao.js) need of the trace.
  const so_passo = (kk, jj) => quadros(kk)?.[jj]?.so_passo === true;
  const medida = () => ({ ultimo: ultimo(), final: final_de, so_passo });
  const regras = () => ({ passo_a_passo: passo_a_passo(), pausa: pausa() });

  // Shows where a move lands: at once or slid to, or through its passage.
  function aplica(destino) {
    if (!destino) return;
    if (destino.antes) vai(destino.antes.k, destino.antes.j);
    if (destino.passagem) {
      fila = destino.passagem.map(({ k: kk, j: jj }) => [kk, jj]);
      passagem(true);
      anda();
      return;
    }
    vai(destino.k, destino.j, destino.instantaneo);
  }

  function vai(kk, jj, instantaneo = true) {
    termina();
    if (!traco || kk < 0 || kk > ultimo()) return;
    k = kk;
    j = jj === 'fim' ? final_de(kk) : Math.max(0, Math.min(jj, final_de(kk)));
    if (!quadros(kk) && opcoes.sem_passos) {
      mostra_sem_passos();
      return;
    }
    if (!quadros(kk)) {
      // Brought back first: the step asked for is found then.
      j = 0;
      pede_janela(jj);
      return;
    }
    mostra(instantaneo);
  }

  // Finishes the running passage, then moves by `regra` from where it ends.
  // A trace its mode steps (the practice's) takes no move of the learner's.
  const move = (regra) => () => {
    if (opcoes.conduzido) return;
    termina();
    if (traco) aplica(regra({ k, j }, medida(), regras()));
  };
  const proximo = move(mover.proximo);
  const anterior = move(mover.anterior);

  // A typed session's new commands: the cursor, at the end before they came,
  // goes to the newest, showing its steps (or, in step mode, its first).
  function segue() {
    seguir_agendado = false;
    if (!traco || opcoes.licao || opcoes.silencioso?.()) {
      passagem(false);
      return;
    }
    if (ultimo() <= k && fila.length === 0) {
      // No command ended, but the engine wrote (a prompt for a value).
      if (no_fim()) mostra_console(traco.fim_saida, true);
      passagem(false);
      return;
    }
    termina();
    const destino = mover.segue({ k, j }, medida(), regras());
    // Nothing moves (step mode waits at a step still to be shown): the page
    // is told the following is over, so that it says it waits.
    if (destino) aplica(destino);
    else passagem(false);
  }

  // Step mode turned off: the step on screen goes on to its command's end,
  // and a typed session to its own end.
  loja.assina((e, anterior) => {
    if (e.ajustes.passo_a_passo === anterior.ajustes.passo_a_passo || e.ajustes.passo_a_passo) return;
    termina();
    if (traco && !opcoes.licao && !no_fim()) vai(ultimo(), 'fim');
    else if (traco && j !== final_de(k)) vai(k, 'fim');
  });

  return {
    // Shows the trace `novo` from position 0 (or none, with null).  With
    // `licao`, the cursor stays where it is put as the trace grows (with
    // `conduzido` too, only its mode moves it, by `toca`);
    // otherwise it follows a typed session's end.  `refaz(k)` gives the
    // frames of a position the trace does not hold; `silencioso()` stops
    // the following for a while (a session being rebuilt).  With
    // `sem_passos`, the trace keeps no steps (a script run whole): a
    // position is shown as its output and the tree after it.
    liga(novo, novas_opcoes = {}) {
      para_relogio();
      if (fila.length > 0) passagem(false);
      fila = [];
      traco = novo;
      opcoes = novas_opcoes;
      pedido = null;
      k = 0;
      j = 0;
      mostrado = { ate: 0, ecos: 0 };
      seguir_agendado = false;
      if (!traco) {
        avisa();
        return;
      }
      if (!ouvidos.has(novo)) {
        ouvidos.add(novo);
        novo.ouve(() => {
          if (traco !== novo) return;
          if (novo.tamanho === 1 && k === 0 && fila.length === 0) {
            vai(0, 'fim');
            return;
          }
          // A lesson's trace grows unseen: only its end changes the counter.
          if (opcoes.licao) {
            if (novo.acabou) avisa();
            return;
          }
          // Followed once the engine gives the page its turn, not after
          // every piece it reads: the views then move once for all the
          // commands it ran meanwhile, instead of laying out the console
          // again for each.
          if (!seguir_agendado) {
            seguir_agendado = true;
            respira().then(segue);
          }
        });
      }
      if (traco.tamanho > 0) vai(0, 'fim');
    },
    traco: () => traco,
    posicao,
    destino,
    momento,
    // Plays command `kk`'s frames in turn from wherever the position is, as
    // a mode that steps its own trace does (the practice, with
    // `conduzido`).
    toca(kk) {
      termina();
      if (traco && kk >= 0 && kk <= ultimo()) aplica(mover.toca(kk, medida(), pausa()));
    },
    // Resolves once the running passage has ended (at once when none runs).
    espera_passagem: () => (fila.length > 0 ? new Promise((parou) => ao_parar.push(parou)) : Promise.resolve()),
    proximo,
    anterior,
    vai,
    inicio: move((p, m, r) => mover.inicio(r)),
    fim: move((p, m) => mover.fim(m)),
    termina,
    // A line typed: what was shown so far goes to the end, and the line
    // after it.
    eco() {
      if (!traco || opcoes.silencioso?.()) return;
      vai(ultimo(), 'fim');
    },
    // Shows the end at once (a session rebuilt).
    mostra_fim() {
      if (traco && traco.tamanho > 0) vai(ultimo(), 'fim');
    },
  };
}
