// The longest task the page runs, and how many pass 200 ms, while it does
// the two kinds of work whose size the input alone sets: the view (`m`) of a
// deep chain, which prints about 2.5 × depth² bytes, from a lesson run
// with Executar, from the same lesson stepped to its end, and typed in
// Entrada; and one very long typed line.
// Figures only: it never passes or fails on a time.
//
//   node bench/pagina/mede_tarefas_longas.mjs [page folder] [--niveis N] [--pares N] [--casos a,b]
//
// The page folder defaults to build/pagina; --niveis is the chain's depth
// (30,000), --pares the number of `i 7 d 7 ` in the long line (1,750,000,
// about 14 MB), --segundos how long to watch the long line (0: to its end).  Each case runs in a fresh browser context; the longest
// task is the longest the page's PerformanceObserver saw from the start of
// the measured work to its end.  The figures "after submit" count only
// what runs once the line is submitted: a field holding megabytes
// costs Chromium itself about half a second per key pressed in it (an
// ArrowLeft there alone runs a task that long), before the page hears of
// the key.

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
  return valor;
};
const niveis = Number(opcao('--niveis', 30_000));
const pares = Number(opcao('--pares', 1_750_000));
const escolhidos = opcao('--casos', null)?.split(',') ?? null;
// With --segundos, the long line is watched for that long only, not to its
// end (3.5 million commands traced take many minutes on a busy machine).
const segundos = Number(opcao('--segundos', 0));
const pasta = resolve(argumentos[0] ?? 'build/pagina');
const endereco = pathToFileURL(`${pasta}/index.html`).href;
const espera = 30 * 60 * 1000;

const corrente = (n) => {
  const partes = [];
  for (let k = 0; k < n; k++) partes.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  return partes.join('');
};

async function abre(navegador) {
  const contexto = await navegador.newContext({ viewport: { width: 1280, height: 900 } });
  const pagina = await contexto.newPage();
  await pagina.addInitScript(() => {
    window.__tarefas = [];
    window.__envio = Infinity;
    new PerformanceObserver((lista) => {
      for (const e of lista.getEntries()) window.__tarefas.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
    // Heard first, before the page's own handler runs.
    window.addEventListener('submit', () => {
      window.__envio = performance.now();
    }, { capture: true });
  });
  await pagina.goto(endereco);
  return { contexto, pagina };
}

const estado = (pagina, nome) => pagina.waitForFunction(
  (e) => document.querySelector('main#principal')?.dataset.estado === e, nome, { timeout: espera, polling: 50 });
const espera_prompt = (pagina) => pagina.waitForFunction(() => {
  const p = document.querySelector('main#principal');
  return p.dataset.estado === 'aguardando' && document.querySelector('[role="log"]').textContent.endsWith('[F]im: ');
}, null, { timeout: espera, polling: 50 });
const zera = (pagina) => pagina.evaluate(() => {
  window.__tarefas = [];
  window.__envio = Infinity;
  return performance.now();
});
async function figuras(pagina, inicio) {
  const { agora, tarefas, envio } = await pagina.evaluate(() => ({
    agora: performance.now(), tarefas: window.__tarefas, envio: window.__envio,
  }));
  const duracoes = tarefas.map(([, d]) => d);
  // The task that runs the submit handler starts before it, with the
  // browser's own handling of the key: of that task, only what follows the
  // submission counts.
  const depois = tarefas.filter(([t, d]) => t + d >= envio).map(([t, d]) => t + d - Math.max(t, envio));
  return {
    ms: agora - inicio,
    mais_longa: Math.max(0, ...duracoes),
    acima_200: duracoes.filter((d) => d > 200).length,
    apos_envio: Number.isFinite(envio) ? Math.max(0, ...depois) : null,
    acima_200_apos: depois.filter((d) => d > 200).length,
  };
}

const casos = {
  // A lesson file: the chain, then `m` and `f`, run with Executar.
  async vista_roteiro(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const pasta_roteiro = mkdtempSync(join(tmpdir(), 'avl-tarefas-'));
    const arquivo = join(pasta_roteiro, 'corrente.txt');
    writeFileSync(arquivo, `${corrente(niveis)}m\nf\n`);
    await pagina.getByLabel('Abrir roteiro').setInputFiles(arquivo);
    await pagina.getByText('corrente.txt', { exact: false }).first().waitFor({ timeout: espera });
    const inicio = await zera(pagina);
    await botao(pagina, 'Executar').click();
    await estado(pagina, 'encerrada');
    const f = await figuras(pagina, inicio);
    await contexto.close();
    rmSync(pasta_roteiro, { recursive: true, force: true });
    return f;
  },

  // The same file opened as a lesson, traced to its end, then End: the
  // lesson is past the trace's budget, so the last positions (`m`, `f`)
  // are brought back by running the lesson again unseen.  End is the
  // case's figure; the opening is given on a line before it.
  async vista_licao(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const pasta_roteiro = mkdtempSync(join(tmpdir(), 'avl-tarefas-'));
    const arquivo = join(pasta_roteiro, 'corrente.txt');
    writeFileSync(arquivo, `${corrente(niveis)}m\nf\n`);
    const abertura = await zera(pagina);
    await pagina.getByLabel('Abrir roteiro').setInputFiles(arquivo);
    const ultimo = 3 * niveis + 2;
    await pagina.getByText(`de ${ultimo}`, { exact: false }).first().waitFor({ timeout: espera });
    const tracada = await figuras(pagina, abertura);
    // The keys step the lesson from anywhere but a text field (the file
    // field has the focus now).
    await pagina.evaluate(() => document.activeElement?.blur());
    const inicio = await zera(pagina);
    await pagina.keyboard.press('End');
    await pagina.waitForFunction((k) => {
      const p = document.querySelector('main#principal');
      return p.dataset.cursor?.startsWith(`${k}.`) && p.dataset.estado !== 'executando';
    }, ultimo, { timeout: espera, polling: 50 });
    const f = await figuras(pagina, inicio);
    f.antes = ['  (opened and traced to its end', tracada];
    await contexto.close();
    rmSync(pasta_roteiro, { recursive: true, force: true });
    return f;
  },

  // The chain typed as one line, then `m` typed: only `m` is measured.
  async vista_digitada(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const entrada = entrada_da(pagina);
    await entrada.fill(corrente(niveis).replaceAll('\n', ' '));
    await entrada.press('Enter');
    await espera_prompt(pagina);
    await entrada.fill('m');
    const inicio = await zera(pagina);
    await entrada.press('Enter');
    await espera_prompt(pagina);
    const f = await figuras(pagina, inicio);
    await contexto.close();
    return f;
  },

  // The chain itself typed as one line: every command draws, and past the
  // trace's budget each follow brings back a window of the line.
  async corrente_digitada(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const entrada = entrada_da(pagina);
    await entrada.fill(corrente(niveis).replaceAll('\n', ' '));
    const inicio = await zera(pagina);
    await entrada.press('Enter');
    await espera_prompt(pagina);
    const f = await figuras(pagina, inicio);
    await contexto.close();
    return f;
  },

  // One typed line of `i 7 d 7 ` over and over.
  async linha_longa(navegador) {
    const { contexto, pagina } = await abre(navegador);
    await estado(pagina, 'aguardando');
    const entrada = entrada_da(pagina);
    await entrada.fill('i 7 d 7 '.repeat(pares));
    const inicio = await zera(pagina);
    await entrada.press('Enter');
    if (segundos > 0) await new Promise((pronto) => setTimeout(pronto, segundos * 1000));
    else await espera_prompt(pagina);
    const f = await figuras(pagina, inicio);
    await contexto.close();
    return f;
  },
};

const navegador = await abre_navegador();
try {
  console.log(`page: ${pasta}; chain ${niveis} levels; line of ${pares} 'i 7 d 7 '`);
  for (const [nome, caso] of Object.entries(casos)) {
    if (escolhidos && !escolhidos.includes(nome)) continue;
    const f = await caso(navegador);
    // A case that measured a stretch before its own says so first.
    if (f.antes) {
      const [nome_antes, a] = f.antes;
      console.log(`${nome_antes}: total ${a.ms.toFixed(0)} ms, longest task ${a.mais_longa.toFixed(0)} ms, tasks over 200 ms: ${a.acima_200})`);
    }
    const apos = f.apos_envio === null ? ''
      : `   after submit: longest ${f.apos_envio.toFixed(0).padStart(6)} ms, over 200 ms: ${f.acima_200_apos}`;
    console.log(`${nome.padEnd(15)} total ${f.ms.toFixed(0).padStart(7)} ms   longest task ${f.mais_longa.toFixed(0).padStart(6)} ms   tasks over 200 ms: ${f.acima_200}${apos}`);
  }
} finally {
  await navegador.close();
}
