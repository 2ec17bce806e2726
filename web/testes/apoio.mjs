// What every browser test of the page shares: the arguments, the check that
// Chromium, the built page and the native programs are there, the browser
// and the page, opened for the tests, the waits on what a person would watch
// (the console, the session's state), and the native program that gives the
// expected output.  What the tests of the drawing share as well comes from
// comum.mjs.
//
//   node <test>.mjs [page folder] [avl] [transcripts folder]
//
// Without arguments the paths are those of the release build in this tree.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  banner, endereco_pagina, entrada_da, espera, espera_estado, estado_de, exige_chromium_e_pagina, falha_preparo,
  le_console, principal, prompt, registra_navegador, registra_pagina,
} from './comum.mjs';

export {
  abre_navegador, banner, botao, confere_sem_erros, entrada_da, gerador, le_console, principal, prompt, roteiro_da,
} from './comum.mjs';

const raiz = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

const [arg_pagina, arg_avl, arg_transcricoes] = process.argv.slice(2);
export const caminhos = {
  pagina: resolve(arg_pagina ?? join(raiz, 'build', 'pagina')),
  avl: resolve(arg_avl ?? join(raiz, 'build', 'release', 'avl')),
  transcricoes: resolve(arg_transcricoes ?? join(raiz, 'tests', 'transcricoes')),
};

// Generous, and scaled by the machine's load (comum.mjs): no test is about
// speed.
export const espera_longa = espera(180_000);
export const espera_curta = espera(60_000);

// Called before any test is declared (usa_navegador does it for a test
// script).  A missing Debian package skips the test, as comum.mjs says; a
// native program not built is a failure.
export function exige_ferramentas() {
  exige_chromium_e_pagina(caminhos.pagina);
  if (!existsSync(caminhos.avl)) falha_preparo(`the native program ${caminhos.avl} was not built`);
}

// At the top of a test script: checks what it needs (`opcoes` as for
// exige_ferramentas) and gives it one browser for all its tests, as a
// function that returns it once the tests start.
export function usa_navegador(opcoes) {
  exige_ferramentas(opcoes);
  return registra_navegador();
}

// Opens the page in a context of its own and waits for the first prompt.
// `erros` collects the page's uncaught errors; each test checks it is empty.
// The page runs at `velocidade` (the range's value, 4 being "sem pausa"), so
// that a test waits on no pause it does not check; null leaves the page's
// own pace.
export async function abre_pagina(navegador, opcoes_contexto = {}, { antes_de_abrir, velocidade = 4 } = {}) {
  const contexto = await navegador.newContext(opcoes_contexto);
  // Playwright's own waits (a click, a locator) get the same room.
  contexto.setDefaultTimeout(espera_longa);
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro?.stack ?? erro)));
  if (antes_de_abrir) await antes_de_abrir(contexto, pagina);
  await pagina.goto(endereco_pagina(caminhos.pagina));
  await espera_estado(pagina, 'aguardando', espera_longa);
  await espera_console(pagina, banner + prompt);
  // Set as the range's own input event would, without taking the focus.
  if (velocidade !== null) {
    await pagina.evaluate((v) => {
      const faixa = document.getElementById('velocidade');
      faixa.value = v;
      faixa.dispatchEvent(new Event('input', { bubbles: true }));
    }, String(velocidade));
  }
  return { contexto, pagina, erros };
}

// One page for a group of tests, opened before them and closed after them;
// the arguments after the browser's getter are abre_pagina's.
export const pagina_do_grupo = (navegador, ...opcoes) => registra_pagina(() => abre_pagina(navegador(), ...opcoes));

// Waits until the console shows exactly `esperado` (and, if given,
// data-estado is `estado`); on timeout, fails with the first place where the
// texts part.  For small texts: the text goes to the page at every poll.
export async function espera_console(pagina, esperado, { estado, timeout = espera_curta, rotulo = 'console' } = {}) {
  try {
    await pagina.waitForFunction(
      ([t, e]) =>
        document.querySelector('[role="log"]')?.textContent === t &&
        (e === null || document.querySelector('main#principal')?.dataset.estado === e),
      [esperado, estado ?? null],
      { timeout, polling: 50 },
    );
  } catch {
    confere_texto(await le_console(pagina), esperado, rotulo);
    throw new Error(`${rotulo}: the console shows the expected text, but data-estado stayed "${await estado_de(pagina)}", never "${estado}"`);
  }
}

// Waits for data-estado to be `estado` ('encerrada' unless told) with at
// least as much in the console as expected (output reaches it a frame
// later), then compares byte for byte; on timeout, compares anyway, so that
// the failure shows where the texts part.  For texts of any size.
export async function confere_fim(pagina, esperado, rotulo, { estado = 'encerrada', timeout = espera_longa } = {}) {
  const bytes = Buffer.isBuffer(esperado) ? esperado : Buffer.from(esperado, 'utf8');
  const unidades = bytes.toString('utf8').length; // as the page counts text
  let esperou = true;
  await pagina
    .waitForFunction(
      ([n, e]) =>
        document.querySelector('main#principal')?.dataset.estado === e &&
        (document.querySelector('[role="log"]')?.textContent.length ?? 0) >= n,
      [unidades, estado],
      { timeout, polling: 100 },
    )
    .catch(() => {
      esperou = false;
    });
  confere_bytes(Buffer.from(await le_console(pagina), 'utf8'), bytes, rotulo);
  if (!esperou) throw new Error(`${rotulo}: data-estado stayed "${await estado_de(pagina)}", never "${estado}"`);
}

function trecho(buf, pos) {
  return JSON.stringify(buf.subarray(Math.max(0, pos - 40), pos + 40).toString('latin1'));
}

// Byte for byte, reporting the first offset that differs.
export function confere_bytes(obtido, esperado, rotulo) {
  if (Buffer.compare(obtido, esperado) === 0) return;
  const n = Math.min(obtido.length, esperado.length);
  let i = 0;
  while (i < n && obtido[i] === esperado[i]) i++;
  throw new Error(
    `${rotulo}: differs at byte ${i} (got ${obtido.length} bytes, expected ${esperado.length})\n` +
      `  got:      ${trecho(obtido, i)}\n  expected: ${trecho(esperado, i)}`,
  );
}

export function confere_texto(obtido, esperado, rotulo) {
  confere_bytes(Buffer.from(obtido, 'utf8'), Buffer.from(esperado, 'utf8'), rotulo);
}

// What the native program prints for `entrada` (bytes or text) on stdin.
export function executa_nativo(entrada) {
  const programa = caminhos.avl;
  const r = spawnSync(programa, [], { input: entrada, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(`${programa} exited ${r.status}: ${r.stderr}`);
  return r.stdout;
}

// How many commands the native program runs of `entrada`, as the page's
// counter ("comando k de n") counts them: one per prompt but the first,
// and F, which ends the session without one; the end of the input is no
// command.  F ended it when more input changes nothing.
export function comandos_nativos(entrada) {
  const bytes = Buffer.from(entrada);
  const saida = executa_nativo(bytes);
  const prompts = saida.toString('latin1').split(prompt).length - 1;
  const com_mais = executa_nativo(Buffer.concat([bytes, Buffer.from('\ni 1\n')]));
  return saida.equals(com_mais) ? prompts : prompts - 1;
}

// Hands the page a lesson file through "Abrir roteiro", as its raw bytes,
// and waits until the page says it has it.
export async function abre_roteiro(pagina, nome, bytes) {
  await pagina.getByLabel('Abrir roteiro').setInputFiles({ name: nome, mimeType: 'text/plain', buffer: Buffer.from(bytes) });
  await pagina.getByText(nome, { exact: false }).first().waitFor({ timeout: espera_curta });
}

// Types a line in Entrada and sends it, as a person does.
export async function digita(pagina, linha) {
  const entrada = entrada_da(pagina);
  await entrada.fill(linha);
  await entrada.press('Enter');
}

// The prompts after which the program waits in the middle of a command.
const prompts_valor = ['Valor: ', 'Digite o valor a ser deletado: '];

// What the console must show after each typed line: the output so far with
// every line echoed where it was typed.  A line is text, or { texto,
// pede_valor } for one that leaves the program waiting for a value after
// asking for it, or { texto, sem_saida } for one that leaves it still
// waiting, having printed nothing; the others leave it at the main prompt
// (or ended).  There the native program's output for the lines so far, cut
// off by the end of input, is exactly what it printed before waiting, since
// at the main prompt the end of input prints nothing.  With `limite`, the
// program with the page's cap.
export function telas_esperadas(linhas, { limite } = {}) {
  const nativo = (lidas) =>
    executa_nativo(lidas.map((l) => `${l}\n`).join(''), { limite }).toString('utf8');
  const telas = [];
  let tela = nativo([]);
  let lidas = [];
  let saida_antes = tela;
  let grupo = [];
  // The lines of `grupo`, the last of which leaves the program at the main
  // prompt, or that end the list in the middle of a command (then the end
  // of input comes after the last value prompt, which is all we take).
  const fecha_grupo = () => {
    lidas = lidas.concat(grupo.map((l) => l.texto));
    const saida = nativo(lidas);
    assert.ok(saida.startsWith(saida_antes), `the native output for ${JSON.stringify(lidas)} does not extend the one before`);
    const trecho = saida.slice(saida_antes.length);
    let pos = 0;
    for (const l of grupo) {
      let fim = trecho.length;
      if (l.sem_saida) {
        fim = pos;
      } else if (l.pede_valor) {
        fim = Math.min(...prompts_valor.map((p) => {
          const i = trecho.indexOf(p, pos);
          return i < 0 ? Infinity : i + p.length;
        }));
        assert.ok(fim < Infinity, `no value prompt after ${JSON.stringify(l.texto)}`);
      }
      tela += `${l.texto}\n${trecho.slice(pos, fim)}`;
      pos = fim;
      telas.push(tela);
    }
    saida_antes = saida;
    grupo = [];
  };
  for (const linha of linhas.map((l) => (typeof l === 'string' ? { texto: l } : l))) {
    grupo.push(linha);
    if (!linha.pede_valor && !linha.sem_saida) fecha_grupo();
  }
  if (grupo.length > 0) fecha_grupo();
  return telas;
}

// Types the lines one by one, each once the page waits for it, checking the
// whole console after each.
export async function digita_e_confere(pagina, linhas) {
  const telas = telas_esperadas(linhas);
  for (const [k, linha] of linhas.entries()) {
    await digita(pagina, typeof linha === 'string' ? linha : linha.texto);
    await espera_console(pagina, telas[k], { estado: 'aguardando', rotulo: `after line ${k + 1}` });
  }
}

// A chain `niveis` deep: removal does not rebalance, so each `i -k`, `d -k`,
// `i -k` puts -k on top of the tree built so far.
export function roteiro_corrente(niveis) {
  const partes = [];
  for (let k = 0; k < niveis; k++) partes.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  return partes.join('');
}

// The prompts in `texto`, as offsets just past each one.
export function fins_de_prompt(texto) {
  const fins = [];
  for (let i = texto.indexOf(prompt); i >= 0; i = texto.indexOf(prompt, i + prompt.length))
    fins.push(i + prompt.length);
  return fins;
}
