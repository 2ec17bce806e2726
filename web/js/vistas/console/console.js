// The console element: exactly what the program wrote, and in interactive
// use the lines the learner typed, echoed after the prompt.  Always text,
// never markup.
//
// Long output stays cheap.  The program's bytes are gathered as bytes and
// decoded once per update of the page.  Complete lines are sealed into
// blocks of a few tens of KiB that never change again, so the browser lays
// out only the newest and skips those off screen (`content-visibility:
// auto`); only the last, open line is rewritten, and it is never longer
// than a block: past that, it is sealed a block at a time as well.  Exactly
// the last `limite_console` characters are kept, however the output came;
// past it the oldest go, and `ao_cortar` is told.
//
// The console follows the output, as a terminal does: it shows the newest
// line until the learner scrolls up to read, and follows again once they
// are back at the end.  It scrolls only itself, never the window.
//
// Each part does one of these jobs: the text waiting for the page
// (`cria_fila`, fila.js), where the program's bytes lie in the console's
// text (`cria_lugares`, fila.js), the text in the page (`cria_texto`),
// following the end (`cria_seguimento`), showing blocks as they near the
// view (`cria_revelador`), and the lit stretch (`cria_marca`).
// `cria_console` only joins them and decides when the page is updated.

import { cria_fila, cria_lugares } from './fila.js';
import { corta_em_pecas, limite_console, plano_de_corte, tamanho_bloco } from './guarda.js';

export { limite_console };
const por_vez = 1024 * 1024;

// How close to the end, in pixels, still counts as being at the end: a
// wrapped line or a rounded scroll position must not stop the following.
const folga_fim = 4;

export function cria_console(elemento, { ao_cortar = () => {} } = {}) {
  // Everything lives in one inner box, whose size tells when the text grew
  // or a skipped block got its real height.
  const interior = document.createElement('div');
  elemento.replaceChildren(interior);
  const fila = cria_fila();
  const lugares = cria_lugares();
  const seguimento = cria_seguimento(elemento, interior);
  const revelador = cria_revelador(elemento, seguimento.anota_pedido_do_aprendiz);
  const texto = cria_texto(interior, revelador);
  const marca = cria_marca(elemento, interior, seguimento, revelador);

  // What a write lets go before it reaches the page leaves the
  // console's text too.
  const larga_antes = (cortados) => {
    if (cortados !== null) texto.larga_tudo(cortados);
  };

  // Puts the text that may be shown into the page: all of it with `tudo`,
  // otherwise at most `por_vez` characters, the rest in the frames after,
  // so that megabytes written between two updates never make one long task.
  let agendado = false;
  const mostra = (tudo = false) => {
    agendado = false;
    const { novo, cortados, resta } = fila.tira(tudo ? Infinity : por_vez);
    larga_antes(cortados);
    if (resta) {
      agendado = true;
      requestAnimationFrame(() => mostra());
    }
    if (novo.length === 0) return;
    texto.acrescenta(novo);
    if (texto.tira_corte()) ao_cortar();
    seguimento.pede_fim();
  };

  // The page is updated at the next frame.
  const agenda = () => {
    if (agendado) return;
    agendado = true;
    requestAnimationFrame(() => mostra());
  };

  const esvazia = (ate) => {
    marca.esquece();
    lugares.zera();
    fila.esvazia(ate);
    texto.esvazia(ate);
  };

  return {
    // A line the learner typed, or other text that is not the program's.
    escreve(novo, eco = false) {
      if (eco) lugares.anota_eco(fila.escritos(), novo.length);
      larga_antes(fila.escreve(novo, !eco));
      agenda();
    },
    // The program's output, as bytes (copied: the caller's view may change).
    escreve_bytes(novos) {
      larga_antes(fila.escreve_bytes(novos));
      agenda();
    },
    // How many bytes the program has written in this session.
    escritos: () => fila.escritos(),
    // Lights the `comprimento` characters of program output that end at
    // program byte `fim`, or nothing when `fim` is null.  The stretch is
    // wrapped in a <mark data-destaque>, so the console's text is unchanged.
    destaca(fim, comprimento) {
      // Only a stretch to light needs all the text in the page at once.
      mostra(fim !== null);
      marca.apaga();
      if (fim === null) {
        seguimento.pede_fim();
        return;
      }
      const inicio = fim - comprimento;
      const desde = inicio + lugares.salto(inicio, true) - texto.descartados();
      if (desde < 0) return;
      marca.poe(desde, desde + comprimento);
    },
    // Takes the text back to what it was when the program had written `ate`
    // bytes, before any line echoed there: a step back.  What goes is
    // forgotten; the caller writes it again to go forward.  Says whether it
    // could: text dropped from the start cannot come back (see `recomeca`).
    recua(ate) {
      if (ate >= fila.escritos()) return true;
      mostra(true);
      marca.apaga();
      const salto = lugares.salto(ate, false);
      if (ate + salto < texto.descartados()) return false;
      lugares.recua(ate);
      texto.volta_a(Math.max(0, ate + salto - texto.descartados()));
      fila.volta_a(ate);
      seguimento.pede_fim();
      return true;
    },
    // Puts everything written so far into the page now: a
    // state at rest is set once the console shows all it stands for.
    atualiza() {
      mostra(true);
    },
    limpa() {
      esvazia(0);
      seguimento.volta_a_seguir();
      seguimento.pede_fim();
    },
    // Empties the console, to go on as if the program had written `ate`
    // bytes and all of them had been dropped: a position whose earlier
    // output is no longer kept, or more than the console keeps.  Says so.
    recomeca(ate) {
      esvazia(ate);
      if (ate > 0) ao_cortar();
      seguimento.pede_fim();
    },
    elemento,
  };
}

// --- the text in the page --------------------------------------------------------

// The sealed blocks and the open line after them, and how many characters
// of the console's text were dropped from its start.
function cria_texto(interior, revelador) {
  let linha_aberta = document.createElement('span');
  interior.append(linha_aberta);
  let aberto = '';         // the last line, not yet ended
  let bloco_aberto = null; // the block that still takes sealed lines
  let tamanho_aberto = 0;
  let guardados = 0;       // characters in the sealed blocks
  const blocos = [];       // [element, characters]
  let descartados = 0;     // characters dropped from the console's start
  let cortou = false;      // whether some were since `tira_corte`

  const tira_bloco = (velho) => {
    revelador.esquece(velho);
    velho.remove();
  };

  const larga_blocos = () => {
    for (const [velho] of blocos) tira_bloco(velho);
    blocos.length = 0;
    bloco_aberto = null;
    tamanho_aberto = 0;
    guardados = 0;
  };

  const sela = (texto) => {
    if (bloco_aberto === null || tamanho_aberto >= tamanho_bloco) {
      bloco_aberto = document.createElement('div');
      bloco_aberto.className = 'bloco';
      bloco_aberto.setAttribute('hidden', 'until-found');
      interior.insertBefore(bloco_aberto, linha_aberta);
      revelador.observa(bloco_aberto);
      blocos.push([bloco_aberto, 0]);
      tamanho_aberto = 0;
    }
    bloco_aberto.append(texto);
    tamanho_aberto += texto.length;
    blocos[blocos.length - 1][1] = tamanho_aberto;
    guardados += texto.length;
  };

  // Keeps exactly the last `limite_console` characters (guarda.js).
  const recorta = () => {
    const total = guardados + aberto.length;
    if (total <= limite_console) return;
    const plano = plano_de_corte(blocos.map((b) => b[1]), total);
    cortou = true;
    descartados += total - limite_console;
    for (const [velho, tamanho] of blocos.splice(0, plano.blocos)) {
      guardados -= tamanho;
      tira_bloco(velho);
    }
    if (blocos.length === 0) {
      bloco_aberto = null;
      tamanho_aberto = 0;
      aberto = aberto.slice(plano.parte);
      return;
    }
    if (plano.parte === 0) return;
    apara_inicio(blocos[0][0], plano.parte);
    blocos[0][1] -= plano.parte;
    guardados -= plano.parte;
    if (blocos[0][0] === bloco_aberto) tamanho_aberto = blocos[0][1];
  };

  return {
    // `novo` after the text: complete lines sealed, the rest the open line.
    acrescenta(novo) {
      let texto = aberto + novo;
      // Text that alone is over the limit never reaches the page whole.
      if (texto.length > limite_console) {
        descartados += guardados + texto.length - limite_console;
        texto = texto.slice(texto.length - limite_console);
        larga_blocos();
        cortou = true;
      }
      let i = 0;
      for (const corte of corta_em_pecas(texto)) {
        sela(texto.slice(i, corte));
        i = corte;
      }
      aberto = texto.slice(i);
      recorta();
      linha_aberta.textContent = aberto;
    },
    // All the text goes, and `mais` characters more that never came in.
    larga_tudo(mais) {
      descartados += guardados + aberto.length + mais;
      larga_blocos();
      aberto = '';
      cortou = true;
    },
    // Back to the first `alvo` characters kept.
    volta_a(alvo) {
      if (alvo >= guardados) {
        aberto = aberto.slice(0, alvo - guardados);
      } else {
        while (blocos.length > 0 && guardados - blocos[blocos.length - 1][1] >= alvo) {
          const [velho, tamanho] = blocos.pop();
          guardados -= tamanho;
          tira_bloco(velho);
        }
        aberto = '';
        if (blocos.length > 0 && guardados > alvo) {
          const ultimo = blocos[blocos.length - 1];
          const texto = ultimo[0].textContent.slice(0, ultimo[1] - (guardados - alvo));
          const quebra = texto.lastIndexOf('\n') + 1;
          aberto = texto.slice(quebra);
          guardados -= ultimo[1] - quebra;
          ultimo[1] = quebra;
          if (quebra === 0) {
            blocos.pop();
            tira_bloco(ultimo[0]);
          } else {
            ultimo[0].textContent = texto.slice(0, quebra);
          }
        }
      }
      bloco_aberto = blocos.length > 0 ? blocos[blocos.length - 1][0] : null;
      tamanho_aberto = blocos.length > 0 ? blocos[blocos.length - 1][1] : 0;
      linha_aberta.textContent = aberto;
    },
    // No text, `ate` characters dropped before it.
    esvazia(ate) {
      descartados = ate;
      aberto = '';
      larga_blocos();
      revelador.esquece_todos();
      linha_aberta = document.createElement('span');
      interior.replaceChildren(linha_aberta);
    },
    descartados: () => descartados,
    // Whether text was dropped since the last call.
    tira_corte() {
      const sim = cortou;
      cortou = false;
      return sim;
    },
  };
}

// --- following the end -----------------------------------------------------------

function cria_seguimento(elemento, interior) {
  let seguindo = true;
  let rolagem_nossa = null; // the last scrollTop the console set itself

  const no_fim = () => elemento.scrollHeight - elemento.scrollTop - elemento.clientHeight <= folga_fim;

  const rola_para = (topo) => {
    elemento.scrollTop = topo;
    rolagem_nossa = elemento.scrollTop;
  };

  const vai_ao_fim = () => {
    if (seguindo) rola_para(elemento.scrollHeight);
  };

  // The same, at the next frame, before its layout.  Reading the height
  // while the page is changing (a session starting, a write, a step) would
  // lay the whole page out there and then, and again at the frame.  A write
  // that changes the text's height is followed sooner, when the browser
  // tells of the new size (below), before the frame is painted.
  let fim_pedido = false;
  const pede_fim = () => {
    if (fim_pedido || !seguindo) return;
    fim_pedido = true;
    requestAnimationFrame(() => {
      fim_pedido = false;
      vai_ao_fim();
    });
  };

  // Only the learner's own scrolling stops the following.  A scroll event
  // tells neither who moved the console nor when: the browser clamps the
  // position when text goes (a step back), keeps the text in place when a
  // block above gets its real height, and the event comes a frame later,
  // when more text may have come and the old end is no longer the end.
  // So the position alone never stops it: only a scroll that the learner's
  // own input asked for (the wheel, a finger, a key, the scrollbar, the
  // browser's find) may, and any scroll that leaves the console at its end
  // follows again.  Input that can only go down never leaves the end.
  let pedido_do_aprendiz = false; // the learner asked to go up, not yet seen
  const anota_pedido_do_aprendiz = () => {
    pedido_do_aprendiz = true;
  };
  const aperto = ouve_subida_do_aprendiz(elemento, anota_pedido_do_aprendiz);
  elemento.addEventListener('scroll', () => {
    if (rolagem_nossa !== null && Math.abs(elemento.scrollTop - rolagem_nossa) < 1) return;
    rolagem_nossa = null;
    if (no_fim()) {
      seguindo = true;
      pedido_do_aprendiz = false;
    } else if (pedido_do_aprendiz || aperto.apertado()) {
      seguindo = false;
      pedido_do_aprendiz = false;
    }
  }, { passive: true });

  new ResizeObserver(vai_ao_fim).observe(interior);
  new ResizeObserver(vai_ao_fim).observe(elemento);

  return {
    pede_fim,
    rola_para,
    seguindo: () => seguindo,
    anota_pedido_do_aprendiz,
    // A fresh console follows, whatever the learner did before.
    volta_a_seguir() {
      seguindo = true;
      pedido_do_aprendiz = false;
    },
  };
}

// Listens for the learner's own input that can scroll `elemento` up, and
// calls `ao_pedir` for each: the wheel turned up, a finger drawn down, a
// key that goes up.  A button held down on it (the scrollbar dragged, text
// selected past its edge) may move it either way while held: says so.
function ouve_subida_do_aprendiz(elemento, ao_pedir) {
  elemento.addEventListener('wheel', (evento) => {
    if (evento.deltaY < 0) ao_pedir();
  }, { passive: true });
  let dedo = null;
  elemento.addEventListener('touchstart', (evento) => {
    dedo = evento.touches[0]?.clientY ?? null;
  }, { passive: true });
  elemento.addEventListener('touchmove', (evento) => {
    const y = evento.touches[0]?.clientY ?? null;
    if (y !== null && dedo !== null && y > dedo) ao_pedir();
    dedo = y;
  }, { passive: true });
  let apertado = false;
  elemento.addEventListener('pointerdown', () => {
    apertado = true;
  });
  const janela = elemento.ownerDocument.defaultView;
  const solta = () => {
    apertado = false;
  };
  janela.addEventListener('pointerup', solta);
  janela.addEventListener('pointercancel', solta);
  // Heard on the window, after the page's own keys: a key the page takes
  // to step the lesson (PageUp, Home) does not scroll the console.
  const teclas_para_cima = new Set(['ArrowUp', 'PageUp', 'Home']);
  janela.addEventListener('keydown', (evento) => {
    if (evento.defaultPrevented || !elemento.contains(evento.target)) return;
    if (teclas_para_cima.has(evento.key) || (evento.key === ' ' && evento.shiftKey)) ao_pedir();
  });
  return { apertado: () => apertado };
}

// --- showing blocks as they near the view ------------------------------------------

// A block of `content-visibility: auto` is still laid out once when it
// comes in, to learn its size: megabytes in one update would be laid out
// whole.  So a block comes in hidden (hidden="until-found", which the
// browser's find still searches), and is shown once it nears the visible
// part of the console; from then on `auto` skips it while off screen.
// The browser's find bringing a match into view is the learner's own move
// (`ao_encontrar`).
function cria_revelador(elemento, ao_encontrar) {
  const revela = (bloco) => {
    if (!bloco.hidden) return;
    bloco.hidden = false;
    perto.unobserve(bloco);
  };
  const perto = new IntersectionObserver((entradas) => {
    for (const e of entradas) if (e.isIntersecting) revela(e.target);
  }, { root: elemento, rootMargin: '100% 0px' });
  elemento.addEventListener('beforematch', (evento) => {
    ao_encontrar();
    revela(evento.target);
  });
  return {
    revela,
    observa: (bloco) => perto.observe(bloco),
    esquece: (bloco) => perto.unobserve(bloco),
    esquece_todos: () => perto.disconnect(),
  };
}

// --- the lit stretch ---------------------------------------------------------------

function cria_marca(elemento, interior, seguimento, revelador) {
  let marca = null;

  // Brings the lit stretch into view inside the console, when it is not.
  const mostra_marca = () => {
    if (marca === null || !seguimento.seguindo()) return;
    const caixa = elemento.getBoundingClientRect();
    const alvo = marca.getBoundingClientRect();
    if (alvo.top >= caixa.top && alvo.bottom <= caixa.bottom) return;
    seguimento.rola_para(elemento.scrollTop + alvo.top - caixa.top - (caixa.height - alvo.height) / 2);
  };

  return {
    // Lights characters `desde` to `ate` of the text, and shows them.
    poe(desde, ate) {
      marca = envolve(interior, desde, ate);
      const bloco = marca?.closest('.bloco');
      if (bloco) revelador.revela(bloco);
      mostra_marca();
    },
    apaga() {
      if (marca === null) return;
      const pai = marca.parentNode;
      if (pai) {
        marca.replaceWith(...marca.childNodes);
        pai.normalize();
      }
      marca = null;
    },
    // The text it lit is gone.
    esquece() {
      marca = null;
    },
  };
}

// Drops the first `n` characters of the element's text, in whichever of its
// text nodes they lie.
function apara_inicio(elemento, n) {
  const andador = document.createTreeWalker(elemento, NodeFilter.SHOW_TEXT);
  const vazios = [];
  for (let no = andador.nextNode(); no && n > 0; no = andador.nextNode()) {
    const tira = Math.min(n, no.data.length);
    no.deleteData(0, tira);
    n -= tira;
    if (no.data.length === 0) vazios.push(no);
  }
  for (const no of vazios) no.remove();
}

// Wraps the characters from `desde` to `ate` of the element's text in a
// <mark data-destaque>, when they lie in one text node.  Looks from the end,
// where the lit lines are.
function envolve(elemento, desde, ate) {
  const textos = [];
  const andador = document.createTreeWalker(elemento, NodeFilter.SHOW_TEXT);
  let total = 0;
  for (let no = andador.nextNode(); no; no = andador.nextNode()) {
    textos.push(no);
    total += no.data.length;
  }
  let fim_do_no = total;
  for (let i = textos.length - 1; i >= 0; i--) {
    const no = textos[i];
    const inicio = fim_do_no - no.data.length;
    if (inicio <= desde && ate <= fim_do_no) {
      const faixa = document.createRange();
      faixa.setStart(no, desde - inicio);
      faixa.setEnd(no, ate - inicio);
      const marca = document.createElement('mark');
      marca.setAttribute('data-destaque', '');
      faixa.surroundContents(marca);
      return marca;
    }
    if (fim_do_no <= desde) return null;
    fim_do_no = inicio;
  }
  return null;
}
