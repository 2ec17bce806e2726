// The console element: exactly what the program wrote, and in interactive
// use the lines the learner typed, echoed after the prompt.  Always text,
// never markup.
//
// Long output stays cheap: complete lines are sealed into blocks of a few
// tens of KiB that the browser can skip while they are off screen
// (`content-visibility: auto`); only the last, open line is rewritten.  At
// most `limite_console` characters are kept; past it the oldest blocks go,
// and `ao_cortar` is told.

export const limite_console = 16 * 1024 * 1024;
const tamanho_bloco = 32 * 1024;

export function cria_console(elemento, { ao_cortar = () => {} } = {}) {
  let pendente = [];       // text not yet in the page
  let agendado = false;
  let aberto = '';         // the last line, not yet ended
  let bloco_aberto = null; // the block that still takes sealed lines
  let linha_aberta = document.createElement('span');
  let guardados = 0;       // characters in the sealed blocks
  let cortou = false;
  let pendentes_tamanho = 0;
  const blocos = [];

  elemento.append(linha_aberta);

  const sela = (texto) => {
    if (bloco_aberto === null || bloco_aberto.textContent.length >= tamanho_bloco) {
      bloco_aberto = document.createElement('div');
      bloco_aberto.className = 'bloco';
      elemento.insertBefore(bloco_aberto, linha_aberta);
      blocos.push(bloco_aberto);
    }
    bloco_aberto.append(texto);
    guardados += texto.length;
    while (guardados + aberto.length > limite_console && blocos.length > 1) {
      const velho = blocos.shift();
      guardados -= velho.textContent.length;
      velho.remove();
      cortou = true;
    }
  };

  const mostra = () => {
    agendado = false;
    pendentes_tamanho = 0;
    if (pendente.length === 0) return;
    let texto = aberto + pendente.join('');
    pendente = [];
    // Text that alone is over the limit never reaches the page whole.
    if (texto.length > limite_console) {
      texto = texto.slice(texto.length - limite_console);
      for (const velho of blocos) velho.remove();
      blocos.length = 0;
      bloco_aberto = null;
      guardados = 0;
      cortou = true;
    }
    const fim = texto.lastIndexOf('\n') + 1;
    let i = 0;
    while (i < fim) {
      // Each block ends at a line end, so that it holds whole lines; a line
      // longer than a block gets a block of its own.
      let corte = texto.lastIndexOf('\n', Math.min(fim, i + tamanho_bloco) - 1) + 1;
      if (corte <= i) corte = texto.indexOf('\n', i) + 1;
      sela(texto.slice(i, corte));
      i = corte;
    }
    aberto = texto.slice(fim);
    linha_aberta.textContent = aberto;
    if (cortou) {
      cortou = false;
      ao_cortar();
    }
    elemento.scrollTop = elemento.scrollHeight;
  };

  const agenda = () => {
    if (!agendado) {
      agendado = true;
      requestAnimationFrame(mostra);
    }
  };

  return {
    // Output of the program.
    escreve(texto) {
      pendente.push(texto);
      pendentes_tamanho += texto.length;
      // Keep no more than the limit waiting either.
      if (pendentes_tamanho > 2 * limite_console) {
        const junto = pendente.join('');
        pendente = [junto.slice(junto.length - limite_console)];
        pendentes_tamanho = limite_console;
        aberto = '';
        cortou = true;
      }
      agenda();
    },
    // Puts everything written so far into the page now.
    atualiza() {
      mostra();
    },
    limpa() {
      pendente = [];
      pendentes_tamanho = 0;
      aberto = '';
      bloco_aberto = null;
      guardados = 0;
      blocos.length = 0;
      elemento.replaceChildren();
      linha_aberta = document.createElement('span');
      elemento.append(linha_aberta);
    },
    elemento,
  };
}
