// The page never holds the browser for long.  Each case below once kept the
// main thread busy for seconds, so that Reiniciar could not act: a long typed
// line, a line that builds a deep chain, one deep command with megabytes of
// output, and Próximo across a long run of bytes that are no command.  A
// `PerformanceObserver` watches the long tasks of each case; none may run
// past a second, which bounds how long a click on Reiniciar waits.  Then the
// case is started again and Reiniciar pressed in the middle of it: the page
// must come back to a fresh session, and the old one must never write again.
//
// The figures (longest task, and how long Reiniciar took) are printed for
// the record.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, abre_roteiro, banner, botao, confere_sem_erros, digita, espera_console, espera_longa, le_console,
  prompt, roteiro_corrente, usa_navegador,
} from './apoio.mjs';
import { espera_estado, limite_tarefa } from './comum.mjs';

const navegador = usa_navegador();

// The longest a task of the page may take, on an idle machine.

// Collects every long task from the start of the page.
const observa_tarefas = () => {
  window.__tarefas_longas = [];
  new PerformanceObserver((lista) => {
    for (const e of lista.getEntries()) window.__tarefas_longas.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
};

const zera_tarefas = (pagina) => pagina.evaluate(() => { window.__tarefas_longas.length = 0; });
const maior_tarefa = (pagina) => pagina.evaluate(() => Math.max(0, ...window.__tarefas_longas));

// A line of commands that builds a chain `niveis` deep.
const linha_corrente = (niveis) => roteiro_corrente(niveis).replaceAll('\n', ' ');

// Each case: how to bring the page to the point where the stall began
// (`prepara`), what starts it (`dispara`), and how to tell it is over
// (`terminou`).
const casos = [
  {
    nome: 'a typed line of 1 MB',
    dispara: (pagina) => digita(pagina, 'i 5 '.repeat(1 << 18)),
    terminou: (pagina) => espera_estado(pagina, 'aguardando', espera_longa),
  },
  {
    nome: 'a typed line that builds a chain 2,000 deep',
    dispara: (pagina) => digita(pagina, linha_corrente(2000)),
    terminou: (pagina) => espera_estado(pagina, 'aguardando', espera_longa),
  },
  {
    nome: 'one deep insertion and a view of the chain, typed',
    prepara: async (pagina) => {
      await digita(pagina, linha_corrente(2000));
      await espera_estado(pagina, 'aguardando', espera_longa);
    },
    dispara: async (pagina) => {
      await digita(pagina, 'i 1');
      await digita(pagina, 'm');
    },
    terminou: (pagina) => pagina.waitForFunction(
      (p) => document.querySelector('main#principal')?.dataset.estado === 'aguardando' &&
        document.querySelector('[role="log"]').textContent.includes('Post-order') &&
        document.querySelector('[role="log"]').textContent.endsWith(p),
      prompt, { timeout: espera_longa, polling: 200 }),
  },
  {
    nome: 'Próximo across 1 MB of bytes that are no command',
    prepara: async (pagina) => {
      // Opened, then its first command run: the next Próximo crosses the
      // megabyte to the second.
      await abre_roteiro(pagina, 'sem-comandos.txt', `i 5\n${'x'.repeat(1 << 20)}\ni 6\nf\n`);
      await espera_console(pagina, banner + prompt, { estado: 'pausa', timeout: espera_longa });
      await botao(pagina, 'Próximo').click();
      await espera_console(pagina, `${banner}${prompt}Valor: ${prompt}`, { estado: 'pausa', timeout: espera_longa });
    },
    dispara: (pagina) => botao(pagina, 'Próximo').click(),
    terminou: (pagina) => pagina.waitForFunction(
      () => document.querySelector('main#principal')?.dataset.estado === 'pausa' &&
        document.querySelector('[role="log"]').textContent.split('Valor: ').length === 3,
      null, { timeout: espera_longa, polling: 100 }),
  },
];

describe('no long stall, and Reiniciar acts at once', () => {
  for (const caso of casos) {
    test(caso.nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), {}, {
        antes_de_abrir: (_, p) => p.addInitScript(observa_tarefas),
      });
      try {
        // To the end, watching the tasks.
        await caso.prepara?.(pagina);
        await zera_tarefas(pagina);
        await caso.dispara(pagina);
        await caso.terminou(pagina);
        const maior = await maior_tarefa(pagina);
        console.log(`# ${caso.nome}: longest task ${maior.toFixed(0)} ms`);
        const tarefa_maxima_ms = limite_tarefa(1000);
        assert.ok(maior <= tarefa_maxima_ms, `a task ran ${maior.toFixed(0)} ms`);

        // Again, and Reiniciar in the middle of it.
        await botao(pagina, 'Reiniciar').click();
        await espera_console(pagina, banner + prompt, { estado: 'aguardando', timeout: espera_longa });
        await caso.prepara?.(pagina);
        await caso.dispara(pagina);
        const t0 = Date.now();
        await botao(pagina, 'Reiniciar').click();
        await espera_console(pagina, banner + prompt, { estado: 'aguardando', timeout: espera_longa });
        console.log(`# ${caso.nome}: Reiniciar took ${Date.now() - t0} ms`);
        // The session that was stopped never writes again.
        await pagina.evaluate(() => new Promise((pronto) => setTimeout(pronto, 0)));
        assert.equal(await le_console(pagina), banner + prompt);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

// A view of a deep chain prints hundreds of megabytes from one letter: the
// page writes it in pieces, says so while it does, paints frames meanwhile,
// and Reiniciar stops it.
describe('a long view: the page says it is writing it, and Reiniciar stops it', () => {
  const niveis = 10_000;
  const casos = [
    {
      nome: 'typed',
      dispara: async (pagina) => {
        await digita(pagina, linha_corrente(niveis));
        await espera_estado(pagina, 'aguardando', espera_longa);
        await digita(pagina, 'm');
      },
    },
    {
      nome: 'a lesson run with Executar',
      dispara: async (pagina) => {
        await abre_roteiro(pagina, 'corrente-mostrada.txt', `${roteiro_corrente(niveis)}m\nf\n`);
        await botao(pagina, 'Executar').click();
      },
    },
  ];
  for (const caso of casos) {
    test(caso.nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        // Counts the frames painted while the page says it is writing.
        await pagina.evaluate(() => {
          window.__quadros_escrevendo = 0;
          window.__dito = false;
          // Read in the same frame as the state: a short view may be over by
          // the time the test could read the notice on its own.
          const conta = () => {
            if (document.querySelector('main#principal').dataset.trabalho === 'longo') {
              window.__quadros_escrevendo++;
              if (/saída longa/.test(document.getElementById('aviso').textContent)) window.__dito = true;
            }
            requestAnimationFrame(conta);
          };
          requestAnimationFrame(conta);
        });
        await caso.dispara(pagina);
        await pagina.waitForFunction(() => window.__quadros_escrevendo >= 2, null, { timeout: espera_longa });
        assert.ok(await pagina.evaluate(() => window.__dito), 'while writing, the page says "saída longa"');
        await botao(pagina, 'Reiniciar').click();
        await espera_console(pagina, banner + prompt, { estado: 'aguardando', timeout: espera_longa });
        // The view that was stopped never writes again, nor is still said.
        await pagina.evaluate(() => new Promise((pronto) => requestAnimationFrame(() => setTimeout(pronto, 0))));
        assert.equal(await le_console(pagina), banner + prompt);
        assert.equal(await pagina.locator('main#principal').getAttribute('data-trabalho'), null);
        assert.doesNotMatch(await pagina.locator('#aviso').textContent(), /saída longa/);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
