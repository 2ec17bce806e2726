// The "Algoritmo" panel on the page: shown and hidden by its switch, it
// lights the line of the step on screen, following the cursor forward, back
// with Anterior, and to where a link puts it.  Which line each step lights
// is tested in Node (unidade/algoritmo.test.mjs); here, that the panel
// follows the one position.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { abre_pagina, caminhos, confere_sem_erros, espera_longa, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();
const endereco = pathToFileURL(join(caminhos.pagina, 'index.html')).href;
const aula = 'i 20\ni 10\ni 30\nm\n';
const link = (resto) => `${endereco}#aula=${deflateRawSync(Buffer.from(aula)).toString('base64url')}&${resto}`;

const cursor = (pagina) => pagina.evaluate(() => document.getElementById('principal').dataset.cursor);
// What the panel shows: whether it is there, and the line lit.
const painel = (pagina) => pagina.evaluate(() => {
  const p = document.getElementById('algoritmo');
  const acesa = p.querySelectorAll('[aria-current="step"]');
  return { visivel: !p.hidden && p.getBoundingClientRect().height > 0, linha: p.dataset.linha ?? '', acesas: acesa.length,
    texto: acesa[0]?.textContent ?? null };
});
const chave = (pagina) => pagina.getByRole('switch', { name: 'Algoritmo' });

async function vai_para(pagina, tecla, alvo) {
  await pagina.keyboard.press(tecla);
  await pagina.waitForFunction((c) => {
    const p = document.getElementById('principal');
    return p.dataset.cursor === c && p.dataset.estado !== 'executando';
  }, alvo, { timeout: espera_longa, polling: 50 });
}

test('the panel lights the line of each step, forward, back and from a link, and hides', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    await pagina.goto(link('passo=0&passo_a_passo=1'));
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '0.0', null,
      { timeout: espera_longa });
    assert.equal((await painel(pagina)).visivel, false, 'hidden until asked for');
    await chave(pagina).click();
    assert.equal(await chave(pagina).getAttribute('aria-checked'), 'true');
    assert.equal((await painel(pagina)).visivel, true);
    await pagina.evaluate(() => document.activeElement?.blur());
    // Position, and the line its step carries out ('' for none).
    const passos = [
      ['1.0', 'ins_vazia'], ['1.1', ''],
      ['2.0', 'ins_esq'], ['2.1', 'ins_vazia'], ['2.2', 'ins_esq_0'], ['2.3', ''],
      ['3.0', 'ins_dir'], ['3.1', 'ins_vazia'], ['3.2', 'ins_dir_oposto'], ['3.3', ''],
      ['4.0', 'vis_arvore'], ['4.1', 'vis_arvore'], ['4.2', 'vis_arvore'], ['4.3', 'vis_preorder'],
    ];
    for (const [onde, linha] of passos) {
      await vai_para(pagina, 'PageDown', onde);
      const p = await painel(pagina);
      assert.equal(p.linha, linha, `at ${onde}`);
      assert.equal(p.acesas, linha === '' ? 0 : 1, `at ${onde}: one line lit, or none`);
    }
    assert.match((await painel(pagina)).texto, /escreve raiz->valor/);
    await vai_para(pagina, 'PageUp', '4.2');
    assert.equal((await painel(pagina)).linha, 'vis_arvore');
    await vai_para(pagina, 'PageUp', '4.1');
    await vai_para(pagina, 'PageUp', '4.0');
    await vai_para(pagina, 'PageUp', '3.3');
    await vai_para(pagina, 'PageUp', '3.2');
    assert.equal((await painel(pagina)).linha, 'ins_dir_oposto', 'Anterior shows the line of the step it goes back to');
    assert.match((await painel(pagina)).texto, /fb ← 0; cresceu ← 0/);
    await chave(pagina).click();
    assert.equal((await painel(pagina)).visivel, false, 'hidden again');

    // A link to that step: the same line, once the panel is shown.
    await pagina.goto(link('passo=3&etapa=2&passo_a_passo=1'));
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.2', null,
      { timeout: espera_longa });
    await chave(pagina).click();
    assert.equal((await painel(pagina)).linha, 'ins_dir_oposto');
    assert.equal(await cursor(pagina), '3.2');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

// Whether the panel is shown is kept as the other controls are: in the
// tab, across a reload, and in a copied link, which opens with it shown; a
// link that does not say so opens with it hidden.
test('the panel shown survives a reload and goes into the link', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    const em_pausa = (c) => pagina.waitForFunction((alvo) => {
      const p = document.getElementById('principal');
      return p.dataset.cursor === alvo && p.dataset.estado === 'pausa';
    }, c, { timeout: espera_longa });
    await pagina.goto(link('passo=3&etapa=2&passo_a_passo=1'));
    await em_pausa('3.2');
    await chave(pagina).click();
    assert.equal((await painel(pagina)).linha, 'ins_dir_oposto');
    await pagina.waitForFunction(() => JSON.parse(sessionStorage.getItem('avl.estado') ?? '{}').algoritmo === true,
      null, { timeout: espera_longa });

    await pagina.reload();
    await em_pausa('3.2');
    assert.equal(await chave(pagina).getAttribute('aria-checked'), 'true', 'the switch, after the reload');
    assert.deepEqual([(await painel(pagina)).visivel, (await painel(pagina)).linha], [true, 'ins_dir_oposto'],
      'the panel, after the reload');

    await pagina.locator('#aviso-link').evaluate((e) => { e.textContent = ''; });
    await pagina.getByRole('button', { name: 'Copiar link' }).click();
    await pagina.locator('#aviso-link').filter({ hasText: /link/i }).waitFor({ timeout: espera_longa });
    const copiado = pagina.url();
    assert.match(new URL(copiado).hash, /&passo=3&etapa=2&algoritmo=1$/);

    // The link, in a tab of its own, opens with the panel shown; hidden
    // again, the record says so.
    const outra = await contexto.newPage();
    outra.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
    await outra.goto(copiado);
    await outra.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.2', null,
      { timeout: espera_longa });
    assert.deepEqual([(await painel(outra)).visivel, (await painel(outra)).linha], [true, 'ins_dir_oposto'], 'the link');
    await chave(outra).click();
    assert.equal((await painel(outra)).visivel, false);
    await outra.waitForFunction(() => JSON.parse(sessionStorage.getItem('avl.estado') ?? '{}').algoritmo === false,
      null, { timeout: espera_longa });
    await outra.close();

    // A link that does not say, the panel is hidden, whatever was shown before.
    await pagina.goto(link('passo=3&etapa=2&passo_a_passo=1'));
    await pagina.reload();
    await em_pausa('3.2');
    assert.equal((await painel(pagina)).visivel, false, 'a link without the panel');
    assert.equal(await chave(pagina).getAttribute('aria-checked'), 'false');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});

// On a phone's width the panel keeps to the column: nothing wider than the
// screen, and the lit line, the last of the list, scrolled into the
// panel's own view.
test('at 390 px, the panel fits the column and shows its lit line', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 390, height: 844 } });
  try {
    await pagina.goto(link('passo=4&etapa=9&passo_a_passo=1&algoritmo=1'));
    await pagina.waitForFunction(() => {
      const p = document.getElementById('principal');
      return p.dataset.cursor === '4.9' && p.dataset.estado === 'pausa';
    }, null, { timeout: espera_longa });
    const m = await pagina.evaluate(() => {
      const p = document.getElementById('algoritmo');
      const r = p.getBoundingClientRect();
      const a = p.querySelector('[aria-current="step"]').getBoundingClientRect();
      return {
        linha: p.dataset.linha, largura: document.documentElement.scrollWidth, painel: [r.left, r.right],
        vista: [r.top + p.clientTop, r.top + p.clientTop + p.clientHeight], acesa: [a.top, a.bottom],
        rolado: p.scrollTop, linhas_largas: p.scrollWidth > p.clientWidth,
      };
    });
    assert.equal(m.linha, 'vis_postorder');
    assert.ok(m.largura <= 390, `the page is ${m.largura} px wide`);
    assert.ok(m.painel[0] >= 0 && m.painel[1] <= 390, `the panel at ${m.painel}`);
    assert.equal(m.linhas_largas, false, 'the lines wrap within the panel');
    assert.ok(m.rolado > 0 && m.acesa[0] >= m.vista[0] - 0.5 && m.acesa[1] <= m.vista[1] + 0.5,
      `the lit line at ${m.acesa} in the panel's view ${m.vista}`);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});
