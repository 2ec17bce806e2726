// What every script that drives the page in Chromium shares, the tests of
// the page, those of its drawing and the page's benchmark alike: the check
// that Chromium and the built page are there, with the rule for a missing
// Debian package; the browser's launch; the page's controls found as a
// person finds them; the wait on the session's state; and the seeded
// generator their scripts are made from.
//
// Each script reads its own arguments and passes the paths in: they take
// different ones, so nothing here reads process.argv.

import { after, before } from 'node:test';
import { accessSync, constants, existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const chromium_debian = '/usr/bin/chromium';

// Waits are only there against a hang, never about speed: generous, and
// longer still on a loaded machine (ctest runs two browsers at once, and CI
// may share its cores), by the load per core when the script starts, or by
// AVL_FATOR_ESPERA when set.
export const fator_espera = Math.max(1, Number(process.env.AVL_FATOR_ESPERA) ||
  loadavg()[0] / Math.max(1, cpus().length));
export const espera = (ms) => Math.round(ms * fator_espera);
// A limit on how long one of the page's tasks may run is checked once the
// task has run, against the load it ran under: the load when the script
// started, or the load now if it has grown since (other tests, other jobs).
export const limite_tarefa = (ms) =>
  Math.round(ms * Math.max(fator_espera, loadavg()[0] / Math.max(1, cpus().length)));
export const prompt = '[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ';
export const banner = 'Arvore Binaria - Balanceamento AVL\n';

// --- what must be there ---------------------------------------------------------

// Something the project builds or installs itself is missing: a failure,
// never a skip.
export function falha_preparo(mensagem) {
  console.error(mensagem);
  process.exit(1);
}

// A missing Debian package skips the test (exit 77), except in CI, where the
// machine is meant to have everything and a skip would hide a lost suite.
// All the missing ones are named before leaving, so that one run tells what
// to install.
function faltam_pacotes(faltas) {
  for (const [pacote, motivo] of faltas) console.error(`missing Debian package "${pacote}": ${motivo}`);
  if (process.env.CI === 'true') {
    console.error('CI=true: a missing package is a failure here.');
    process.exit(1);
  }
  process.exit(77);
}

export const falta_pacote = (pacote, motivo) => faltam_pacotes([[pacote, motivo]]);

const sem_chromium = ['chromium', `${chromium_debian} not found (apt-get install chromium)`];

export function exige_chromium() {
  if (!existsSync(chromium_debian)) falta_pacote(...sem_chromium);
}

function tem_no_path(programa) {
  return (process.env.PATH ?? '').split(delimiter).some((pasta) => {
    try {
      accessSync(join(pasta, programa), constants.X_OK);
      return true;
    } catch {
      return false;
    }
  });
}

export const pagina_construida = (pasta_pagina) =>
  ['index.html', 'avl.js'].every((f) => existsSync(join(pasta_pagina, f)));

// Chromium, and the page built in `pasta_pagina`.  A page that is not there
// is a missing package only when Emscripten, which builds it, is missing
// too; with Emscripten installed, the build step was skipped, which no skip
// should hide.
export function exige_chromium_e_pagina(pasta_pagina) {
  const faltas = [];
  if (!existsSync(chromium_debian)) faltas.push(sem_chromium);
  const pronta = pagina_construida(pasta_pagina);
  if (!pronta && !tem_no_path('emcc'))
    faltas.push(['emscripten', `emcc not found, so the page in ${pasta_pagina} could not be built ` +
      '(apt-get install emscripten, then `make web`)']);
  if (faltas.length > 0) faltam_pacotes(faltas);
  if (!pronta) falha_preparo(`the page was not built in ${pasta_pagina}: run \`make web\` first`);
}

// --- the browser ------------------------------------------------------------------

// Headless; the flags let it start in a container with no GPU and no
// sandbox, and keep Chromium's own traffic (updates, sync, QUIC) out of the
// runs.
export async function abre_navegador() {
  let chromium;
  try {
    // Resolved from here, so from web/node_modules, whichever script asks.
    ({ chromium } = await import('playwright-core'));
  } catch (erro) {
    falha_preparo(`playwright-core is not installed: run \`npm ci\` in web/ (${erro.message})`);
  }
  return chromium.launch({
    executablePath: chromium_debian,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
    ],
  });
}

// For a test script: one browser for all its tests, launched before them and
// closed after them.  The browser exists only once the tests start, so what
// comes back is a function that gives it.
export function registra_navegador() {
  let navegador;
  before(async () => {
    navegador = await abre_navegador();
  });
  after(async () => {
    await navegador?.close();
  });
  return () => navegador;
}

// For a group of tests: one page, opened by `abre` before them and closed
// after them.  The object that comes back is filled in (contexto, pagina,
// erros, ...) once the group starts; hooks the group adds afterwards run
// after the opening.
export function registra_pagina(abre) {
  const aberta = {};
  before(async () => {
    Object.assign(aberta, await abre());
  });
  after(async () => {
    await aberta.contexto?.close();
  });
  return aberta;
}

// --- the page -----------------------------------------------------------------------

export const endereco_pagina = (pasta_pagina) => pathToFileURL(join(pasta_pagina, 'index.html')).href;

export const principal = (pagina) => pagina.locator('main#principal');
export const console_da = (pagina) => pagina.getByRole('log', { name: 'Console' });
export const entrada_da = (pagina) => pagina.getByRole('textbox', { name: 'Entrada', exact: true });
export const roteiro_da = (pagina) => pagina.getByRole('textbox', { name: 'Roteiro', exact: true });
export const botao = (pagina, nome) => pagina.getByRole('button', { name: nome, exact: true });

export const estado_de = (pagina) => principal(pagina).getAttribute('data-estado');
export const le_console = (pagina) => console_da(pagina).evaluate((e) => e.textContent);

// `timeout` has no default: each suite allows its own waits.
export async function espera_estado(pagina, estado, timeout) {
  try {
    await pagina.waitForFunction(
      (e) => document.querySelector('main#principal')?.dataset.estado === e,
      estado,
      { timeout, polling: 50 },
    );
  } catch (erro) {
    const agora = await estado_de(pagina).catch(() => '?');
    throw new Error(`data-estado stayed "${agora}", never "${estado}" (${erro.message.split('\n')[0]})`);
  }
}

export function confere_sem_erros(erros) {
  if (erros.length > 0) throw new Error(`the page threw:\n${erros.join('\n')}`);
}

// --- seeded scripts -------------------------------------------------------------------

// The seeded generator (mulberry32) of the page's "Gerar": the same numbers
// on every Node.js, so that every run sends the same "random" script.
export { gerador } from '../js/modos/aulas/gerar.js';
