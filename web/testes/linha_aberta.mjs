// Output with no line end for megabytes.  Inserting into an empty tree and
// removing a leaf print no line end, so `i 7`/`d 7` repeated makes one line
// of many megabytes, which the console once laid out whole at every update
// and so held the page for seconds.  Each case below opens, runs, steps or
// types such a lesson while a `PerformanceObserver` watches the long tasks:
// none may hold the page for two seconds, scaled with the machine's load.
// The console must still end as the native program's output does.
//
// The longest task of each case is printed for the record: how short it is
// is a figure for the benchmark (bench/pagina), not a test's verdict.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateRawSync } from 'node:zlib';
import {
  abre_pagina, abre_roteiro, botao, caminhos, confere_sem_erros, digita, espera_longa, executa_nativo, prompt,
  usa_navegador,
} from './apoio.mjs';
import { espera_estado, limite_tarefa } from './comum.mjs';

const navegador = usa_navegador();

// The longest a task of the page may take, on an idle machine.

const observa_tarefas = () => {
  window.__tarefas_longas = [];
  new PerformanceObserver((lista) => {
    for (const e of lista.getEntries()) window.__tarefas_longas.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
};
const zera_tarefas = (pagina) => pagina.evaluate(() => { window.__tarefas_longas.length = 0; });
const maior_tarefa = (pagina) => pagina.evaluate(() => Math.max(0, ...window.__tarefas_longas));

// `vezes` insertions into an empty tree, each undone: one line of output.
const licao_sem_fim_de_linha = (vezes) => Buffer.from('i 7\nd 7\n'.repeat(vezes));
const hash_aula = (bytes, passo) => `aula=${deflateRawSync(bytes).toString('base64url')}&passo=${passo}`;
const endereco_base = pathToFileURL(join(caminhos.pagina, 'index.html')).href;

const contador = (pagina, passo) => pagina.waitForFunction(
  (p) => document.getElementById('progresso-aula')?.textContent.startsWith(`Aula: comando ${p} de`) &&
    document.querySelector('main#principal')?.dataset.estado === 'pausa',
  passo, { timeout: espera_longa, polling: 100 });

// The console comes to end as the native output does (its start may have
// been cut at 16 MiB); the last megabytes may reach it a few frames after
// the session's state says it is over.
async function espera_cauda(pagina, saida_nativa, rotulo) {
  const cauda = saida_nativa.toString('latin1').slice(-4096);
  const chegou = await pagina.waitForFunction(
    (c) => document.getElementById('console').textContent.endsWith(c), cauda,
    { timeout: espera_longa, polling: 200 }).then(() => true, () => false);
  if (chegou) return;
  const fim = await pagina.locator('#console').evaluate((e) => e.textContent.slice(-4096));
  assert.equal(fim, cauda, rotulo);
}
const confere_cauda = (pagina, entrada) =>
  espera_cauda(pagina, executa_nativo(entrada), 'the console ends as the native output does');

// Each case: what to do, watched (`faz`), and what it leaves to check
// (`confere`), once the watch is over: reading the console's megabytes is
// the test's own work, not the page's.
const licao_grande = licao_sem_fim_de_linha(1 << 18);   // 2 MiB, 36 MB of output
const licao_media = licao_sem_fim_de_linha(1 << 16);    // 512 KiB
const passo_tardio = 2 * (1 << 16) - 4;
const linha_digitada = 'i 7 d 7 '.repeat(1 << 16);
const licao_maxima = licao_sem_fim_de_linha(1 << 21);  // 16 MiB, a link of about 32,000 characters
const casos = [
  {
    nome: 'a link to a 16 MiB lesson at passo=fim',
    faz: async (pagina) => {
      await pagina.goto(`${endereco_base}#${hash_aula(licao_maxima, 'fim')}`);
      await espera_estado(pagina, 'encerrada', espera_longa);
    },
    confere: (pagina) => confere_cauda(pagina, licao_maxima),
  },
  {
    nome: 'a link to a 2 MiB lesson at passo=fim',
    faz: async (pagina) => {
      await pagina.goto(`${endereco_base}#${hash_aula(licao_grande, 'fim')}`);
      await espera_estado(pagina, 'encerrada', espera_longa);
    },
    confere: (pagina) => confere_cauda(pagina, licao_grande),
  },
  {
    nome: 'Executar on a 2 MiB lesson opened from a file',
    // Handing the file over is the test's own work.
    prepara: async (pagina) => {
      await abre_roteiro(pagina, 'sem-fim-de-linha.txt', licao_grande);
      await contador(pagina, 0);
    },
    faz: async (pagina) => {
      await botao(pagina, 'Executar').click();
      await espera_estado(pagina, 'encerrada', espera_longa);
    },
    confere: (pagina) => confere_cauda(pagina, licao_grande),
  },
  {
    nome: `a link to step ${passo_tardio} of a 512 KiB lesson, then Próximo and Anterior`,
    faz: async (pagina) => {
      await pagina.goto(`${endereco_base}#${hash_aula(licao_media, passo_tardio)}`);
      await contador(pagina, passo_tardio);
      await botao(pagina, 'Próximo').click();
      await contador(pagina, passo_tardio + 1);
      await botao(pagina, 'Anterior').click();
      await contador(pagina, passo_tardio);
      await botao(pagina, 'Anterior').click();
      await contador(pagina, passo_tardio - 1);
    },
    confere: async (pagina) => {
      const lidos = licao_media.subarray(0, (passo_tardio - 1) * 4);
      await espera_cauda(pagina, executa_nativo(lidos), 'the console ends at the step');
    },
  },
  {
    nome: 'a typed line of 512 KiB whose output has no line end',
    faz: async (pagina) => {
      await digita(pagina, linha_digitada);
      await espera_estado(pagina, 'aguardando', espera_longa);
    },
    confere: async (pagina) => {
      const nativo = executa_nativo(`${linha_digitada}\n`);
      assert.ok(nativo.toString('latin1').endsWith(prompt));
      await espera_cauda(pagina, nativo, 'the console ends as the native output does');
    },
  },
];

describe('output with no line end for megabytes never holds the page', () => {
  for (const caso of casos) {
    test(caso.nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), {}, {
        antes_de_abrir: (_, p) => p.addInitScript(observa_tarefas),
      });
      try {
        await caso.prepara?.(pagina);
        await zera_tarefas(pagina);
        const t0 = Date.now();
        await caso.faz(pagina);
        const maior = await maior_tarefa(pagina);
        console.log(`# ${caso.nome}: longest task ${maior.toFixed(0)} ms, ${((Date.now() - t0) / 1000).toFixed(1)} s in all`);
        await caso.confere(pagina);
        // The figure is printed above; what fails here is a page held for
        // seconds, not a slower one.
        const tarefa_maxima_ms = limite_tarefa(2000);
        assert.ok(maior <= tarefa_maxima_ms, `a task ran ${maior.toFixed(0)} ms (at most ${tarefa_maxima_ms} ms)`);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
