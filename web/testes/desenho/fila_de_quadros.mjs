// A long lesson never holds the browser.  Opened with "Passo a passo" on,
// a lesson of 20,000 commands is traced whole while the learner steps its
// first commands; when the learner then turns the pause off and the switch
// off and presses End, the page goes straight to the last command: past
// what the trace keeps, the engine brings that moment back, unseen.  A
// `PerformanceObserver` watches the long tasks from the opening until the
// drawing stands still; none may run past a second, a limit that grows with
// the machine's load.  The tree drawn is then the core's, and the console
// the native program's output.
//
// The figure (the longest task) is printed for the record.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, arvore_da, arvore_desenhada, arvore_do_nucleo, botao, chave_passo, comandos_aleatorios,
  confere_sem_erros, define_velocidade, espera_desenho_parado, espera_estado, espera_longa, le_desenho,
  liga_passo_a_passo, limite_tarefa, percurso_desenhado, saida_nativa, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// 20,000 insertions and removals over 1,700 values: the tree stays at
// hundreds of nodes, so that each queued final tree is costly to draw.
const comandos = comandos_aleatorios(1700, 20000, 1700, 0.5);

const observa_tarefas = () => {
  window.__tarefas_longas = [];
  new PerformanceObserver((lista) => {
    for (const e of lista.getEntries()) window.__tarefas_longas.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
};

describe('a long queue of steps, let go at full pace', () => {
  const aberta = {};
  const texto = comandos.join('\n') + '\n';
  const nucleo = arvore_do_nucleo(texto);
  let maior = null;

  before(async () => {
    Object.assign(aberta, await abre_pagina(navegador(), { viewport: { width: 1280, height: 800 } },
      { antes_de_abrir: (pagina) => pagina.addInitScript(observa_tarefas) }));
    const { pagina } = aberta;
    await liga_passo_a_passo(pagina);
    // Opened as a file: typed into Roteiro, a text this long takes the
    // browser ages.  The page's own start is not counted.
    await pagina.evaluate(() => { window.__tarefas_longas.length = 0; });
    await pagina.getByLabel('Abrir roteiro').setInputFiles(
      { name: 'fila.txt', mimeType: 'text/plain', buffer: Buffer.from(texto) });
    await pagina.getByText('fila.txt', { exact: false }).first().waitFor({ timeout: espera_longa });
    // A few steps while the trace is made.
    for (let k = 0; k < 5; k++) {
      await espera_estado(pagina, 'pausa', espera_longa);
      const antes = await pagina.locator('main#principal').getAttribute('data-cursor');
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, antes,
        { timeout: espera_longa });
    }
    await define_velocidade(pagina, 4);
    await chave_passo(pagina).click();
    // The counter gives the number of commands once the trace is whole.
    await pagina.locator('#progresso-aula').filter({ hasText: `de ${comandos.length} ` })
      .waitFor({ timeout: espera_longa });
    await pagina.evaluate(() => document.activeElement?.blur());
    await pagina.keyboard.press('End');
    await espera_estado(pagina, 'encerrada', espera_longa);
    await pagina.waitForFunction(
      () => document.querySelector('svg[aria-label="Árvore"]')?.getAttribute('aria-busy') === 'false',
      null, { timeout: espera_longa, polling: 100 });
    await espera_desenho_parado(pagina, nucleo.linhas.length);
    maior = await pagina.evaluate(() => Math.max(0, ...window.__tarefas_longas));
    console.log(`# longest task from the opening until the drawing stood still: ${maior.toFixed(0)} ms`);
  });

  test('the case means something: a tree of hundreds of nodes', () => {
    assert.ok(nucleo.linhas.length >= 300, `the lesson leaves ${nucleo.linhas.length} nodes`);
  });

  test('no task runs past a second, scaled with the load', () => {
    const tarefa_maxima_ms = limite_tarefa(1000);
    assert.ok(maior <= tarefa_maxima_ms, `a task ran ${maior.toFixed(0)} ms (at most ${tarefa_maxima_ms} ms)`);
  });

  test('the drawing ends on the core\'s tree, with nothing lit', async () => {
    const { pagina, erros } = aberta;
    const desenho = await le_desenho(pagina);
    assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas);
    assert.deepEqual(desenho.nos.filter((n) => n.destaque), []);
    assert.equal(await arvore_da(pagina).getAttribute('aria-busy'), 'false');
    assert.match(await pagina.locator('#progresso-aula').textContent(),
      new RegExp(`comando ${comandos.length} de ${comandos.length}\\b`));
    const saida = saida_nativa(texto);
    assert.equal(await pagina.getByRole('log', { name: 'Console' }).evaluate((e) => e.textContent), saida,
      'the console holds the program\'s whole output');
    await aberta.contexto.close();
    confere_sem_erros(erros);
  });
});
