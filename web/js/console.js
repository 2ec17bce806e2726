// The console element: exactly what the program wrote, and in interactive
// use the lines the learner typed, echoed after the prompt.  Always text,
// never markup.
//
// Long output stays cheap.  The program's bytes are gathered as bytes and
// decoded once per update of the page.  Complete lines are sealed into
// blocks of a few tens of KiB that never change again, so the browser lays
// out only the newest and skips those off screen (`content-visibility:
// auto`); only the last, open line is rewritten.  At most `limite_console`
// characters are kept; past it the oldest blocks go, and `ao_cortar` is told.
//
// The console follows the output, as a terminal does: it shows the newest
// line until the learner scrolls up to read, and follows again once they
// are back at the end.  It scrolls only itself, never the window.
//
// In step mode the output can be held back: only the program's bytes up to
// a point the caller moves forward are shown, so that each line appears
// when its step does.  What is shown is always a prefix of what was written.

export const limite_console = 16 * 1024 * 1024;
const tamanho_bloco = 32 * 1024;
const decodifica = new TextDecoder();

// How close to the end, in pixels, still counts as being at the end: a
// wrapped line or a rounded scroll position must not stop the following.
const folga_fim = 4;

export function cria_console(elemento, { ao_cortar = () => {} } = {}) {
  // Text not yet in the page, in order: { texto, programa } where
  // `programa` says whether it is the program's output (which a hold can
  // keep back) or an echoed line.
  let pendente = [];
  let bytes = new Uint8Array(1 << 16); // program bytes after the last of `pendente`
  let usados = 0;
  let pendentes_tamanho = 0;
  let agendado = false;
  let intervalo = 0;       // least time between two updates of the page, in ms
  let ultima_vez = 0;
  let aberto = '';         // the last line, not yet ended
  let bloco_aberto = null; // the block that still takes sealed lines
  let tamanho_aberto = 0;
  let guardados = 0;       // characters in the sealed blocks
  let cortou = false;
  const blocos = [];       // [element, characters]
  // Where the program's output lies in the console's text: echoed lines push
  // it further.  Each entry says that from program byte `de` on, the text
  // lies `mais` characters further on.  The program writes only ASCII, so a
  // byte is a character.
  let saltos = [{ de: 0, mais: 0 }];
  let do_programa = 0;  // bytes the program has written
  let na_pagina = 0;    // of those, bytes handed to the page
  let descartados = 0;  // characters dropped from the console's start
  let marca = null;     // the lit stretch
  let segurando = false; // whether program output past `liberado` is held
  let liberado = 0;

  // Everything lives in one inner box, whose size tells when the text grew
  // or a skipped block got its real height.
  const interior = document.createElement('div');
  let linha_aberta = document.createElement('span');
  interior.append(linha_aberta);
  elemento.replaceChildren(interior);

  // --- following the end --------------------------------------------------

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

  // Only the learner's own scrolling decides whether to follow; the
  // console's own moves, and the browser keeping the text in place while a
  // block above gets its height, are told apart by where they leave it.
  elemento.addEventListener('scroll', () => {
    if (rolagem_nossa !== null && Math.abs(elemento.scrollTop - rolagem_nossa) < 1) return;
    rolagem_nossa = null;
    seguindo = no_fim();
  }, { passive: true });

  new ResizeObserver(vai_ao_fim).observe(interior);
  new ResizeObserver(vai_ao_fim).observe(elemento);

  // --- the text -------------------------------------------------------------

  const larga_blocos = () => {
    for (const [velho] of blocos) velho.remove();
    blocos.length = 0;
    bloco_aberto = null;
    tamanho_aberto = 0;
    guardados = 0;
  };

  const sela = (texto) => {
    if (bloco_aberto === null || tamanho_aberto >= tamanho_bloco) {
      bloco_aberto = document.createElement('div');
      bloco_aberto.className = 'bloco';
      interior.insertBefore(bloco_aberto, linha_aberta);
      blocos.push([bloco_aberto, 0]);
      tamanho_aberto = 0;
    }
    bloco_aberto.append(texto);
    tamanho_aberto += texto.length;
    blocos[blocos.length - 1][1] = tamanho_aberto;
    guardados += texto.length;
    while (guardados + aberto.length > limite_console && blocos.length > 1) {
      const [velho, tamanho] = blocos.shift();
      guardados -= tamanho;
      descartados += tamanho;
      velho.remove();
      cortou = true;
    }
  };

  const junta_bytes = () => {
    if (usados === 0) return;
    pendente.push({ texto: decodifica.decode(bytes.subarray(0, usados)), programa: true });
    usados = 0;
  };

  // Keeps no more than twice the limit waiting: what would be dropped anyway
  // is dropped now.  So much output behind a hold is let go first: the
  // console then shows all of it, which is still a prefix of the output.
  const poda = () => {
    if (pendentes_tamanho <= 2 * limite_console) return;
    junta_bytes();
    segurando = false;
    const junto = pendente.map((p) => p.texto).join('');
    na_pagina = do_programa;
    pendente = [{ texto: junto.slice(junto.length - limite_console), programa: false }];
    descartados += guardados + aberto.length + junto.length - limite_console;
    larga_blocos();
    pendentes_tamanho = limite_console;
    aberto = '';
    cortou = true;
  };

  // The pending text that may be shown now, in order; what a hold keeps
  // back stays pending.
  const tira_mostravel = () => {
    if (!segurando) {
      na_pagina = do_programa;
      const tudo = pendente.map((p) => p.texto).join('');
      pendente = [];
      return tudo;
    }
    const partes = [];
    let i = 0;
    for (; i < pendente.length; i++) {
      const p = pendente[i];
      if (!p.programa) {
        partes.push(p.texto);
        continue;
      }
      const cabe = liberado - na_pagina;
      if (cabe <= 0) break;
      if (p.texto.length <= cabe) {
        partes.push(p.texto);
        na_pagina += p.texto.length;
        continue;
      }
      partes.push(p.texto.slice(0, cabe));
      pendente[i] = { texto: p.texto.slice(cabe), programa: true };
      na_pagina += cabe;
      break;
    }
    pendente = pendente.slice(i);
    return partes.join('');
  };

  const mostra = () => {
    agendado = false;
    ultima_vez = performance.now();
    junta_bytes();
    const novo = tira_mostravel();
    // What a hold keeps back is all that still waits.
    pendentes_tamanho = pendente.reduce((soma, p) => soma + p.texto.length, 0);
    if (novo.length === 0) return;
    let texto = aberto + novo;
    // Text that alone is over the limit never reaches the page whole.
    if (texto.length > limite_console) {
      descartados += guardados + texto.length - limite_console;
      texto = texto.slice(texto.length - limite_console);
      larga_blocos();
      cortou = true;
    }
    const fim = texto.lastIndexOf('\n') + 1;
    let i = 0;
    while (i < fim) {
      // Each block ends at a line end, so that it holds whole lines; a line
      // longer than a block is cut into blocks, so that the browser lays out
      // only the part on screen.  Long lines wrap anyway: the cut only moves
      // one wrap.
      let corte = texto.lastIndexOf('\n', Math.min(fim, i + tamanho_bloco) - 1) + 1;
      if (corte <= i) corte = Math.min(fim, i + tamanho_bloco);
      sela(texto.slice(i, corte));
      i = corte;
    }
    aberto = texto.slice(fim);
    linha_aberta.textContent = aberto;
    if (cortou) {
      cortou = false;
      ao_cortar();
    }
    vai_ao_fim();
  };

  const apaga_marca = () => {
    if (marca === null) return;
    const pai = marca.parentNode;
    if (pai) {
      marca.replaceWith(...marca.childNodes);
      pai.normalize();
    }
    marca = null;
  };

  // Brings the lit stretch into view inside the console, when it is not.
  const mostra_marca = () => {
    if (marca === null || !seguindo) return;
    const caixa = elemento.getBoundingClientRect();
    const alvo = marca.getBoundingClientRect();
    if (alvo.top >= caixa.top && alvo.bottom <= caixa.bottom) return;
    rola_para(elemento.scrollTop + alvo.top - caixa.top - (caixa.height - alvo.height) / 2);
  };

  const agenda = () => {
    if (agendado) return;
    agendado = true;
    const falta = ultima_vez + intervalo - performance.now();
    if (falta > 0) setTimeout(() => requestAnimationFrame(mostra), falta);
    else requestAnimationFrame(mostra);
  };

  return {
    // A line the learner typed, or other text that is not the program's.
    escreve(texto, eco = false) {
      junta_bytes();
      if (eco) {
        saltos.push({ de: do_programa, mais: saltos[saltos.length - 1].mais + texto.length });
        if (saltos.length > 4096) saltos = saltos.slice(-2048);
      } else {
        do_programa += texto.length;
      }
      pendente.push({ texto, programa: !eco });
      pendentes_tamanho += texto.length;
      poda();
      agenda();
    },
    // The program's output, as bytes (copied: the caller's view may change).
    escreve_bytes(novos) {
      if (usados + novos.length > bytes.length) {
        if (usados + novos.length <= 1 << 22) {
          let maior = bytes.length;
          while (maior < usados + novos.length) maior *= 2;
          const outro = new Uint8Array(maior);
          outro.set(bytes.subarray(0, usados));
          bytes = outro;
        } else {
          junta_bytes();
          if (novos.length > bytes.length) bytes = new Uint8Array(novos.length);
        }
      }
      bytes.set(novos, usados);
      usados += novos.length;
      do_programa += novos.length;
      pendentes_tamanho += novos.length;
      poda();
      agenda();
    },
    // The least time between two updates of the page: a lesson run at full
    // speed is shown a few times a second, not at every frame.
    define_intervalo(ms) {
      intervalo = ms;
    },
    // How many bytes the program has written in this session.
    escritos: () => do_programa,
    // Holds the program's output back from now on (`sim`), showing only
    // what `libera` lets through; or shows it all again.
    segura(sim) {
      // What was written before the hold has had its steps shown already.
      if (sim && !segurando) liberado = do_programa;
      segurando = sim;
      if (!sim) mostra();
    },
    // Lets the program's output through up to byte `ate`.
    libera(ate) {
      if (ate > liberado) liberado = ate;
      if (segurando) mostra();
    },
    // Lights the `comprimento` characters of program output that end at
    // program byte `fim`, or nothing when `fim` is null.  The stretch is
    // wrapped in a <mark data-destaque>, so the console's text is unchanged.
    destaca(fim, comprimento) {
      mostra();
      apaga_marca();
      if (fim === null) {
        vai_ao_fim();
        return;
      }
      const inicio = fim - comprimento;
      let salto = 0;
      for (let i = saltos.length - 1; i >= 0; i--) {
        if (saltos[i].de <= inicio) {
          salto = saltos[i].mais;
          break;
        }
      }
      const desde = inicio + salto - descartados;
      const ate = desde + comprimento;
      if (desde < 0) return;
      marca = envolve(interior, desde, ate);
      mostra_marca();
    },
    // Puts everything written so far, and not held, into the page now.
    atualiza() {
      mostra();
    },
    limpa() {
      marca = null;
      saltos = [{ de: 0, mais: 0 }];
      do_programa = 0;
      na_pagina = 0;
      liberado = 0;
      descartados = 0;
      pendente = [];
      usados = 0;
      pendentes_tamanho = 0;
      aberto = '';
      larga_blocos();
      linha_aberta = document.createElement('span');
      interior.replaceChildren(linha_aberta);
      seguindo = true;
      rola_para(0);
    },
    elemento,
  };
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
