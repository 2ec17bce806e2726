// Times the page against the native program on the same command scripts.
//
//   node bench/pagina/mede_pagina.mjs [--runs N] [--cargas mixed,capped,vista] [--aberturas N] [--perfil]
//
// Figures only: nothing here passes or fails on a time, and it is not a test.
//
// For each workload and run, the page is opened afresh in headless Chromium
// (Debian's /usr/bin/chromium, driven by the project's playwright-core), the
// script is given to it as a file through "Abrir roteiro" and run with
// "Executar"; the page's own figures are read from `main#principal`
// (data-ms-inicio, data-ms-motor, data-ms-tela).  The native Release binary
// runs the same script from a file into /dev/null.  Page and native runs
// alternate, the order swapped every other round, since the machine has two
// cores and may be shared: a burst of other work then hits both sides alike.
//
// With --perfil, two more page runs per workload follow the timed ones (so
// that neither can slow them): one under V8's sampling profiler, whose
// functions with the most self time are printed, and one traced by Chromium,
// whose main-thread events (layout, paint, script) are summed the same way.
//
// The first prompt is timed on every page opened, and on --aberturas more
// (default 20) opened for that alone, after the workloads: a figure of a
// hundred-odd milliseconds needs more than a few loads to be read.
//
// --cargas picks workloads among: mixed (a million inserts and removals over
// 2,000 values), capped (fill to 2,000 nodes, the cap the page once had,
// clear, again, a million commands in all), vista (about 10 MB of output
// from 120 views).

import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { abre_navegador, endereco_pagina, exige_chromium, gerador, pagina_construida } from '../../web/testes/comum.mjs';

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const pasta_pagina = join(raiz, 'build', 'pagina');
const binario_nativo = join(raiz, 'build', 'release', 'avl');

// The console keeps only this much of the output (web/js/vistas/console/console.js); a full
// comparison with the native output is possible only below it.
const limite_console = 16 * 1024 * 1024;
// The nodes `capped` fills the tree with before each clear.
const nodos_capped = 2000;
const semente = 20240601;
const total_comandos = 1_000_000;
// Long enough for a million commands on a loaded machine; a run that takes
// longer is stuck, not slow.
const espera_maxima_ms = 15 * 60 * 1000;

// ---------------------------------------------------------------- arguments

function le_argumentos(lista) {
  const opcoes = { rodadas: 3, cargas: ['mixed', 'capped', 'vista'], perfil: false, aberturas: 20 };
  for (let i = 0; i < lista.length; i++) {
    const a = lista[i];
    if (a === '--runs') opcoes.rodadas = Number(lista[++i]);
    else if (a.startsWith('--runs=')) opcoes.rodadas = Number(a.slice(7));
    else if (a === '--cargas') opcoes.cargas = lista[++i].split(',');
    else if (a.startsWith('--cargas=')) opcoes.cargas = a.slice(9).split(',');
    else if (a === '--perfil') opcoes.perfil = true;
    else if (a === '--aberturas') opcoes.aberturas = Number(lista[++i]);
    else if (a.startsWith('--aberturas=')) opcoes.aberturas = Number(a.slice(12));
    else if (a === '-h' || a === '--help') {
      console.log('usage: node bench/pagina/mede_pagina.mjs [--runs N] [--cargas mixed,capped,vista] [--aberturas N] [--perfil]');
      process.exit(0);
    } else {
      console.error(`unknown argument: ${a}`);
      process.exit(2);
    }
  }
  if (!Number.isInteger(opcoes.rodadas) || opcoes.rodadas < 1) {
    console.error('--runs needs a positive integer');
    process.exit(2);
  }
  if (!Number.isInteger(opcoes.aberturas) || opcoes.aberturas < 0) {
    console.error('--aberturas needs a whole number');
    process.exit(2);
  }
  for (const c of opcoes.cargas) {
    if (!Object.hasOwn(geradores, c)) {
      console.error(`unknown workload: ${c} (known: ${Object.keys(geradores).join(', ')})`);
      process.exit(2);
    }
  }
  return opcoes;
}

// ---------------------------------------------------------------- workloads

// Numbers in [0, 1) from the tests' seeded generator: the scripts depend
// only on the seed.
function cria_sorteio(s) {
  const proximo = gerador(s);
  return () => proximo() / 4294967296;
}

// `quantos` distinct integers from [menor, maior], in the order drawn.
function sorteia_distintos(sorteio, quantos, menor, maior) {
  const vistos = new Set();
  const lista = [];
  while (lista.length < quantos) {
    const v = menor + Math.floor(sorteio() * (maior - menor + 1));
    if (!vistos.has(v)) {
      vistos.add(v);
      lista.push(v);
    }
  }
  return lista;
}

// Inserts and removals, half each, of values drawn from a pool of 2,000:
// the tree hovers around 1,000 nodes and never nears the cap.
function gera_mixed() {
  const sorteio = cria_sorteio(semente);
  const valores = sorteia_distintos(sorteio, 2000, -1_000_000, 1_000_000);
  const linhas = [];
  for (let k = 0; k < total_comandos - 1; k++) {
    const comando = sorteio() < 0.5 ? 'i' : 'd';
    linhas.push(`${comando} ${valores[Math.floor(sorteio() * valores.length)]}\n`);
  }
  linhas.push('f\n');
  return linhas;
}

// Fills the tree to exactly the page's cap with distinct values, clears it,
// and again, so every insert creates a node and none is refused: the native
// program, whose cap is far higher, then writes the same output.
function gera_capped(limite) {
  const sorteio = cria_sorteio(semente + 1);
  const linhas = [];
  while (linhas.length < total_comandos - 1) {
    const cabem = Math.min(limite, total_comandos - 1 - linhas.length);
    for (const v of sorteia_distintos(sorteio, cabem, -1_000_000_000, 1_000_000_000)) linhas.push(`i ${v}\n`);
    if (linhas.length < total_comandos - 1) linhas.push('l\n');
  }
  linhas.push('f\n');
  return linhas;
}

// About 10 MB of output from few commands: 1,000 nodes, then 120 views of
// 83 KB each (the sideways view, whose every line is a write of its own, and
// the three listings).
function gera_vista() {
  const sorteio = cria_sorteio(semente + 2);
  const linhas = sorteia_distintos(sorteio, 1000, -1_000_000, 1_000_000).map((v) => `i ${v}\n`);
  for (let k = 0; k < 120; k++) linhas.push('m\n');
  linhas.push('f\n');
  return linhas;
}

export const geradores = { mixed: gera_mixed, capped: gera_capped, vista: gera_vista };

// ---------------------------------------------------------------- builds

function roda_cmake(argumentos) {
  const r = spawnSync('cmake', argumentos, { cwd: raiz, stdio: ['ignore', 'inherit', 'inherit'] });
  if (r.status !== 0) {
    console.error(`cmake ${argumentos.join(' ')} failed`);
    process.exit(1);
  }
}

function garante_construcoes() {
  if (!existsSync(binario_nativo)) {
    console.error('building the native Release program ...');
    roda_cmake(['--preset', 'release']);
    roda_cmake(['--build', '--preset', 'release', '--target', 'avl']);
  }
  if (!pagina_construida(pasta_pagina)) {
    console.error('building the page ...');
    roda_cmake(['--preset', 'web']);
    roda_cmake(['--build', '--preset', 'web']);
  }
  exige_chromium();
}

// ---------------------------------------------------------------- native

// One run, reading the script from a file, writing to /dev/null: wall time
// around it, and its CPU time (user + system) from bash's `times`, which
// waiting for a busy CPU does not inflate.  Bash's own start adds a
// millisecond or two to the wall.
function mede_nativo(caminho_roteiro) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync('bash', ['-c', '"$0" < "$1" > /dev/null || exit; times', binario_nativo, caminho_roteiro], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const t1 = process.hrtime.bigint();
  if (r.status !== 0) throw new Error(`native run ended with status ${r.status} (${r.signal ?? ''})`);
  // The second line holds the children's user and system times, as 0m0.123s.
  const segundos = (r.stdout.trim().split('\n')[1] ?? '').split(/\s+/).map((t) => {
    const m = /^(\d+)m([\d.]+)s$/.exec(t);
    return m ? Number(m[1]) * 60 + Number(m[2]) : NaN;
  });
  return { wall: Number(t1 - t0) / 1e6, cpu: (segundos[0] + segundos[1]) * 1000 };
}

// The native output, kept once to compare with the page's console.
function le_saida_nativa(caminho_roteiro, caminho_saida) {
  const entrada = openSync(caminho_roteiro, 'r');
  const saida = openSync(caminho_saida, 'w');
  try {
    const r = spawnSync(binario_nativo, [], { stdio: [entrada, saida, 'inherit'] });
    if (r.status !== 0) throw new Error(`native run ended with status ${r.status}`);
  } finally {
    closeSync(entrada);
    closeSync(saida);
  }
  const bytes = readFileSync(caminho_saida);
  rmSync(caminho_saida);
  return bytes;
}

// ---------------------------------------------------------------- page

// Marks, in the page, the end of the first frame drawn after the first
// prompt: a message posted from that frame's animation callback is handled
// after its layout and paint.
function marca_prompt_pintado() {
  new MutationObserver((_, observador) => {
    if (document.getElementById('principal')?.dataset.msInicio === undefined) return;
    observador.disconnect();
    requestAnimationFrame(() => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => performance.mark('prompt-pintado');
      canal.port2.postMessage(0);
    });
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ms-inicio'] });
}

// Opens the page in a context of its own and waits for the first prompt,
// and for the frame that draws it.
async function abre_pagina(navegador) {
  const contexto = await navegador.newContext();
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro?.message ?? erro)));
  await pagina.addInitScript(marca_prompt_pintado);
  await pagina.goto(endereco_pagina(pasta_pagina));
  await pagina.waitForSelector('main#principal[data-estado="aguardando"]', { timeout: 120_000 });
  const principal = pagina.locator('main#principal');
  const ms_inicio = Number(await principal.getAttribute('data-ms-inicio'));
  await pagina.waitForFunction(() => performance.getEntriesByName('prompt-pintado').length > 0, null, { timeout: 120_000 });
  const ms_pintado = await pagina.evaluate(() => performance.getEntriesByName('prompt-pintado')[0].startTime);
  return { contexto, pagina, erros, principal, ms_inicio, ms_pintado };
}

// Watches, inside the page, the click on Executar and the change to
// "encerrada", and a moment after the next frame has been painted: a message
// posted from an animation frame callback is handled only after that frame's
// style, layout and paint.  The page's data-ms-tela is taken in such a
// callback, before that frame's layout and paint.
function instala_observador() {
  const medidas = { clique: null, encerrada: null, pintado: null };
  window.medidas_pagina = medidas;
  const executar = document.getElementById('executar');
  window.addEventListener(
    'click',
    (evento) => {
      if (evento.target === executar && medidas.clique === null) medidas.clique = performance.now();
    },
    { capture: true },
  );
  const principal = document.querySelector('main#principal');
  new MutationObserver(() => {
    if (principal.dataset.estado !== 'encerrada' || medidas.encerrada !== null) return;
    medidas.encerrada = performance.now();
    requestAnimationFrame(() => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => {
        medidas.pintado = performance.now();
      };
      canal.port2.postMessage(0);
    });
  }).observe(principal, { attributes: true, attributeFilter: ['data-estado'] });
}

// One run of a script on a fresh page.  With `saida_nativa`, also compares
// the console with it.  With `perfil` 'cpu' the run is sampled by V8's
// profiler; with 'rastro' Chromium records a trace of it.
async function mede_pagina(navegador, carga, { saida_nativa = null, perfil = null } = {}) {
  const { contexto, pagina, erros, principal, ms_inicio, ms_pintado } = await abre_pagina(navegador);
  try {
    await pagina.getByLabel('Abrir roteiro').setInputFiles({
      name: `${carga.nome}.txt`,
      mimeType: 'text/plain',
      buffer: carga.bytes,
    });
    // The page reads the file asynchronously; Executar must not come before.
    await pagina.waitForFunction(
      (n) => document.getElementById('arquivo-aberto')?.textContent.includes(`(${n} bytes)`),
      carga.bytes.length,
      { timeout: 120_000 },
    );
    await pagina.evaluate(instala_observador);
    const botao = pagina.getByRole('button', { name: 'Executar', exact: true });

    // Chromium's counters for the page's main thread, read around the run:
    // its CPU time, and the time its layouts and style recalculations took.
    // (Its ScriptDuration is left out: on these runs it came to a fraction of
    // the script time that the CPU profile shows.)
    const metricas = await contexto.newCDPSession(pagina);
    await metricas.send('Performance.enable');
    const le_metricas = async () =>
      Object.fromEntries((await metricas.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));

    let cdp = null;
    if (perfil === 'cpu') {
      cdp = await contexto.newCDPSession(pagina);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
      await cdp.send('Profiler.start');
    } else if (perfil === 'rastro') {
      await navegador.startTracing(pagina, {
        categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'],
      });
    }

    const antes = await le_metricas();
    const t0 = performance.now();
    await botao.click();
    await pagina.waitForSelector('main#principal[data-estado="encerrada"]', { timeout: espera_maxima_ms });
    const wall_node = performance.now() - t0;
    await pagina.waitForFunction(
      () => document.querySelector('main#principal').dataset.msTela !== undefined &&
        window.medidas_pagina.pintado !== null,
      null,
      { timeout: 120_000 },
    );
    const depois = await le_metricas();
    const diferenca_ms = (nome) => (depois[nome] - antes[nome]) * 1000;
    await metricas.detach();
    let perfil_cpu = null;
    let rastro = null;
    if (cdp) {
      perfil_cpu = (await cdp.send('Profiler.stop')).profile;
      await cdp.detach();
    } else if (perfil === 'rastro') {
      rastro = JSON.parse((await navegador.stopTracing()).toString('utf8'));
    }
    const ms_motor = Number(await principal.getAttribute('data-ms-motor'));
    const ms_tela = Number(await principal.getAttribute('data-ms-tela'));
    const medidas = await pagina.evaluate(() => window.medidas_pagina);

    let console_confere = null;
    if (saida_nativa) {
      const texto = await pagina.getByRole('log', { name: 'Console' }).evaluate((e) => e.textContent);
      console_confere = confere_console(Buffer.from(texto, 'utf8'), saida_nativa);
    }
    if (erros.length > 0) throw new Error(`page errors: ${erros.join(' | ')}`);
    return {
      ms_inicio,
      ms_pintado,
      ms_motor,
      ms_tela,
      wall_pagina: medidas.encerrada - medidas.clique,
      pintado: medidas.pintado - medidas.clique,
      wall_node,
      cpu_principal: diferenca_ms('ThreadTime'),
      layout: diferenca_ms('LayoutDuration') + diferenca_ms('RecalcStyleDuration'),
      console_confere,
      perfil_cpu,
      rastro,
    };
  } finally {
    await contexto.close();
  }
}

// Whole output below the console's limit; above it, what the console kept
// must be the end of the native output, and close to the limit (the console
// drops whole blocks, each of a few tens of KiB).
function confere_console(texto, nativa) {
  if (nativa.length <= limite_console) return Buffer.compare(texto, nativa) === 0 ? 'identical' : 'DIFFERENT';
  if (texto.length > limite_console || texto.length < limite_console - 1024 * 1024) return 'tail DIFFERENT';
  const cauda = nativa.subarray(nativa.length - texto.length);
  return Buffer.compare(texto, cauda) === 0 ? 'tail identical' : 'tail DIFFERENT';
}

// ---------------------------------------------------------------- profile

// Self time by function, from a V8 CPU profile, with a few characters of the
// page's minified script at each function's start so that it can be found.
function resume_perfil(perfil, fonte_script) {
  const por_no = new Map(perfil.nodes.map((n) => [n.id, n]));
  const tempo_no = new Map();
  for (let i = 0; i < perfil.samples.length; i++) {
    const dt = (perfil.timeDeltas[i + 1] ?? 0) / 1000;
    tempo_no.set(perfil.samples[i], (tempo_no.get(perfil.samples[i]) ?? 0) + dt);
  }
  const por_funcao = new Map();
  const por_tipo = new Map();
  let total = 0;
  for (const [id, ms] of tempo_no) {
    const { callFrame: q } = por_no.get(id);
    const tipo = classifica_quadro(q);
    por_tipo.set(tipo, (por_tipo.get(tipo) ?? 0) + ms);
    total += ms;
    const chave = `${q.functionName || '(anonymous)'}|${q.url}|${q.lineNumber}|${q.columnNumber}`;
    const atual = por_funcao.get(chave) ?? { q, tipo, ms: 0 };
    atual.ms += ms;
    por_funcao.set(chave, atual);
  }
  const linhas_fonte = fonte_script.split('\n');
  const linhas = [];
  linhas.push(`  profiled ${total.toFixed(0)} ms: ` +
    [...por_tipo].sort((a, b) => b[1] - a[1]).map(([t, ms]) => `${t} ${((100 * ms) / total).toFixed(1)}%`).join(', '));
  const maiores = [...por_funcao.values()].sort((a, b) => b.ms - a.ms).slice(0, 15);
  for (const { q, tipo, ms } of maiores) {
    let onde = '';
    if (q.url.endsWith('avl.js') && q.lineNumber >= 0) {
      const linha = linhas_fonte[q.lineNumber] ?? '';
      onde = JSON.stringify(linha.slice(q.columnNumber, q.columnNumber + 60));
    } else if (q.url.startsWith('wasm')) {
      onde = '(engine)';
    }
    linhas.push(`  ${((100 * ms) / total).toFixed(1).padStart(5)}%  ${ms.toFixed(0).padStart(6)} ms  ` +
      `${tipo.padEnd(9)} ${(q.functionName || '(anonymous)').slice(0, 40).padEnd(40)} ${onde}`);
  }
  return linhas.join('\n');
}

// Self time by trace event on the page's main thread: each event's duration
// less that of the events nested in it, so that the figures add up to the
// thread's busy time.  JavaScript shows as the self time of the events that
// call into it (v8.callFunction, FunctionCall, TimerFire, FireAnimationFrame).
function resume_rastro(rastro) {
  const eventos = rastro.traceEvents ?? rastro;
  const principais = new Set();
  for (const e of eventos) {
    if (e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain') principais.add(`${e.pid}:${e.tid}`);
  }
  const por_linha = new Map();
  for (const e of eventos) {
    if (e.ph !== 'X' || e.dur === undefined || !principais.has(`${e.pid}:${e.tid}`)) continue;
    const chave = `${e.pid}:${e.tid}`;
    if (!por_linha.has(chave)) por_linha.set(chave, []);
    por_linha.get(chave).push(e);
  }
  const proprio = new Map();
  const vezes = new Map();
  let ocupado = 0;
  for (const lista of por_linha.values()) {
    lista.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const pilha = [];
    const fecha = (e) => {
      proprio.set(e.name, (proprio.get(e.name) ?? 0) + (e.dur - e.filhos) / 1000);
    };
    for (const e of lista) {
      while (pilha.length > 0 && pilha[pilha.length - 1].ts + pilha[pilha.length - 1].dur <= e.ts) fecha(pilha.pop());
      const registro = { name: e.name, ts: e.ts, dur: e.dur, filhos: 0 };
      if (pilha.length > 0) pilha[pilha.length - 1].filhos += e.dur;
      else ocupado += e.dur / 1000;
      vezes.set(e.name, (vezes.get(e.name) ?? 0) + 1);
      pilha.push(registro);
    }
    while (pilha.length > 0) fecha(pilha.pop());
  }
  const linhas = [`  main thread busy ${ocupado.toFixed(0)} ms; self time by trace event:`];
  for (const [nome, ms] of [...proprio].sort((a, b) => b[1] - a[1]).slice(0, 12)) {
    linhas.push(`  ${((100 * ms) / ocupado).toFixed(1).padStart(5)}%  ${ms.toFixed(0).padStart(6)} ms  ` +
      `${String(vezes.get(nome)).padStart(7)}x  ${nome}`);
  }
  return linhas.join('\n');
}

function classifica_quadro(q) {
  if (q.functionName === '(garbage collector)') return 'gc';
  if (q.functionName === '(program)') return 'browser';
  if (q.functionName === '(idle)') return 'idle';
  if (q.functionName === '(root)') return 'browser';
  if (q.url.startsWith('wasm')) return 'wasm';
  if (q.url === '') return 'builtin';
  return 'js';
}

// ---------------------------------------------------------------- figures

function calcula_mediana(valores) {
  const v = valores.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (v.length === 0) return NaN;
  const m = v.length >> 1;
  return v.length % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

function imprime_tabela(resultados, inicios, pintados, rodadas) {
  const colunas = [
    ['workload', 8, (r) => r.nome],
    ['commands', 9, (r) => String(r.comandos)],
    ['in MB', 6, (r) => (r.bytes_roteiro / 1e6).toFixed(2)],
    ['out MB', 7, (r) => (r.bytes_saida / 1e6).toFixed(2)],
    ['native ms', 10, (r) => calcula_mediana(r.nativo).toFixed(0)],
    ['engine ms', 10, (r) => calcula_mediana(r.motor).toFixed(0)],
    ['eng/nat', 8, (r) => (calcula_mediana(r.motor) / calcula_mediana(r.nativo)).toFixed(2)],
    ['shown ms', 9, (r) => calcula_mediana(r.tela).toFixed(0)],
    ['painted ms', 11, (r) => calcula_mediana(r.pintado).toFixed(0)],
    ['wall ms', 8, (r) => calcula_mediana(r.wall_pagina).toFixed(0)],
    ['node ms', 8, (r) => calcula_mediana(r.wall_node).toFixed(0)],
    ['console', 0, (r) => r.consoles.every((c) => c === r.consoles[0]) ? r.consoles[0] : r.consoles.join('/')],
  ];
  const celula = (texto, largura, i) => (i === 0 ? texto.padEnd(largura) : texto.padStart(largura));
  console.log(colunas.map(([t, l], i) => (i === colunas.length - 1 ? '  ' + t : celula(t, l, i))).join(' '));
  for (const r of resultados)
    console.log(colunas.map(([, l, f], i) => (i === colunas.length - 1 ? '  ' + f(r) : celula(f(r), l, i))).join(' '));
  console.log('');
  const colunas_cpu = [
    ['workload', 8, (r) => r.nome],
    ['native CPU ms', 14, (r) => calcula_mediana(r.cpu_nativo).toFixed(0)],
    ['page main CPU ms', 17, (r) => calcula_mediana(r.cpu_principal).toFixed(0)],
    ['CPU ratio', 10, (r) => (calcula_mediana(r.cpu_principal) / calcula_mediana(r.cpu_nativo)).toFixed(2)],
    ['layout+style ms', 16, (r) => calcula_mediana(r.layout).toFixed(0)],
  ];
  console.log(colunas_cpu.map(([t, l], i) => celula(t, l, i)).join(' '));
  for (const r of resultados) console.log(colunas_cpu.map(([, l, f], i) => celula(f(r), l, i)).join(' '));
  console.log('');
  const faixa = (v) => `median ${calcula_mediana(v).toFixed(0)} ms over ${v.length} page loads ` +
    `(min ${Math.min(...v).toFixed(0)}, max ${Math.max(...v).toFixed(0)})`;
  console.log(`time to first prompt (data-ms-inicio, navigation start to the engine waiting after its first prompt): ${faixa(inicios)}`);
  console.log(`time to first prompt painted (to the end of the next frame, after its layout and paint): ${faixa(pintados)}`);
  console.log('');
  console.log(`medians of ${rodadas} run(s).  MB = 10^6 bytes.  native: wall of build/release/avl < script > /dev/null`);
  console.log('(run from bash, whose start adds a millisecond or two).');
  console.log('engine: data-ms-motor (click to the engine\'s end, output handed to the console but not yet drawn).');
  console.log('shown: data-ms-tela (click to the next animation frame after the end).');
  console.log('painted: click to a message posted from that frame (after its layout and paint).');
  console.log('wall: click event to data-estado="encerrada", seen inside the page; node: the same from this');
  console.log('script, around Playwright\'s click and wait.  Targets, for reading the figures: eng/nat at most 3,');
  console.log('painted under 1 s for 10 MB of output.');
  console.log('Second table, from just before the click until painted is seen: native CPU is user + system; page');
  console.log('main CPU is the CPU time of the page\'s main thread (Chromium\'s ThreadTime), where the engine, the');
  console.log('page\'s script and the layout all run; layout+style is the time Chromium counts for layouts and');
  console.log('style recalculations on that thread, forced ones included (wall time: it grows when the CPU is shared).');
}

// ---------------------------------------------------------------- main

async function mede_tudo() {
  const opcoes = le_argumentos(process.argv.slice(2));
  garante_construcoes();
  const temporaria = mkdtempSync(join(tmpdir(), 'avl-mede-pagina-'));
  const navegador = await abre_navegador();
  try {
    // A first load warms the browser up.
    const primeira = await abre_pagina(navegador);
    await primeira.contexto.close();
    const carga_antes = loadavg()[0];
    console.error(`chromium ${navegador.version()}, ${opcoes.rodadas} run(s)`);

    const resultados = [];
    const inicios = [];
    const pintados = [];
    const cargas_medidas = [];
    for (const nome of opcoes.cargas) {
      const linhas = geradores[nome](nodos_capped);
      const bytes = Buffer.from(linhas.join(''), 'latin1');
      const caminho = join(temporaria, `${nome}.txt`);
      writeFileSync(caminho, bytes);
      const saida = le_saida_nativa(caminho, join(temporaria, `${nome}.saida`));
      const carga = { nome, bytes, caminho };
      cargas_medidas.push(carga);
      const r = {
        nome,
        comandos: linhas.length,
        bytes_roteiro: bytes.length,
        bytes_saida: saida.length,
        nativo: [],
        motor: [],
        tela: [],
        pintado: [],
        wall_pagina: [],
        wall_node: [],
        cpu_nativo: [],
        cpu_principal: [],
        layout: [],
        consoles: [],
      };
      console.error(`${nome}: ${linhas.length} commands, ${(bytes.length / 1e6).toFixed(2)} MB in, ` +
        `${(saida.length / 1e6).toFixed(2)} MB out`);
      for (let k = 0; k < opcoes.rodadas; k++) {
        const roda_pagina = async () => {
          const p = await mede_pagina(navegador, carga, { saida_nativa: saida });
          inicios.push(p.ms_inicio);
          pintados.push(p.ms_pintado);
          r.motor.push(p.ms_motor);
          r.tela.push(p.ms_tela);
          r.pintado.push(p.pintado);
          r.wall_pagina.push(p.wall_pagina);
          r.wall_node.push(p.wall_node);
          r.cpu_principal.push(p.cpu_principal);
          r.layout.push(p.layout);
          r.consoles.push(p.console_confere);
          console.error(`  run ${k + 1} page: engine ${p.ms_motor.toFixed(0)} ms, shown ${p.ms_tela.toFixed(0)} ms, ` +
            `painted ${p.pintado.toFixed(0)} ms, wall ${p.wall_pagina.toFixed(0)} / ${p.wall_node.toFixed(0)} ms, ` +
            `main thread CPU ${p.cpu_principal.toFixed(0)} ms (layout+style ${p.layout.toFixed(0)}), first prompt ${p.ms_inicio.toFixed(0)} ms, console ${p.console_confere}`);
        };
        const roda_nativo = () => {
          const { wall, cpu } = mede_nativo(caminho);
          r.nativo.push(wall);
          r.cpu_nativo.push(cpu);
          console.error(`  run ${k + 1} native: ${wall.toFixed(0)} ms, CPU ${cpu.toFixed(0)} ms`);
        };
        if (k % 2 === 0) {
          await roda_pagina();
          roda_nativo();
        } else {
          roda_nativo();
          await roda_pagina();
        }
      }
      resultados.push(r);
    }

    console.log('');
    for (let k = 0; k < opcoes.aberturas; k++) {
      const { contexto, ms_inicio, ms_pintado } = await abre_pagina(navegador);
      await contexto.close();
      inicios.push(ms_inicio);
      pintados.push(ms_pintado);
    }
    imprime_tabela(resultados, inicios, pintados, opcoes.rodadas);
    console.log(`machine: ${cpus().length} cores; load average (1 min) ${carga_antes.toFixed(2)} at the start, ` +
      `${loadavg()[0].toFixed(2)} at the end; Chromium ${navegador.version()}.`);

    if (opcoes.perfil) {
      const fonte_script = readFileSync(join(pasta_pagina, 'avl.js'), 'latin1');
      for (const carga of cargas_medidas) {
        const p = await mede_pagina(navegador, carga, { perfil: 'cpu' });
        console.log('');
        console.log(`CPU profile of one page run of ${carga.nome} (engine ${p.ms_motor.toFixed(0)} ms, ` +
          `painted ${p.pintado.toFixed(0)} ms; the profiler slows it):`);
        console.log(resume_perfil(p.perfil_cpu, fonte_script));
        const t = await mede_pagina(navegador, carga, { perfil: 'rastro' });
        console.log(`trace of one page run of ${carga.nome} (engine ${t.ms_motor.toFixed(0)} ms, ` +
          `painted ${t.pintado.toFixed(0)} ms; tracing slows it):`);
        console.log(resume_rastro(t.rastro));
      }
    }
  } finally {
    await navegador.close();
    rmSync(temporaria, { recursive: true, force: true });
  }
}

// Run only as a program: another script may import the generators.
if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) await mede_tudo();
