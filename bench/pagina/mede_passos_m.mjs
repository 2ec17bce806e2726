// The longest task the page runs while `m` is stepped in step mode on a
// tree of 1,000 nodes: the view's 4,000 values, each lit as it appears in
// the console, one PageDown at a time, then End.  Figures only: it never
// passes or fails on a time.
//
//   node bench/pagina/mede_passos_m.mjs [page folder] [--nos N] [--passos N]
//
// The page folder defaults to build/pagina; --nos is the tree's size (1,000,
// as large as the page draws), --passos how many steps to press through
// before End (0: all of them).  The tree is made of random distinct values
// typed as one line; only what follows `m` is measured.

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { abre_navegador, entrada_da } from '../../web/testes/comum.mjs';

const argumentos = process.argv.slice(2);
const opcao = (nome, padrao) => {
  const i = argumentos.indexOf(nome);
  if (i < 0) return padrao;
  const valor = argumentos[i + 1];
  argumentos.splice(i, 2);
  return valor;
};
const nos = Number(opcao('--nos', 1000));
const passos = Number(opcao('--passos', 0));
const pasta = resolve(argumentos[0] ?? 'build/pagina');
const endereco = pathToFileURL(`${pasta}/index.html`).href;
const espera = 30 * 60 * 1000;

// Distinct values in a seeded order, so that every run builds the same tree.
function valores(n) {
  const lista = Array.from({ length: n }, (_, i) => i * 7 - 3000);
  let x = 12345;
  for (let i = n - 1; i > 0; i--) {
    x = (x * 1103515245 + 12345) >>> 0;
    const j = x % (i + 1);
    [lista[i], lista[j]] = [lista[j], lista[i]];
  }
  return lista;
}

const principal = (pagina) => pagina.locator('main#principal');
const cursor_de = (pagina) => principal(pagina).getAttribute('data-cursor');
const espera_prompt = (pagina) => pagina.waitForFunction(() => {
  const p = document.querySelector('main#principal');
  return p.dataset.estado === 'aguardando' && document.querySelector('[role="log"]').textContent.endsWith('[F]im: ');
}, null, { timeout: espera, polling: 50 });
const zera = (pagina) => pagina.evaluate(() => { window.__tarefas = []; return performance.now(); });
async function figuras(pagina, inicio) {
  const { agora, tarefas } = await pagina.evaluate(() => ({ agora: performance.now(), tarefas: window.__tarefas }));
  return {
    ms: agora - inicio,
    mais_longa: tarefas.length ? Math.max(...tarefas) : 0,
    acima_200: tarefas.filter((d) => d > 200).length,
    acima_50: tarefas.length,
  };
}
const escreve = (nome, f, extra = '') => console.log(
  `${nome.padEnd(22)} total ${f.ms.toFixed(0).padStart(7)} ms   longest task ${f.mais_longa.toFixed(0).padStart(5)} ms   ` +
  `tasks over 50 ms: ${f.acima_50}, over 200 ms: ${f.acima_200}${extra}`);

const navegador = await abre_navegador();
try {
  const contexto = await navegador.newContext({ viewport: { width: 1280, height: 900 } });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(() => {
    window.__tarefas = [];
    new PerformanceObserver((lista) => {
      for (const e of lista.getEntries()) window.__tarefas.push(e.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  await pagina.goto(endereco);
  await pagina.waitForFunction(() => document.querySelector('main#principal')?.dataset.estado === 'aguardando',
    null, { timeout: espera });
  // "Sem pausa": each step is shown at once, so the figures are the page's
  // own work, not the slide's.
  await pagina.evaluate(() => {
    const faixa = document.getElementById('velocidade');
    faixa.value = '4';
    faixa.dispatchEvent(new Event('input', { bubbles: true }));
    faixa.dispatchEvent(new Event('change', { bubbles: true }));
  });
  const entrada = entrada_da(pagina);
  await entrada.fill(valores(nos).map((v) => `i ${v}`).join(' '));
  await entrada.press('Enter');
  await espera_prompt(pagina);
  const chave = pagina.getByRole('switch', { name: 'Passo a passo' });
  if ((await chave.getAttribute('aria-checked')) !== 'true') await chave.click();
  console.log(`page: ${pasta}; a tree of ${nos} nodes; m in step mode`);

  const [k] = (await cursor_de(pagina)).split('.').map(Number);
  let inicio = await zera(pagina);
  await entrada.fill('m');
  await entrada.press('Enter');
  await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor === c, `${k + 1}.0`,
    { timeout: espera, polling: 20 });
  escreve('m, to its first step', await figuras(pagina, inicio));

  // PageDown until the command is done (the page waits for input again),
  // or as many times as asked.
  await pagina.evaluate(() => document.activeElement?.blur());
  inicio = await zera(pagina);
  let quantos = 0;
  while (passos === 0 || quantos < passos) {
    if ((await principal(pagina).getAttribute('data-estado')) === 'aguardando') break;
    const antes = await cursor_de(pagina);
    await pagina.keyboard.press('PageDown');
    await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, antes,
      { timeout: espera, polling: 'raf' });
    quantos++;
    if (quantos % 50 === 0) escreve(`  ${quantos} PageDown so far`, await figuras(pagina, inicio));
  }
  escreve(`${quantos} PageDown`, await figuras(pagina, inicio), `, to ${await cursor_de(pagina)}`);

  inicio = await zera(pagina);
  await pagina.keyboard.press('End');
  await espera_prompt(pagina);
  escreve('End', await figuras(pagina, inicio));
  await contexto.close();
} finally {
  await navegador.close();
}
