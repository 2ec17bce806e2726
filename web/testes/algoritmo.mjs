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
