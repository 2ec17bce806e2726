// Storms: a few hundred actions a learner or a restless class could take,
// 5 to 20 ms apart, from a fixed seed: steps back and forth by button and
// by key, lines typed, step mode and the speed changed, lessons chosen and
// run, Reiniciar, and the keyboard walking the drawing's nodes while they
// slide in and out.  No storm may throw an error in the page, and each
// ends in a page that still answers: a line typed after it is run.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_pagina, confere_sem_erros, espera_longa, gerador, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();
const pausa = (ms) => new Promise((pronto) => setTimeout(pronto, ms));

// Each action, as the page's user would take it; `r()` is the seeded draw.
const acoes = [
  ['Próximo', (p) => p.locator('#proximo:not([disabled])').click({ timeout: 200 }).catch(() => {})],
  ['Anterior', (p) => p.locator('#anterior:not([disabled])').click({ timeout: 200 }).catch(() => {})],
  ['PageDown', (p) => p.keyboard.press('PageDown')],
  ['PageUp', (p) => p.keyboard.press('PageUp')],
  ['End', (p) => p.keyboard.press('End')],
  ['Home', (p) => p.keyboard.press('Home')],
  ['a line', async (p, r) => {
    const entrada = p.locator('#entrada:not([disabled])');
    if ((await entrada.count()) === 0) return;
    const v = r() % 40;
    const linha = ['i', 'i', 'd', 'm'][r() % 4] + (r() % 4 === 3 ? '' : ` ${v}`);
    await entrada.fill(`${linha} i ${(v * 7) % 40}`, { timeout: 200 }).catch(() => {});
    await entrada.press('Enter', { timeout: 200 }).catch(() => {});
  }],
  ['step mode', (p) => p.locator('#passo-a-passo').click({ timeout: 200 }).catch(() => {})],
  ['speed', (p, r) => p.evaluate((v) => {
    const faixa = document.getElementById('velocidade');
    faixa.value = String(v);
    faixa.dispatchEvent(new Event('input', { bubbles: true }));
  }, r() % 5)],
  ['a lesson', async (p, r) => {
    const lista = p.locator('#licoes');
    const n = await lista.locator('option').count();
    await lista.selectOption({ index: 1 + (r() % (n - 1)) }, { timeout: 200 }).catch(() => {});
  }],
  ['Executar', (p) => p.locator('#executar').click({ timeout: 200 }).catch(() => {})],
  ['Reiniciar', (p) => p.locator('#reiniciar').click({ timeout: 200 }).catch(() => {})],
  ['the drawing', async (p, r) => {
    await p.evaluate(() => document.querySelector('svg.arvore g.no[tabindex="0"]')?.focus());
    for (let i = r() % 4; i >= 0; i--) await p.keyboard.press(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'][r() % 4]);
  }],
];

for (const semente of [29, 33, 2027]) {
  test(`storm ${semente}: no error in the page, and the page still answers`, async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 1280, height: 800 } });
    try {
      const r = gerador(semente);
      const feitas = [];
      for (let n = 0; n < 250; n++) {
        const [nome, acao] = acoes[r() % acoes.length];
        feitas.push(nome);
        await acao(pagina, r);
        await pausa(5 + (r() % 16));
        if (erros.length > 0) break;
      }
      assert.deepEqual(erros, [], `after ${feitas.slice(-12).join(', ')}`);
      // It still answers: a fresh session runs a line typed into it.
      const espera = async (condicao, rotulo) => {
        try {
          await pagina.waitForFunction(condicao, null, { timeout: espera_longa, polling: 50 });
        } catch {
          const como = await pagina.evaluate(() => {
            const p = document.getElementById('principal');
            return { estado: p.dataset.estado, cursor: p.dataset.cursor, nos: document.querySelectorAll('svg.arvore g.no[data-valor]').length,
              console: document.getElementById('console').textContent.slice(-120), aviso: document.getElementById('aviso').textContent };
          });
          assert.fail(`${rotulo}, after ${feitas.slice(-12).join(', ')}: ${JSON.stringify(como)}`);
        }
      };
      await pagina.locator('#reiniciar').click();
      await espera(() => document.getElementById('principal').dataset.estado === 'aguardando', 'Reiniciar');
      // Each command of the line shown whole, as step mode off shows it.
      const passo = pagina.locator('#passo-a-passo');
      if ((await passo.getAttribute('aria-checked')) === 'true') await passo.click();
      await pagina.locator('#entrada').fill('i 1 i 2 i 3');
      await pagina.locator('#entrada').press('Enter');
      await espera(() => document.querySelectorAll('svg.arvore g.no[data-valor]').length === 3 &&
        document.getElementById('principal').dataset.estado === 'aguardando', 'a line typed');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
}
