// The console used by hand: a person types a line in Entrada, presses Enter,
// and waits for the program to ask again before typing the next.  After
// every line the console must hold exactly what the native program printed
// for the same lines, with each typed line echoed where it was typed.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, banner, botao, confere_sem_erros, digita, digita_e_confere, entrada_da, espera_console, le_console,
  pagina_do_grupo, prompt, telas_esperadas, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

describe('a session typed line by line', () => {
  const aberta = pagina_do_grupo(navegador);

  // Commands and values alone or together, letters in either case, text
  // that is no command, an empty line, accented letters, and two commands
  // on one line.
  const linhas = [
    { texto: 'i 10' },
    { texto: 'I 20' },
    { texto: 'i', pede_valor: true },
    { texto: '30' },
    { texto: 'm' },
    { texto: 'x y z' },
    { texto: '' },
    { texto: 'i 5 i 7' },
    { texto: 'd', pede_valor: true },
    { texto: '', sem_saida: true },
    { texto: '20' },
    { texto: 'ação i -3' },
    { texto: 'i 2147483647' },
    { texto: 'M' },
  ];

  test('each line shows what the program printed for it, after the echo', async () => {
    const { pagina, erros } = aberta;
    const telas = telas_esperadas(linhas);
    for (const [k, linha] of linhas.entries()) {
      await digita(pagina, linha.texto);
      await espera_console(pagina, telas[k], { estado: 'aguardando', rotulo: `after ${JSON.stringify(linha.texto)}` });
      assert.equal(await entrada_da(pagina).inputValue(), '', 'Entrada is cleared after Enter');
    }
    confere_sem_erros(erros);
  });

  test('ArrowUp brings back an earlier line, and Enter sends it again', async () => {
    const { pagina, erros } = aberta;
    const entrada = entrada_da(pagina);
    const alvo = 'i 5 i 7';
    const digitadas = linhas.map((l) => l.texto);
    // Up until the line is there, as a person does; never more presses than
    // lines typed.
    let vistas = [];
    for (let n = 0; n < digitadas.length && (await entrada.inputValue()) !== alvo; n++) {
      await entrada.press('ArrowUp');
      vistas.push(await entrada.inputValue());
    }
    assert.equal(await entrada.inputValue(), alvo, `ArrowUp went through ${JSON.stringify(vistas)}`);
    for (const v of vistas) assert.ok(digitadas.includes(v), `ArrowUp showed ${JSON.stringify(v)}, never typed`);
    // Down goes to a later line, up comes back.
    await entrada.press('ArrowDown');
    const depois = await entrada.inputValue();
    assert.ok(digitadas.slice(digitadas.lastIndexOf(alvo) + 1).includes(depois), `ArrowDown showed ${JSON.stringify(depois)}`);
    await entrada.press('ArrowUp');
    assert.equal(await entrada.inputValue(), alvo);

    const antes = telas_esperadas(linhas).at(-1);
    await entrada.press('Enter');
    const todas = linhas.concat([{ texto: alvo }]);
    await espera_console(pagina, telas_esperadas(todas).at(-1), { estado: 'aguardando' });
    assert.ok((await le_console(pagina)).startsWith(antes));
    confere_sem_erros(erros);
  });

  test('"f" ends the session; Reiniciar gives a fresh one', async () => {
    const { pagina, erros } = aberta;
    const todas = linhas.concat([{ texto: 'i 5 i 7' }, { texto: 'f' }]);
    await digita(pagina, 'f');
    await espera_console(pagina, telas_esperadas(todas).at(-1), { estado: 'encerrada' });
    assert.ok(await entrada_da(pagina).isDisabled(), 'Entrada is disabled once the session has ended');
    const aviso = pagina.locator('#aviso');
    assert.equal(await aviso.getAttribute('role'), 'status');
    assert.ok(await aviso.isVisible(), 'the notice is shown');
    assert.match(await aviso.textContent(), /Reiniciar/, 'the notice says how to start again');

    await botao(pagina, 'Reiniciar').click();
    await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
    assert.ok(await entrada_da(pagina).isEnabled(), 'Entrada takes lines again');
    assert.equal((await pagina.locator('#aviso').textContent()).trim(), '', 'the notice is gone');
    // A fresh tree: 10 is new again, and the tree holds nothing else.
    await digita_e_confere(pagina, ['i 10', 'm']);
    confere_sem_erros(erros);
  });
});

describe('Reiniciar in the middle of a typed command', () => {
  test('drops the half-typed command and starts from the banner', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await digita_e_confere(pagina, ['i 1', { texto: 'i', pede_valor: true }]);
      await botao(pagina, 'Reiniciar').click();
      await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
      // The value typed now goes to the new session's prompt, not the old
      // session's insertion.
      await digita_e_confere(pagina, ['2', 'i 3', 'm']);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('typing with Passo a passo on', () => {
  // Each console line appears with its step: the console never shows a
  // line before the drawing has reached it (the rotation's name would give
  // the answer away), its text is always a prefix of what the program
  // wrote, and once the steps end it is all of it.
  test('the console grows step by step with Próximo, always a prefix of the output', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
      // 15 makes a double rotation at 10.
      const linhas = ['i 10', 'i 20', 'i 15', 'd 10', 'm'];
      const telas = telas_esperadas(linhas);
      const proximo = botao(pagina, 'Próximo');
      const estado = () => pagina.locator('main#principal').getAttribute('data-estado');
      for (const [k, linha] of linhas.entries()) {
        await digita(pagina, linha);
        const vistas = [];
        for (;;) {
          // Either a step waits for Próximo, or the command is all shown.
          await pagina.waitForFunction((t) => document.querySelector('main#principal').dataset.estado === 'pausa' ||
            (document.querySelector('[role="log"]').textContent === t &&
              document.querySelector('main#principal').dataset.estado === 'aguardando'), telas[k], { polling: 50 });
          const texto = await le_console(pagina);
          assert.ok(telas[k].startsWith(texto), `after ${JSON.stringify(linha)}, step ${vistas.length + 1}: ` +
            `the console is no prefix of the output:\n${JSON.stringify(texto.slice(-200))}`);
          if (vistas.length > 0)
            assert.ok(texto.startsWith(vistas.at(-1)), 'a step only adds to the console');
          vistas.push(texto);
          if ((await estado()) !== 'pausa') break;
          const antes = await pagina.locator('main#principal').getAttribute('data-cursor');
          await proximo.click();
          await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, antes,
            { polling: 50 });
        }
        if (linha === 'i 15') {
          const antes = vistas.filter((v) => !v.endsWith('Rotacao a direita_esquerda...\n'));
          assert.ok(antes.length >= 2 && !antes[0].slice(telas[k - 1].length).includes('Rotacao'),
            'the rotation is not named before its step');
          assert.ok(vistas.some((v) => v.endsWith('Rotacao a direita_esquerda...\n')),
            'a step ends at the rotation line');
        }
        assert.equal(vistas.at(-1), telas[k]);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
