// Large pastes into Roteiro.  A browser puts long multi-line text into a
// text area in quadratic time (a 50 MB lesson once ran for most of an hour
// and took the tab down), so a paste past 64 KiB is kept as the lesson's
// bytes, as a file's are: the text area stays as it was, the page shows the
// size and the first lines, and the lesson opens.  The paste is a synthetic
// event carrying the text, as a person's paste would.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, banner, botao, confere_fim, confere_sem_erros, espera_console, espera_longa, executa_nativo, le_console,
  prompt, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

// Pastes the text that `fabrica(argumento)` makes in the page (a lesson of
// megabytes need not cross the wire) into Roteiro; tells whether the page
// took the paste over.
const cola = (pagina, fabrica, argumento) => pagina.evaluate(([corpo, arg]) => {
  const texto = new Function('arg', corpo)(arg);
  const dados = new DataTransfer();
  dados.setData('text/plain', texto);
  const evento = new ClipboardEvent('paste', { clipboardData: dados, bubbles: true, cancelable: true });
  document.getElementById('roteiro').dispatchEvent(evento);
  return evento.defaultPrevented;
}, [fabrica, argumento]);

// A lesson of `linhas` lines: the same insertion padded with blanks, so
// that its output is about as long as itself.
const gera_licao = `const linha = 'i 1' + ' '.repeat(60) + '\\n';
  return 'i 2\\nm\\n' + linha.repeat(arg) + 'f\\n';`;
const licao_em_node = (linhas) => `i 2\nm\n${`i 1${' '.repeat(60)}\n`.repeat(linhas)}f\n`;

describe('a paste past 64 KiB', () => {
  test('is kept as the lesson, shown by its size and first lines, and runs like the program', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const linhas = 2000; // about 128 KB
      await roteiro_da(pagina).fill('i 99\n');
      assert.equal(await cola(pagina, gera_licao, linhas), true, 'the page takes the paste over');
      assert.equal(await roteiro_da(pagina).inputValue(), '', 'nothing of it goes into Roteiro');
      const bytes = Buffer.from(licao_em_node(linhas));
      await pagina.getByText(`Colado: ${bytes.length.toLocaleString('pt-BR')} bytes`).waitFor();
      const inicio = await pagina.getByLabel('Primeiras linhas do texto colado').textContent();
      assert.ok(inicio.startsWith('i 2\nm\ni 1 '), `the first lines shown: ${JSON.stringify(inicio)}`);

      // Opened: held at the first prompt; then Executar runs it whole.
      await espera_console(pagina, banner + prompt, { estado: 'pausa', timeout: espera_longa });
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, executa_nativo(bytes), 'the pasted lesson');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('a paste of 64 KiB or less is the browser\'s own', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      assert.equal(await cola(pagina, 'return "i 1\\n".repeat(arg);', 1000), false);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('50 MB: Reiniciar answers while it runs, and it ends as the program does', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const linhas = 800_000; // 51 MB
      const esperado = executa_nativo(Buffer.from(licao_em_node(linhas))).toString('latin1');

      // Started, then stopped.
      await cola(pagina, gera_licao, linhas);
      await botao(pagina, 'Executar').click();
      const t0 = Date.now();
      await botao(pagina, 'Reiniciar').click();
      await espera_console(pagina, banner + prompt, { estado: 'aguardando', timeout: espera_longa });
      console.log(`# Reiniciar answered in ${Date.now() - t0} ms`);

      // Run to its end: the console keeps the last 16 MiB of the output.
      await cola(pagina, gera_licao, linhas);
      await botao(pagina, 'Executar').click();
      await pagina.waitForFunction(
        () => document.querySelector('main#principal')?.dataset.estado === 'encerrada',
        null, { timeout: espera_longa * 3, polling: 250 });
      const mostrado = await le_console(pagina);
      assert.ok(mostrado.length > 15 * 1024 * 1024 && mostrado.length <= 16 * 1024 * 1024,
        `the console holds ${mostrado.length} characters`);
      assert.ok(esperado.endsWith(mostrado), 'the console is the end of the program\'s output');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
