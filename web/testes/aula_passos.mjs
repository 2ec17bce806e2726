// Próximo and Anterior beside a lesson: during a detour they act on the
// detour's typed session and never on the lesson, which waits for "Voltar
// à aula"; with Roteiro empty they leave the typed session on screen alone;
// and in step mode the lesson's view labels the line of the command under
// way apart from the next one.  The native program gives the expected
// output.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, botao, confere_sem_erros, digita, digita_e_confere, espera_console, espera_longa, executa_nativo,
  le_console, roteiro_da, telas_esperadas, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

const contador = (pagina) => pagina.locator('#progresso-aula');
const aviso = (pagina) => pagina.locator('#aviso');
const cursor_de = (pagina) => pagina.locator('main#principal').getAttribute('data-cursor');

async function sem_pausa(pagina) {
  const controle = pagina.getByRole('slider', { name: 'Velocidade' });
  await controle.focus();
  await controle.press('End');
  assert.equal(await controle.inputValue(), '4');
}

async function liga_passo_a_passo(pagina) {
  const chave = pagina.getByRole('switch', { name: 'Passo a passo' });
  await chave.click();
  assert.equal(await chave.getAttribute('aria-checked'), 'true');
}

const em_repouso = (pagina) => pagina.waitForFunction(
  () => ['pausa', 'encerrada', 'aguardando'].includes(document.querySelector('main#principal').dataset.estado),
  null, { timeout: espera_longa });

const espera_cursor = (pagina, esperado) => pagina.waitForFunction(
  (c) => document.querySelector('main#principal').dataset.cursor === c, esperado, { timeout: espera_longa },
).catch(async () => assert.fail(`data-cursor stayed ${await cursor_de(pagina)}, never ${esperado}`));

// The lesson's marked line: its number, and the label drawn after it.
const marcada = (pagina) => pagina.locator('#linhas-aula').evaluate((ol) => {
  const li = ol.querySelector('li[aria-current="step"]');
  if (!li) return null;
  if (li.classList.contains('fim-roteiro')) return { linha: 'fim' };
  return {
    linha: ol.start + [...ol.children].indexOf(li),
    rotulo: getComputedStyle(li, '::after').content.replace(/^"\s*|"$/g, ''),
  };
});

describe('a detour from a lesson', () => {
  const licao = 'i 30\ni 10\ni 40\nm\n';
  const feitas = ['i 30', 'i 10'];

  // Opens the lesson, steps to its second command and types `linha`, in
  // step mode if `passo_a_passo`.
  async function desvia(pagina, linha, passo_a_passo = false) {
    await sem_pausa(pagina);
    await roteiro_da(pagina).fill(licao);
    for (let k = 0; k <= feitas.length; k++) {
      await botao(pagina, 'Próximo').click();
      await contador(pagina).filter({ hasText: `comando ${k} de` }).waitFor({ timeout: espera_longa });
      await em_repouso(pagina);
    }
    if (passo_a_passo) await liga_passo_a_passo(pagina);
    await digita(pagina, linha);
    await botao(pagina, 'Voltar à aula').waitFor({ timeout: espera_longa });
  }

  // The console of the detour after `linhas` typed, the lesson's lines
  // before them replayed unseen.
  const console_do_desvio = (linhas) => {
    const telas = telas_esperadas([...feitas, ...linhas]);
    const sem_eco = executa_nativo(feitas.map((l) => `${l}\n`).join('')).toString('utf8');
    return sem_eco + telas.at(-1).slice(telas[feitas.length - 1].length);
  };

  // Back at the lesson: the step it was left at, and the next command after.
  async function volta(pagina) {
    await botao(pagina, 'Voltar à aula').click();
    await contador(pagina).filter({ hasText: `comando ${feitas.length} de 4` }).waitFor({ timeout: espera_longa });
    assert.ok(await botao(pagina, 'Voltar à aula').isHidden(), 'the way back is gone once taken');
    await botao(pagina, 'Próximo').click();
    await contador(pagina).filter({ hasText: `comando ${feitas.length + 1} de 4` }).waitFor({ timeout: espera_longa });
  }

  test('Próximo at the end of the detour neither restarts the lesson nor drops the way back', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await desvia(pagina, 'i 5');
      await espera_console(pagina, console_do_desvio(['i 5']), { estado: 'aguardando', rotulo: 'the detour' });
      const antes = await cursor_de(pagina);
      for (let vez = 0; vez < 2; vez++) await botao(pagina, 'Próximo').click();
      await pagina.keyboard.press('PageDown');
      // The detour goes on: a line typed now follows the ones before it.
      await digita(pagina, 'm');
      await espera_console(pagina, console_do_desvio(['i 5', 'm']), { estado: 'aguardando', rotulo: 'the detour goes on' });
      assert.notEqual(await cursor_de(pagina), antes, 'the line typed moved the detour on');
      assert.ok(await contador(pagina).isHidden(), 'no lesson counter during the detour');
      assert.ok(await botao(pagina, 'Voltar à aula').isVisible(), 'the way back is still offered');
      await volta(pagina);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('in step mode, Próximo and the keys step the detour\'s command, and past its end do nothing', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      // 5 under 10 under 30: a rotation, with steps to show.
      await desvia(pagina, 'i 5', true);
      await em_repouso(pagina);
      const [k, j] = (await cursor_de(pagina)).split('.').map(Number);
      assert.equal(j, 0, 'the detour\'s command is held at its first step');
      await botao(pagina, 'Próximo').click();
      await espera_cursor(pagina, `${k}.1`);
      // The key from the page, the focus being on the button just pressed.
      await pagina.keyboard.press('ArrowRight');
      await espera_cursor(pagina, `${k}.2`);
      await botao(pagina, 'Anterior').click();
      await espera_cursor(pagina, `${k}.1`);
      // On to the end, then once more.
      const completo = console_do_desvio(['i 5']);
      for (let vez = 0; vez < 50 && (await le_console(pagina)) !== completo; vez++) {
        await botao(pagina, 'Próximo').click();
        await em_repouso(pagina);
      }
      await espera_console(pagina, completo, { estado: 'aguardando', rotulo: 'the detour stepped to its end' });
      const fim = await cursor_de(pagina);
      await botao(pagina, 'Próximo').click();
      await pagina.keyboard.press('ArrowRight');
      // Typed now, the view is held at its first value, and steps on to
      // its end.
      await digita(pagina, 'm');
      await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, fim,
        { timeout: espera_longa });
      const com_vista = console_do_desvio(['i 5', 'm']);
      for (let vez = 0; vez < 50 && (await le_console(pagina)) !== com_vista; vez++) {
        await botao(pagina, 'Próximo').click();
        await em_repouso(pagina);
      }
      await espera_console(pagina, com_vista, { estado: 'aguardando', rotulo: 'the detour goes on' });
      assert.notEqual(await cursor_de(pagina), fim);
      assert.ok(await contador(pagina).isHidden(), 'no lesson counter during the detour');
      assert.ok(await botao(pagina, 'Voltar à aula').isVisible(), 'the way back is still offered');
      await volta(pagina);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('Próximo with Roteiro empty', () => {
  for (const [nome, texto] of [['Roteiro never written', null], ['Roteiro holding only blanks', ' \n\t \n']]) {
    test(`${nome}: the typed session stays, and so does it after a reload`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        const linhas = ['i 20', 'i 10', 'm'];
        await digita_e_confere(pagina, linhas);
        const tela = telas_esperadas(linhas).at(-1);
        if (texto !== null) await roteiro_da(pagina).fill(texto);
        await botao(pagina, 'Próximo').click();
        await aviso(pagina).filter({ hasText: /Roteiro está vazio/ }).waitFor({ timeout: espera_longa });
        assert.equal(await le_console(pagina), tela, 'the typed session is on screen');
        assert.ok(await contador(pagina).isHidden(), 'no lesson was opened');
        await pagina.reload();
        await espera_console(pagina, tela, { estado: 'aguardando', timeout: espera_longa, rotulo: 'after the reload' });
        await digita(pagina, 'i 5');
        await espera_console(pagina, telas_esperadas([...linhas, 'i 5']).at(-1), { estado: 'aguardando', rotulo: 'typed on' });
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('the marked line of a lesson in step mode', () => {
  test('"A leitura dos valores": the command under way is labelled so, and once done the next one', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await sem_pausa(pagina);
      await liga_passo_a_passo(pagina);
      await pagina.getByRole('combobox', { name: 'Lições' }).selectOption({ label: 'A leitura dos valores (1 de 5)' });
      // Command c (from 1) is on line c: i 7.9, i 1e3, i -5, i +8, m, f.
      const n = 6;
      await contador(pagina).filter({ hasText: `comando 0 de ${n}` }).waitFor({ timeout: espera_longa });
      let no_meio = false;
      let no_fim = false;
      for (let vez = 0; vez < 100 && !no_fim; vez++) {
        await em_repouso(pagina);
        const texto = await contador(pagina).textContent();
        const [, k, j, m] = texto.match(/comando (\d+) de \d+ · etapa (\d+) de (\d+)/).map(Number);
        const assentado = j === m;
        const esperada = !assentado ? { linha: k, rotulo: '← em curso' }
          : k === n ? { linha: 'fim' } : { linha: k + 1, rotulo: '← próximo' };
        assert.deepEqual(await marcada(pagina), esperada, `at ${texto}`);
        no_meio ||= !assentado;
        no_fim = /fim do roteiro/.test(texto);
        if (no_fim) break;
        const antes = await cursor_de(pagina);
        await botao(pagina, 'Próximo').click();
        await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, antes,
          { timeout: espera_longa });
      }
      assert.ok(no_meio && no_fim, 'stepped through commands with steps, to the end');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
