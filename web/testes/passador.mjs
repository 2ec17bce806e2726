// A presenter's clicker sends PageDown and PageUp (some send → and ←, or
// Space): whichever way a lesson was opened, the next press steps it.
// Chosen in Lições by keyboard or by mouse, opened from a link, after a
// click on a node of the drawing, and right after entering Apresentar.
// Each press is checked against the page's own position (data-cursor,
// "k.j"), and the lesson chosen stays the one chosen.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { abre_pagina, botao, caminhos, confere_sem_erros, espera_longa, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();
const endereco = pathToFileURL(join(caminhos.pagina, 'index.html')).href;
const aula = '# Três nós\ni 10\ni 20\ni 30\ni 5\nm\n';
const link = `${endereco}#aula=${deflateRawSync(Buffer.from(aula)).toString('base64url')}&passo=0`;

const cursor = (pagina) => pagina.evaluate(() => document.getElementById('principal').dataset.cursor);
const comando = async (pagina) => Number((await cursor(pagina)).split('.')[0]);

// Presses `tecla` and waits until the lesson stands at command `k`.
async function aperta(pagina, tecla, k) {
  await pagina.keyboard.press(tecla);
  try {
    await pagina.waitForFunction((alvo) => {
      const p = document.getElementById('principal');
      return p.dataset.cursor?.startsWith(`${alvo}.`) && p.dataset.estado !== 'executando';
    }, k, { timeout: espera_longa, polling: 50 });
  } catch {
    assert.fail(`${tecla}: the lesson stands at ${await cursor(pagina)}, not at command ${k}`);
  }
}

// Waits for a lesson opened at its command 0.
const espera_aula = (pagina) => pagina.waitForFunction(() => {
  const p = document.getElementById('principal');
  return p.dataset.licao !== undefined && p.dataset.cursor === '0.0' && p.dataset.estado === 'pausa';
}, null, { timeout: espera_longa, polling: 50 });

// The clicker's keys on a lesson at command 0, focus wherever it was left.
async function conduz(pagina) {
  await aperta(pagina, 'PageDown', 1);
  await aperta(pagina, 'PageDown', 2);
  await aperta(pagina, 'PageUp', 1);
  await aperta(pagina, 'ArrowRight', 2);
  await aperta(pagina, 'ArrowLeft', 1);
}

test('a lesson chosen in Lições with the keyboard steps at the next PageDown', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    const lista = pagina.getByLabel('Lições');
    await lista.focus();
    await pagina.keyboard.press('ArrowDown');
    await espera_aula(pagina);
    const escolhida = await lista.inputValue();
    assert.notEqual(escolhida, '');
    await conduz(pagina);
    assert.equal(await lista.inputValue(), escolhida, 'the list still shows the lesson chosen');
    // The list keeps its own keys: ↓ chooses the next lesson.
    await pagina.keyboard.press('ArrowDown');
    await pagina.waitForFunction((antes) => document.getElementById('licoes').value !== antes, escolhida);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('a lesson chosen in Lições with the mouse steps at the next PageDown', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    const lista = pagina.getByLabel('Lições');
    const valor = await lista.locator('option').nth(2).getAttribute('value');
    // A mouse leaves the focus on the list, as focus() does here.
    await lista.focus();
    await lista.selectOption(valor);
    await espera_aula(pagina);
    await conduz(pagina);
    assert.equal(await lista.inputValue(), valor, 'the list still shows the lesson chosen');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('a lesson opened from a link steps at PageDown and Space, and Entrada types nothing', async () => {
  const contexto = await navegador().newContext();
  contexto.setDefaultTimeout(espera_longa);
  try {
    const pagina = await contexto.newPage();
    const erros = [];
    pagina.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
    await pagina.goto(link);
    await espera_aula(pagina);
    await conduz(pagina);
    await aperta(pagina, ' ', 2);
    assert.equal(await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).inputValue(), '');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('after a click on a node, the clicker still steps', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    await pagina.getByRole('textbox', { name: 'Roteiro', exact: true }).fill(aula);
    await botao(pagina, 'Próximo').click();
    await espera_aula(pagina);
    await aperta(pagina, 'PageDown', 1);
    await pagina.locator('svg.arvore g.no').first().click();
    await aperta(pagina, 'PageDown', 2);
    await aperta(pagina, 'PageUp', 1);
    await aperta(pagina, ' ', 2);
    await aperta(pagina, 'End', 5);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('right after Apresentar is clicked, Space steps and the mode stays', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    await pagina.getByRole('textbox', { name: 'Roteiro', exact: true }).fill(aula);
    await botao(pagina, 'Próximo').click();
    await espera_aula(pagina);
    await botao(pagina, 'Apresentar').click();
    await pagina.locator('main#principal[data-apresentando]').waitFor({ state: 'attached' });
    await aperta(pagina, ' ', 1);
    await aperta(pagina, 'PageDown', 2);
    assert.equal(await pagina.locator('#apresentar').getAttribute('aria-pressed'), 'true', 'still presenting');
    await pagina.keyboard.press('Escape');
    await pagina.locator('main#principal:not([data-apresentando])').waitFor({ state: 'attached' });
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('a line of several commands typed in step mode waits at its first step, and the clicker steps it', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
    // A fresh session with step mode already on.
    await botao(pagina, 'Reiniciar').click();
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'aguardando', null,
      { timeout: espera_longa, polling: 50 });
    const entrada = pagina.getByRole('textbox', { name: 'Entrada', exact: true });
    await entrada.fill('i 1 i 2 i 3');
    await entrada.press('Enter');
    // Held at the first step of the first command, and saying so.
    await pagina.waitForFunction(() => {
      const p = document.getElementById('principal');
      return p.dataset.cursor === '1.0' && p.dataset.estado === 'pausa';
    }, null, { timeout: espera_longa, polling: 50 });
    await pagina.locator('svg.arvore').click({ position: { x: 5, y: 5 } });
    for (let n = 0; n < 40; n++) {
      if ((await pagina.evaluate(() => document.getElementById('principal').dataset.estado)) === 'aguardando') break;
      const antes = await cursor(pagina);
      await pagina.keyboard.press('PageDown');
      await pagina.waitForFunction((c) => {
        const p = document.getElementById('principal');
        return p.dataset.cursor !== c && (p.dataset.estado === 'pausa' || p.dataset.estado === 'aguardando');
      }, antes, { timeout: espera_longa, polling: 50 });
    }
    assert.equal(await pagina.evaluate(() => document.getElementById('principal').dataset.estado), 'aguardando');
    assert.equal(await pagina.locator('svg.arvore g.no[data-valor]').count(), 3);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('a lesson opened from the guide\'s "Abrir no demonstrador" steps at the next PageDown', async () => {
  const contexto = await navegador().newContext();
  contexto.setDefaultTimeout(espera_longa);
  try {
    const pagina = await contexto.newPage();
    const erros = [];
    pagina.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
    await pagina.goto(pathToFileURL(join(caminhos.pagina, 'guia.html')).href);
    const links = pagina.getByRole('link', { name: /^Abrir no demonstrador/ });
    assert.ok((await links.count()) > 0, 'the guide has links to the page');
    await links.first().click();
    await espera_aula(pagina);
    await aperta(pagina, 'PageDown', 1);
    await aperta(pagina, ' ', 2);
    await aperta(pagina, 'PageUp', 1);
    assert.equal(await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).inputValue(), '');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

test('in Apresentar, E opens a small Entrada for a detour and Esc closes it, then leaves', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    await pagina.getByRole('textbox', { name: 'Roteiro', exact: true }).fill(aula);
    await botao(pagina, 'Próximo').click();
    await espera_aula(pagina);
    await botao(pagina, 'Apresentar').click();
    await pagina.locator('main#principal[data-apresentando]').waitFor({ state: 'attached' });
    await aperta(pagina, 'PageDown', 1);
    const entrada = pagina.getByRole('textbox', { name: 'Entrada', exact: true });
    assert.equal(await entrada.isVisible(), false, 'no Entrada until E');
    await pagina.keyboard.press('e');
    await entrada.waitFor({ state: 'visible' });
    assert.equal(await entrada.evaluate((e) => e === document.activeElement), true, 'the focus in Entrada');
    // Typed there, the keys type: "e" and Space are text, and Enter opens
    // the detour from the lesson's tree (10 so far).
    await pagina.keyboard.type('i 7');
    assert.equal(await entrada.inputValue(), 'i 7');
    await pagina.keyboard.press('Enter');
    await pagina.waitForFunction(() => document.querySelectorAll('svg.arvore g.no[data-valor]').length === 2, null,
      { timeout: espera_longa, polling: 50 });
    assert.deepEqual((await pagina.locator('svg.arvore g.no[data-valor]').evaluateAll(
      (nos) => nos.map((g) => Number(g.dataset.valor)))).sort((a, b) => a - b), [7, 10]);
    assert.ok(await botao(pagina, 'Voltar à aula').isVisible(), 'the detour can go back to the lesson');
    // Esc closes the Entrada only; the mode stays, and the focus is back on
    // the step bar.
    await pagina.keyboard.press('Escape');
    await entrada.waitFor({ state: 'hidden' });
    assert.equal(await pagina.locator('#apresentar').getAttribute('aria-pressed'), 'true', 'still presenting');
    assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'proximo');
    await pagina.keyboard.press('Escape');
    await pagina.locator('main#principal:not([data-apresentando])').waitFor({ state: 'attached' });
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});
