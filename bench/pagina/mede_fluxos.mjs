// Times what a learner and a teacher wait for on the page, in headless
// Chromium, and prints the figures: the first prompt, a long typed line, a
// long link rebuilt, and Anterior in a long lesson; and, for scale, how
// soon the browser runs the script of a page that holds next to nothing.
// Figures only: it never passes or fails on a time.
//
//   node bench/pagina/mede_fluxos.mjs [page folder] [--runs N] [--comandos-linha N]
//                                     [--fluxos name,name...]
//
// The page folder defaults to build/pagina.  Each figure is the median of
// N runs (3), each in a fresh browser context; the longest task is the
// longest the page's PerformanceObserver saw during the flow.

import { deflateRawSync } from 'node:zlib';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { abre_navegador, botao, entrada_da } from '../../web/testes/comum.mjs';

const argumentos = process.argv.slice(2);
const opcao = (nome, padrao) => {
  const i = argumentos.indexOf(nome);
  if (i < 0) return padrao;
  const valor = argumentos[i + 1];
  argumentos.splice(i, 2);
  return Number(valor);
};
const rodadas = opcao('--runs', 3);
const comandos_linha = opcao('--comandos-linha', 150_000);
const i_fluxos = argumentos.indexOf('--fluxos');
const escolhidos = i_fluxos < 0 ? null : argumentos.splice(i_fluxos, 2)[1].split(',');
const pasta = resolve(argumentos[0] ?? 'build/pagina');
const endereco = pathToFileURL(`${pasta}/index.html`).href;
const espera = 30 * 60 * 1000;

const mediana = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Opens the page (at `hash`, if given) with a long-task observer installed
// before any script of the page runs.
async function abre(navegador, hash = '') {
  const contexto = await navegador.newContext({ viewport: { width: 1280, height: 900 } });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(() => {
    window.__tarefa_mais_longa = 0;
    new PerformanceObserver((lista) => {
      for (const e of lista.getEntries())
        window.__tarefa_mais_longa = Math.max(window.__tarefa_mais_longa, e.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  const t0 = Date.now();
  await pagina.goto(`${endereco}${hash}`);
  return { contexto, pagina, t0 };
}

const estado = (pagina, nome) => pagina.waitForFunction(
  (e) => document.querySelector('main#principal')?.dataset.estado === e, nome, { timeout: espera, polling: 20 });
const zera_tarefas = (pagina) => pagina.evaluate(() => { window.__tarefa_mais_longa = 0; });
const tarefa_mais_longa = (pagina) => pagina.evaluate(() => window.__tarefa_mais_longa);

const fluxos = {
  // The floor under the first prompt: a page of one line of text and one
  // deferred script, opened the same way.  What the browser spends before
  // any script of ours runs is in both figures.
  async pagina_minima(navegador) {
    const pasta_minima = mkdtempSync(join(tmpdir(), 'avl-minima-'));
    writeFileSync(join(pasta_minima, 'minima.js'), 'document.body.dataset.pronto = performance.now().toFixed(1);\n');
    writeFileSync(join(pasta_minima, 'index.html'),
      '<!doctype html><html lang="pt-BR"><meta charset="utf-8"><title>m</title>' +
      '<script defer src="minima.js"></script><body><p>Arvore</p></body></html>\n');
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 900 } });
    const pagina = await contexto.newPage();
    await pagina.goto(pathToFileURL(join(pasta_minima, 'index.html')).href);
    await pagina.waitForFunction(() => document.body?.dataset.pronto !== undefined, null, { polling: 10 });
    const ms = Number(await pagina.evaluate(() => document.body.dataset.pronto));
    await contexto.close();
    rmSync(pasta_minima, { recursive: true, force: true });
    return { ms };
  },

  async primeiro_prompt(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const ms = Number(await pagina.evaluate(() => document.querySelector('main#principal').dataset.msInicio));
    await contexto.close();
    return { ms };
  },

  // One line that inserts and removes 7 over and over: every command
  // changes the tree, and the output has no line end.
  async linha_digitada(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const linha = 'i 7 d 7 '.repeat(comandos_linha / 2);
    const entrada = entrada_da(pagina);
    await entrada.fill(linha);
    await zera_tarefas(pagina);
    const inicio = await pagina.evaluate(() => performance.now());
    await entrada.press('Enter');
    // Done once the page waits again with the last command's prompt out.
    await pagina.waitForFunction(() => {
      const p = document.querySelector('main#principal');
      return p.dataset.estado === 'aguardando' && document.querySelector('[role="log"]').textContent.endsWith('[F]im: ');
    }, null, { timeout: espera, polling: 50 });
    const ms = (await pagina.evaluate(() => performance.now())) - inicio;
    const tarefa = await tarefa_mais_longa(pagina);
    await contexto.close();
    return { ms, tarefa };
  },

  // A link to a typed session of 100,000 commands, opened.
  async ligacao(navegador) {
    const linhas = [];
    for (let k = 0; k < 50_000; k++) linhas.push(`i ${k % 97}`, `d ${(k * 7) % 97}`);
    const bytes = Buffer.from(linhas.map((l) => `${l}\n`).join(''));
    const hash = `#digitado=${deflateRawSync(bytes).toString('base64url')}`;
    const { contexto, pagina } = await abre(navegador, hash);
    await pagina.waitForFunction(() => {
      const p = document.querySelector('main#principal');
      return p.dataset.estado === 'aguardando' && (document.querySelector('[role="log"]').textContent.length > 1e6);
    }, null, { timeout: espera, polling: 50 });
    const ms = await pagina.evaluate(() => performance.now());
    const tarefa = await tarefa_mais_longa(pagina);
    await contexto.close();
    return { ms, tarefa };
  },

  // A lesson of 10,000 commands held at step 5,000; Anterior once.
  async anterior(navegador) {
    const partes = [];
    for (let k = 0; k < 10_000; k++) partes.push(k % 3 === 2 ? `d ${k % 101}\n` : `i ${k % 101}\n`);
    const bytes = Buffer.from(partes.join(''));
    const hash = `#aula=${deflateRawSync(bytes).toString('base64url')}&passo=5000`;
    const { contexto, pagina } = await abre(navegador, hash);
    const contador = pagina.locator('#progresso-aula, [data-passo]').first();
    await pagina.waitForFunction(() => /passo 5000 de/.test(document.body.innerText), null, { timeout: espera, polling: 50 });
    await estado(pagina, 'pausa');
    await zera_tarefas(pagina);
    const inicio = await pagina.evaluate(() => performance.now());
    await botao(pagina, 'Anterior').click();
    await pagina.waitForFunction(() => /passo 4999 de/.test(document.body.innerText) &&
      document.querySelector('main#principal')?.dataset.estado === 'pausa', null, { timeout: espera, polling: 5 });
    const ms = (await pagina.evaluate(() => performance.now())) - inicio;
    const tarefa = await tarefa_mais_longa(pagina);
    void contador;
    await contexto.close();
    return { ms, tarefa };
  },
};

const navegador = await abre_navegador();
try {
  console.log(`page: ${pasta}; ${rodadas} runs each; medians`);
  console.log(`${'flow'.padEnd(34)} ${'ms'.padStart(10)} ${'longest task ms'.padStart(16)}`);
  for (const [nome, fluxo] of Object.entries(fluxos)) {
    if (escolhidos && !escolhidos.includes(nome)) continue;
    const ms = [];
    const tarefas = [];
    for (let r = 0; r < rodadas; r++) {
      const medida = await fluxo(navegador);
      ms.push(medida.ms);
      if (medida.tarefa !== undefined) tarefas.push(medida.tarefa);
      process.stderr.write(`  ${nome} run ${r + 1}: ${medida.ms.toFixed(0)} ms\n`);
    }
    const rotulo = nome === 'linha_digitada' ? `typed line, ${comandos_linha} commands` : nome;
    console.log(`${rotulo.padEnd(34)} ${mediana(ms).toFixed(0).padStart(10)} ` +
      `${(tarefas.length ? mediana(tarefas).toFixed(0) : '-').padStart(16)}`);
  }
} finally {
  await navegador.close();
}
