// Lessons: text pasted into "Roteiro", files opened with "Abrir roteiro" whose
// bytes a text area would change, stepping with Próximo and Anterior, and
// Reiniciar while a long lesson is running.  The expected output is always
// the native program's for the bytes the page sends.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  abre_pagina, abre_roteiro, banner, botao, comandos_nativos, confere_fim, confere_sem_erros, digita_e_confere, entrada_da,
  espera_console, espera_longa, executa_nativo, fins_de_prompt, gerador, le_console, pagina_do_grupo,
  principal, prompt, roteiro_corrente, roteiro_da, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

describe('text pasted into Roteiro', () => {
  const aberta = pagina_do_grupo(navegador);

  // Control bytes, line ends of every kind, letters outside ASCII, digits
  // glued to letters, signs, and numbers in other scripts.
  const casos = [
    ['NUL, CRLF, accents, digits glued to letters', 'i 12abc\r\ni\u00e9 7\u0000 m\nf'],
    ['lines ended by CR alone', 'I 3\rI 1\rI 2\rm\r'],
    ['NUL between commands and inside a number', 'i 5\u0000\u0000i 6\ni 1\u00002\nm\n'],
    ['Portuguese words around the commands', 'inserir 4, então 9; mostrar\n'],
    ['signs, zeros and the ends of int32', 'i -0\ni +8\ni 0007\ni 2147483647\ni -2147483648\ni 2147483648\nm\n'],
    ['characters outside the BMP and other digits', 'i 1 \u{1F333} i 2\ni \u0663\nd \uFF15\nm\n'],
    ['tabs and form feeds between command and value', 'i\t\t11\ni\f12\ni\v13\nm'],
  ];

  for (const [nome, texto] of casos) {
    test(nome, async () => {
      const { pagina, erros } = aberta;
      const roteiro = roteiro_da(pagina);
      await roteiro.fill(texto);
      // The text area keeps its own form of the text (CR and CRLF become
      // LF): the page sends that, in UTF-8.
      const enviado = Buffer.from(await roteiro.inputValue(), 'utf8');
      const esperado = executa_nativo(enviado);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, esperado, nome);
      confere_sem_erros(erros);
    });
  }
});

describe('lesson files a text area would change', () => {
  const aberta = pagina_do_grupo(navegador);

  const texto = 'i 10\ni 20\ni 30\nm\nd 20\nm\nf\n';
  const aleatorios = (() => {
    // More than the engine's 64 KiB read block, so that commands and values
    // are cut between two reads.
    const proximo = gerador(20240601);
    const bytes = Buffer.alloc(150_000);
    for (let i = 0; i < bytes.length; i++) bytes[i] = proximo() & 0xff;
    return bytes;
  })();
  const casos = [
    ['CR LF line ends', Buffer.from(texto.replaceAll('\n', '\r\n'))],
    ['CR line ends', Buffer.from(texto.replaceAll('\n', '\r'))],
    ['UTF-16LE with byte-order mark', Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(texto, 'utf16le')])],
    ['UTF-16BE with byte-order mark', Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(texto, 'utf16le').swap16()])],
    ['UTF-8 with byte-order mark', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(texto)])],
    ['bytes that are not UTF-8', Buffer.concat([
      Buffer.from([0xc3, 0x28]), Buffer.from('i 1\n'), Buffer.from([0xff, 0xfe, 0xfd]),
      Buffer.from('i 2'), Buffer.from([0x80]), Buffer.from('\ni 3\xe9\n', 'latin1'),
      Buffer.from([0xed, 0xa0, 0x80, 0xf8, 0x88, 0x80, 0x80, 0x80]), Buffer.from('m\n')])],
    ['NUL bytes inside numbers and lines', Buffer.from('i 4\u00002\n\u0000i\u00005\nm\n\u0000', 'latin1')],
    ['random bytes over several read blocks', aleatorios],
    ['an empty file', Buffer.alloc(0)],
  ];

  for (const [k, [nome, bytes]] of casos.entries()) {
    test(nome, async () => {
      const { pagina, erros } = aberta;
      await abre_roteiro(pagina, `licao_${k}.txt`, bytes);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, executa_nativo(bytes), nome);
      confere_sem_erros(erros);
    });
  }
});

describe('Executar, whatever the page is doing', () => {
  const licao = 'i 10\ni 20\ni 30\nm\nd 20\nm\nf\n';
  // Each way leaves the page in some other state when Executar is pressed;
  // the console must then show the lesson's output once, whole.
  const casos = [
    ['pressed twice in a row', async () => {}, (executar) => executar.dblclick()],
    ['while a step is held', async (pagina) => {
      await roteiro_da(pagina).fill('i 1\ni 2\n');
      await botao(pagina, 'Próximo').click();
      await espera_console(pagina, `${banner}${prompt}`, { estado: 'pausa' });
      await botao(pagina, 'Próximo').click();
      await espera_console(pagina, `${banner}${prompt}Valor: ${prompt}`, { estado: 'pausa' });
    }],
    ['while the typed session waits for a value', async (pagina) => {
      await digita_e_confere(pagina, ['i 1', { texto: 'd', pede_valor: true }]);
    }],
    // Step mode is for Próximo: Executar still runs the lesson whole.
    ['with Passo a passo on', async (pagina) => {
      await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
    }],
  ];

  for (const [nome, prepara, pressiona = (executar) => executar.click(), depois] of casos) {
    test(nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        await prepara(pagina);
        await roteiro_da(pagina).fill(licao);
        await pressiona(botao(pagina, 'Executar'));
        await depois?.(pagina);
        await confere_fim(pagina, executa_nativo(licao), nome);
        assert.ok(await entrada_da(pagina).isDisabled(), 'Entrada is disabled after the lesson');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('stepping with Próximo and Anterior', () => {
  // A lesson typed into Roteiro opens at the first Próximo, at command 0:
  // the banner and the first prompt.  Each Próximo then shows one more
  // command, up to and including the prompt after it; the last command's
  // position holds the whole output.  n, in "comando k de n", is the
  // number of commands: F ends the lesson as one, the end of the input is
  // none.
  const licoes = [
    ['ending with f', 'i 10\ni 20\ni 30\nm\nd 20\nf\n'],
    ['ending with the input, no last line end', 'i 3\ni 1\nd 3\nm'],
    ['values on lines of their own, text that is no command, two commands on a line', 'i\n5\nx\ni 2 i 1\nd\n\n2\nm\n'],
    ['empty: the banner, then the end', ''],
  ];

  // Opens a fresh page with the lesson in Roteiro; `passo(k)` is the console
  // after k steps: up to and including the prompt after the k-th command.
  async function prepara(licao) {
    const aberta = await abre_pagina(navegador());
    const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
    const fins = fins_de_prompt(completa);
    await roteiro_da(aberta.pagina).fill(licao);
    const n = comandos_nativos(licao);
    return {
      ...aberta,
      completa,
      passos: n,
      passo: (k) => (k < n ? completa.slice(0, fins[k]) : completa),
      proximo: botao(aberta.pagina, 'Próximo'),
      anterior: botao(aberta.pagina, 'Anterior'),
    };
  }

  // Waits for the counter to say `comando k de n`.
  const espera_contador = (pagina, k, n) => pagina.getByRole('status')
    .filter({ hasText: new RegExp(`comando ${k} de ${n}\\b`) })
    .waitFor({ timeout: espera_longa });
  const estado_em = (k, n) => (k < n ? 'pausa' : 'encerrada');

  for (const [nome, licao] of licoes) {
    test(`${nome}: each Próximo shows one more command, to the end`, async () => {
      const { contexto, pagina, erros, completa, passos, passo, proximo, anterior } = await prepara(licao);
      try {
        for (let k = 0; k <= passos; k++) {
          await proximo.click();
          await espera_console(pagina, passo(k), { estado: estado_em(k, passos), rotulo: `after Próximo number ${k + 1}` });
          await espera_contador(pagina, k, passos);
          // A line typed there would start a detour from the lesson's tree.
          assert.ok(await entrada_da(pagina).isEnabled(), `Entrada takes a line at command ${k}`);
          if (k === passos) break;
        }
        // Past the end nothing runs (the button may also be disabled).
        if (await proximo.isEnabled()) await proximo.click();
        await espera_console(pagina, completa, { estado: 'encerrada', rotulo: 'after Próximo past the end' });
        if (passos > 0) assert.ok(await anterior.isEnabled(), 'Anterior goes back from the end');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });

    test(`${nome}: Anterior goes back one command, from every command and from the end`, async () => {
      const { contexto, pagina, erros, completa, passos, passo, proximo, anterior } = await prepara(licao);
      try {
        await proximo.click();
        await espera_console(pagina, passo(0), { estado: estado_em(0, passos), rotulo: 'opened' });
        for (let k = 1; k <= passos; k++) {
          await proximo.click();
          await espera_console(pagina, passo(k), { estado: estado_em(k, passos), rotulo: `forward to command ${k}` });
          await anterior.click();
          await espera_console(pagina, passo(k - 1), { estado: 'pausa', rotulo: `Anterior from command ${k}` });
          await espera_contador(pagina, k - 1, passos);
          await proximo.click();
          await espera_console(pagina, passo(k), { estado: estado_em(k, passos), rotulo: `Próximo after Anterior, to ${k}` });
        }
        assert.equal(await le_console(pagina), completa);
        if (passos > 0) {
          // Back from the end, and on to it again.
          await anterior.click();
          await espera_console(pagina, passo(passos - 1), { estado: 'pausa', rotulo: 'Anterior from the end' });
          await espera_contador(pagina, passos - 1, passos);
          await proximo.click();
          await espera_console(pagina, completa, { estado: 'encerrada', rotulo: 'Próximo to the end again' });
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }

  test('the same file opened again after an edit is read again', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    const pasta = mkdtempSync(join(tmpdir(), 'avl-roteiro-'));
    try {
      const caminho = join(pasta, 'aula.txt');
      const abre = async (texto) => {
        writeFileSync(caminho, texto);
        await pagina.getByLabel('Abrir roteiro').setInputFiles(caminho);
        await pagina.getByText(`aula.txt (${Buffer.byteLength(texto)} bytes)`).waitFor();
      };
      await abre('i 1\n');
      const editada = 'i 1\ni 2\ni 3\nm\n';
      await abre(editada);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, executa_nativo(Buffer.from(editada)).toString('utf8'), 'Executar after the edit');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
      rmSync(pasta, { recursive: true, force: true });
    }
  });

  test('a lesson file opens at its first prompt, and its next line is marked at every step', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      // Blank lines and a line of two commands: the mark goes to the line of
      // the next byte the engine will read that is not blank.
      const linhas = ['i 10', '', 'i 20 i 30', '  m', 'd 20', 'f'];
      const licao = `${linhas.join('\n')}\n`;
      const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
      const fins = fins_de_prompt(completa);
      // After step k, the next command is on this line (1-based), or the end.
      const proximas = [1, 3, 3, 4, 5, 6, null];
      assert.equal(fins.length + 1, proximas.length);

      await abre_roteiro(pagina, 'aula.txt', Buffer.from(licao));
      const vista = pagina.getByRole('list', { name: /Linhas do roteiro/ });
      for (let k = 0; k <= fins.length; k++) {
        if (k > 0) await botao(pagina, 'Próximo').click();
        const fim = k === fins.length;
        await espera_console(pagina, fim ? completa : completa.slice(0, fins[k]),
          { estado: fim ? 'encerrada' : 'pausa', rotulo: `step ${k}` });
        await espera_contador(pagina, k, fins.length);
        const atual = vista.locator('li[aria-current="step"]');
        if (proximas[k] === null) {
          assert.match(await atual.textContent(), /fim do roteiro/);
        } else {
          const numero = await vista.evaluate((ol, li) => ol.start + [...ol.children].indexOf(li),
            await atual.elementHandle());
          assert.equal(numero, proximas[k], `after step ${k}, the next line is ${proximas[k]}`);
          assert.equal(await atual.textContent(), linhas[proximas[k] - 1]);
        }
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('Reiniciar while a lesson is under way', () => {
  // Each case leaves a lesson in the middle when Reiniciar is pressed.  One
  // whose work is far more than any machine does before it handles a click
  // must never reach its end: Reiniciar has to stop it.
  const casos = [
    {
      nome: 'running at full speed (Executar)',
      comeca: async (pagina) => {
        // 600,000 commands inserting and removing among a few thousand values.
        const proximo = gerador(7);
        const partes = [];
        for (let n = 0; n < 600_000; n++) partes.push(`${proximo() & 1 ? 'i' : 'd'} ${proximo() % 5000}\n`);
        await abre_roteiro(pagina, 'longa.txt', Buffer.from(partes.join('')));
        await botao(pagina, 'Executar').click({ noWaitAfter: true });
      },
    },
    {
      nome: 'still far from its end: a chain 2,000 levels deep, shown 1,000 times',
      sem_fim: true,
      comeca: async (pagina) => {
        // Some 10 MB of output and a walk 2,000 levels deep for every view,
        // from a lesson of a few KB.
        await abre_roteiro(pagina, 'sem_fim.txt', Buffer.from(roteiro_corrente(2_000) + 'm\n'.repeat(1000)));
        await botao(pagina, 'Executar').click({ noWaitAfter: true });
      },
    },
    {
      nome: 'held between steps (Próximo)',
      comeca: async (pagina) => {
        await roteiro_da(pagina).fill('i 7\ni 8\ni 9\nm\n');
        await botao(pagina, 'Próximo').click();
        await espera_console(pagina, banner + prompt, { estado: 'pausa' });
        await botao(pagina, 'Próximo').click();
        await pagina.waitForFunction(
          (n) => document.querySelector('main#principal')?.dataset.estado === 'pausa' &&
            document.querySelector('[role="log"]')?.textContent.length > n,
          banner.length + prompt.length,
          { timeout: espera_longa },
        );
      },
    },
  ];

  for (const { nome, comeca, sem_fim } of casos) {
    test(`${nome}: gives a fresh interactive session, untouched by the lesson`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        // Every state the page goes through, as it goes.
        await principal(pagina).evaluate((el) => {
          window.estados_vistos = [];
          new MutationObserver((mudancas) => {
            for (const m of mudancas) window.estados_vistos.push(m.oldValue);
          }).observe(el, { attributes: true, attributeFilter: ['data-estado'], attributeOldValue: true });
        });
        await comeca(pagina);
        // A page that does not answer while the lesson runs takes the click
        // only afterwards.
        await botao(pagina, 'Reiniciar').click({ timeout: espera_longa * 2 });
        await espera_console(pagina, banner + prompt, { estado: 'aguardando', timeout: espera_longa });
        assert.ok(await entrada_da(pagina).isEnabled(), 'Entrada takes lines again');
        assert.ok(await pagina.locator('#aviso-corte').isHidden(), 'a fresh console has dropped nothing');
        if (sem_fim) {
          const estados = await pagina.evaluate(() => window.estados_vistos);
          assert.ok(!estados.includes('encerrada'),
            `the lesson ran to its end before Reiniciar took effect: the page did not answer while it ran (states: ${estados.join(' → ')})`);
        }

        // The new session starts from an empty tree, and nothing of the
        // lesson reaches the console.
        await digita_e_confere(pagina, ['i 1', 'i 2', 'i 3', 'm']);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('output past 16 MiB', () => {
  test('the console keeps the latest part and says the rest was dropped', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      // Each `m` of a tree of 1,000 values prints some 25 KB.
      const partes = [];
      for (let v = 1; v <= 1000; v++) partes.push(`i ${v}\n`);
      for (let n = 0; n < 800; n++) partes.push('m\n');
      const bytes = Buffer.from(partes.join(''));
      const esperado = executa_nativo(bytes).toString('utf8');
      assert.ok(esperado.length > 16 * 1024 * 1024, 'the lesson prints more than the console keeps');

      await abre_roteiro(pagina, 'muito_longa.txt', bytes);
      await botao(pagina, 'Executar').click();
      await pagina.waitForFunction(
        () => document.querySelector('main#principal')?.dataset.estado === 'encerrada',
        null,
        { timeout: espera_longa, polling: 200 },
      );
      const aviso = pagina.locator('#aviso-corte');
      await aviso.waitFor({ state: 'visible' });
      assert.equal(await aviso.getAttribute('role'), 'status');
      assert.notEqual((await aviso.textContent()).trim(), '');

      const mostrado = await le_console(pagina);
      assert.ok(mostrado.length <= 16 * 1024 * 1024, `the console holds ${mostrado.length} characters`);
      // The notice says the last 16 MiB are kept: all but a sliver of them.
      assert.ok(mostrado.length > 15 * 1024 * 1024, `the console holds only ${mostrado.length} characters`);
      if (!esperado.endsWith(mostrado)) {
        const inicio = esperado.length - mostrado.length;
        let i = 0;
        while (mostrado[i] === esperado[inicio + i]) i++;
        assert.fail(`the console is not the end of the output: differs at ${i} of ${mostrado.length}`);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
