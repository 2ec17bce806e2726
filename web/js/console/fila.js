// The console's text before it reaches the page, and where the program's
// bytes lie in it once it is there.  The console (console.js) holds one of
// each; neither touches the page, so that both are tested in Node.

import { limite_console } from './guarda.js';

const decodifica = new TextDecoder();

// The text written and not yet in the page, in order, and the hold: in
// step mode, the program's output past `liberado` stays here.  Each write
// says what it let go before it reached the page (the characters, or null
// for none): no more than twice the console's limit waits.
export function cria_fila() {
  // Text not yet in the page, in order: { texto, programa } where
  // `programa` says whether it is the program's output (which a hold can
  // keep back) or an echoed line.
  let pendente = [];
  let bytes = new Uint8Array(1 << 16); // program bytes after the last of `pendente`
  let usados = 0;
  let pendentes_tamanho = 0;
  let do_programa = 0;  // bytes the program has written
  let na_pagina = 0;    // of those, bytes handed to the page
  let segurando = false; // whether program output past `liberado` is held
  let liberado = 0;

  const junta_bytes = () => {
    if (usados === 0) return;
    pendente.push({ texto: decodifica.decode(bytes.subarray(0, usados)), programa: true });
    usados = 0;
  };

  // Drops pending text from the front, keeping its last `manter`
  // characters, without joining it; says how many went.  What stays counts
  // as let through a hold already.
  const corta_pendente = (manter) => {
    const total = pendente.reduce((soma, p) => soma + p.texto.length, 0);
    if (total <= manter) return 0;
    let resta = total - manter;
    let i = 0;
    while (resta >= pendente[i].texto.length) {
      resta -= pendente[i].texto.length;
      i++;
    }
    pendente = pendente.slice(i).map((p) => ({ texto: p.texto, programa: false }));
    pendente[0].texto = pendente[0].texto.slice(resta);
    return total - manter;
  };

  // Keeps no more than twice the limit waiting: what would be dropped anyway
  // is dropped now.  So much output behind a hold is let go first: the
  // console then shows all of it, which is still a prefix of the output.
  const poda = () => {
    if (pendentes_tamanho <= 2 * limite_console) return null;
    junta_bytes();
    segurando = false;
    na_pagina = do_programa;
    const cortados = corta_pendente(limite_console);
    pendentes_tamanho = limite_console;
    return cortados;
  };

  // Without a hold, at most `maximo` characters, from the front; the rest
  // waits for the next frame.
  const tira_do_inicio = (maximo) => {
    na_pagina = do_programa;
    const partes = [];
    let n = 0;
    let i = 0;
    for (; i < pendente.length && n < maximo; i++) {
      const t = pendente[i].texto;
      if (n + t.length > maximo) {
        partes.push(t.slice(0, maximo - n));
        pendente[i] = { texto: t.slice(maximo - n), programa: pendente[i].programa };
        break;
      }
      partes.push(t);
      n += t.length;
    }
    pendente = pendente.slice(i);
    return partes.join('');
  };

  // With a hold, the echoed lines and the program's output up to
  // `liberado`; the rest stays pending.
  const tira_liberado = () => {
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

  return {
    // Text (the program's, or an echoed line), or the program's bytes.
    escreve(texto, programa) {
      junta_bytes();
      if (programa) do_programa += texto.length;
      pendente.push({ texto, programa });
      pendentes_tamanho += texto.length;
      return poda();
    },
    escreve_bytes(novos) {
      if (usados + novos.length > bytes.length) {
        if (usados + novos.length <= 1 << 20) {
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
      return poda();
    },
    // The text that may go to the page now, at most `maximo` characters
    // without a hold: { novo, cortados: what went before it (or null),
    // resta: whether more is waiting that no hold keeps back }.  Of more
    // than the console keeps, only the end would stay.
    tira(maximo) {
      junta_bytes();
      let cortados = null;
      if (!segurando) {
        const n = corta_pendente(limite_console);
        if (n > 0) cortados = n;
      }
      const novo = segurando ? tira_liberado() : tira_do_inicio(maximo);
      const resta = !segurando && pendente.length > 0;
      // What a hold keeps back, or the next frame shows, is all that still waits.
      pendentes_tamanho = pendente.reduce((soma, p) => soma + p.texto.length, 0);
      return { novo, cortados, resta };
    },
    escritos: () => do_programa,
    segurando: () => segurando,
    segura(sim) {
      if (sim && !segurando) liberado = do_programa;
      segurando = sim;
    },
    libera(ate) {
      if (ate > liberado) liberado = ate;
    },
    // Back to when the program had written `ate` bytes, all in the page.
    volta_a(ate) {
      do_programa = ate;
      na_pagina = ate;
      liberado = ate;
    },
    // Nothing waits, as if the program had written `ate` bytes, all shown.
    esvazia(ate) {
      do_programa = ate;
      na_pagina = ate;
      liberado = ate;
      pendente = [];
      usados = 0;
      pendentes_tamanho = 0;
    },
  };
}

// Echoed lines push the program's output further into the console's text.
// Each entry says that from program byte `de` on, the text lies `mais`
// characters further on.  The program writes only ASCII, so a byte is a
// character.
export function cria_lugares() {
  let saltos = [{ de: 0, mais: 0 }];
  return {
    // A line of `n` characters echoed after program byte `de`.
    anota_eco(de, n) {
      saltos.push({ de, mais: saltos[saltos.length - 1].mais + n });
      if (saltos.length > 4096) saltos = saltos.slice(-2048);
    },
    // How much further program byte `pos` lies: after the lines echoed at
    // it too with `com_os_de_la`, else only after those before it.
    salto(pos, com_os_de_la) {
      for (let i = saltos.length - 1; i >= 0; i--) {
        if (com_os_de_la ? saltos[i].de <= pos : saltos[i].de < pos) return saltos[i].mais;
      }
      return 0;
    },
    // The lines echoed at program byte `ate` and after it are forgotten.
    recua(ate) {
      saltos = saltos.filter((s) => s.de < ate || s.de === 0);
      if (saltos.length === 0 || saltos[0].de !== 0) saltos.unshift({ de: 0, mais: 0 });
      if (ate === 0) saltos = [{ de: 0, mais: 0 }];
    },
    zera() {
      saltos = [{ de: 0, mais: 0 }];
    },
  };
}
