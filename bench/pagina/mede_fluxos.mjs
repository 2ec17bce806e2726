// Times what a learner and a teacher wait for on the page, in headless
// Chromium, and prints the figures: the first prompt, a long typed line, a
// long link rebuilt, Anterior in a long lesson (at command 5,000 of 10,000
// and at 150 of 300), and the lag between the console and the drawing after
// seven quick typed inserts; and, for scale, how soon the browser runs the
// script of a page that holds next to nothing.  Figures only: it never
// passes or fails on a time.
//
//   node bench/pagina/mede_fluxos.mjs [page folder] [--runs N] [--comandos-linha N] [--fluxos a,b]
//
// It measures an older page as well (a folder built from an older commit):
// the counter's words ("passo k de n" then, "comando k de n" now) are read
// either way.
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

  // A lesson of 10,000 commands held at command 5,000; Anterior once.
  anterior: (navegador) => mede_anterior(navegador, 10_000, 5_000),
  // A lesson of 300 commands held at command 150; Anterior once.
  anterior_300: (navegador) => mede_anterior(navegador, 300, 150),

  // Seven inserts typed one right after the other at the default speed:
  // `ms` is how long after the console shows the last command's prompt the
  // drawing shows the tree of all seven (the lag), `total` from the first
  // Enter to that tree.
  async atraso_digitado(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    await pagina.evaluate(() => {
      window.__marcas = {};
      const log = document.querySelector('[role="log"]');
      const descricao = document.getElementById('descricao-arvore');
      const olha = () => {
        const agora = performance.now();
        if (window.__marcas.console === undefined && (log.textContent.match(/\[F\]im: /g) ?? []).length === 8) {
          window.__marcas.console = agora;
        }
        if (window.__marcas.desenho === undefined && /Árvore com 7 nós/.test(descricao.textContent)) {
          window.__marcas.desenho = agora;
        }
      };
      new MutationObserver(olha).observe(log, { childList: true, subtree: true, characterData: true });
      new MutationObserver(olha).observe(descricao, { childList: true, subtree: true, characterData: true });
    });
    const entrada = entrada_da(pagina);
    const inicio = await pagina.evaluate(() => performance.now());
    for (const v of [50, 20, 70, 10, 30, 25, 27]) {
      await entrada.fill(`i ${v}`);
      await entrada.press('Enter');
    }
    await pagina.waitForFunction(() => window.__marcas.console !== undefined && window.__marcas.desenho !== undefined,
      null, { timeout: espera, polling: 20 });
    const marcas = await pagina.evaluate(() => window.__marcas);
    await contexto.close();
    return { ms: Math.max(0, marcas.desenho - marcas.console), total: marcas.desenho - inicio };
  },
};

async function mede_anterior(navegador, comandos, passo) {
  const partes = [];
  for (let k = 0; k < comandos; k++) partes.push(k % 3 === 2 ? `d ${k % 101}\n` : `i ${k % 101}\n`);
  const bytes = Buffer.from(partes.join(''));
  const hash = `#aula=${deflateRawSync(bytes).toString('base64url')}&passo=${passo}`;
  const { contexto, pagina } = await abre(navegador, hash);
  await pagina.waitForFunction((k) => new RegExp(`(passo|comando) ${k} de`).test(document.body.innerText), passo,
    { timeout: espera, polling: 50 });
  await estado(pagina, 'pausa');
  // The lesson's own count, once it is known (a count made apart, on the
  // older page).
  await pagina.waitForFunction(() => !/de …/.test(document.getElementById('progresso-aula').textContent), null,
    { timeout: espera, polling: 50 });
  await zera_tarefas(pagina);
  // Timed in the page, from the click to the first frame painted with the
  // counter at the command before and the page at rest.
  const ms = await pagina.evaluate((k) => new Promise((pronto) => {
    const principal = document.querySelector('main#principal');
    const chegou = () => new RegExp(`(passo|comando) ${k} de`).test(document.getElementById('progresso-aula').textContent) &&
      principal.dataset.estado === 'pausa';
    const inicio = performance.now();
    const olha = () => {
      if (!chegou()) return false;
      vigia.disconnect();
      requestAnimationFrame(() => setTimeout(() => pronto(performance.now() - inicio), 0));
      return true;
    };
    const vigia = new MutationObserver(olha);
    vigia.observe(document.body, { attributes: true, childList: true, subtree: true, characterData: true });
    [...document.querySelectorAll('button')].find((b) => b.textContent === 'Anterior').click();
    olha();
  }), passo - 1);
  const tarefa = await tarefa_mais_longa(pagina);
  await contexto.close();
  return { ms, tarefa };
}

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
      if (medida.total !== undefined) tarefas.push(medida.total);
      process.stderr.write(`  ${nome} run ${r + 1}: ${medida.ms.toFixed(0)} ms\n`);
    }
    const rotulos = {
      linha_digitada: `typed line, ${comandos_linha} commands`,
      anterior: 'Anterior at 5,000 of 10,000',
      anterior_300: 'Anterior at 150 of 300',
      atraso_digitado: '7 quick inserts: lag (total)',
    };
    const rotulo = rotulos[nome] ?? nome;
    console.log(`${rotulo.padEnd(34)} ${mediana(ms).toFixed(0).padStart(10)} ` +
      `${(tarefas.length ? mediana(tarefas).toFixed(0) : '-').padStart(16)}`);
  }
} finally {
  await navegador.close();
}
