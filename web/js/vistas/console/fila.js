// The console's text before it reaches the page, and where the program's
// bytes lie in it once it is there.  The console (console.js) holds one of
// each; neither touches the page, so that both are tested in Node.

import { limite_console } from './guarda.js';

const decodifica = new TextDecoder();

// The text written and not yet in the page, in order.  Each write says
// what it let go before it reached the page (the characters, or null for
// none): no more than twice the console's limit waits.
export function cria_fila() {
  // Text not yet in the page, in order: the program's output and echoed
  // lines alike.
  let pendente = [];
  let bytes = new Uint8Array(1 << 16); // program bytes after the last of `pendente`
  let usados = 0;
  let pendentes_tamanho = 0;
  let do_programa = 0;  // bytes the program has written

  const junta_bytes = () => {
    if (usados === 0) return;
    pendente.push(decodifica.decode(bytes.subarray(0, usados)));
    usados = 0;
  };

  // Drops pending text from the front, keeping its last `manter`
  // characters, without joining it; says how many went.
  const corta_pendente = (manter) => {
    const total = pendente.reduce((soma, t) => soma + t.length, 0);
    if (total <= manter) return 0;
    let resta = total - manter;
    let i = 0;
    while (resta >= pendente[i].length) {
      resta -= pendente[i].length;
      i++;
    }
    pendente = pendente.slice(i);
    pendente[0] = pendente[0].slice(resta);
    return total - manter;
  };

  // Keeps no more than twice the limit waiting: what would be dropped anyway
  // is dropped now.
  const poda = () => {
    if (pendentes_tamanho <= 2 * limite_console) return null;
    junta_bytes();
    const cortados = corta_pendente(limite_console);
    pendentes_tamanho = limite_console;
    return cortados;
  };

  // At most `maximo` characters, from the front; the rest waits for the
  // next frame.
  const tira_do_inicio = (maximo) => {
    const partes = [];
    let n = 0;
    let i = 0;
    for (; i < pendente.length && n < maximo; i++) {
      const t = pendente[i];
      if (n + t.length > maximo) {
        partes.push(t.slice(0, maximo - n));
        pendente[i] = t.slice(maximo - n);
        break;
      }
      partes.push(t);
      n += t.length;
    }
    pendente = pendente.slice(i);
    return partes.join('');
  };

  return {
    // Text (the program's, or an echoed line), or the program's bytes.
    escreve(texto, programa) {
      junta_bytes();
      if (programa) do_programa += texto.length;
      pendente.push(texto);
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
    // The text that may go to the page now, at most `maximo` characters:
    // { novo, cortados: what went before it (or null), resta: whether more
    // is waiting }.  Of more than the console keeps, only the end would stay.
    tira(maximo) {
      junta_bytes();
      const n = corta_pendente(limite_console);
      const cortados = n > 0 ? n : null;
      const novo = tira_do_inicio(maximo);
      const resta = pendente.length > 0;
      // What the next frame shows is all that still waits.
      pendentes_tamanho = pendente.reduce((soma, t) => soma + t.length, 0);
      return { novo, cortados, resta };
    },
    escritos: () => do_programa,
    // Back to when the program had written `ate` bytes, all in the page.
    volta_a(ate) {
      do_programa = ate;
    },
    // Nothing waits, as if the program had written `ate` bytes, all shown.
    esvazia(ate) {
      do_programa = ate;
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
