// The page as a package installs it, opened from file:// as the desktop
// entry opens it: it loads with no request outside its own folder, and one
// transcript, handed over through "Abrir roteiro" as its bytes and run with
// Executar, prints in the console exactly what the console program prints.
// Called by tests/pacote_teste.py on the unpacked package.
//
//   node pagina_instalada.mjs <page folder> <transcript .entrada> <transcript .saida>
//
// Exits 0 when it passes, 1 when it fails, and 77 when Chromium is missing
// (1 under CI=true), as every browser test does.

import { readFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  abre_navegador, banner, botao, console_da, endereco_pagina, espera, espera_estado, exige_chromium, le_console,
  prompt,
} from './comum.mjs';

const [pasta, arquivo_entrada, arquivo_saida] = process.argv.slice(2).map((p) => resolve(p));
if (!arquivo_saida) {
  console.error('usage: node pagina_instalada.mjs <page folder> <transcript .entrada> <transcript .saida>');
  process.exit(2);
}
exige_chromium();

const entrada = readFileSync(arquivo_entrada);
const esperado = readFileSync(arquivo_saida).toString('utf8');
const espera_longa = espera(180_000);
const da_pasta = pathToFileURL(`${pasta}/`).href;

const falhas = [];
const navegador = await abre_navegador();
try {
  const contexto = await navegador.newContext();
  contexto.setDefaultTimeout(espera_longa);
  const pagina = await contexto.newPage();
  pagina.on('pageerror', (erro) => falhas.push(`the page threw: ${erro?.stack ?? erro}`));
  // Its script, style and pictures come from its folder; the engine is
  // inside the script.
  pagina.on('request', (pedido) => {
    const url = pedido.url();
    if (!url.startsWith(da_pasta) && !/^(data|blob):/.test(url)) falhas.push(`a request outside the page's folder: ${url}`);
  });
  await pagina.goto(endereco_pagina(pasta));
  await espera_estado(pagina, 'aguardando', espera_longa);
  await pagina.waitForFunction((t) => document.querySelector('[role="log"]')?.textContent === t, banner + prompt,
    { timeout: espera_longa });

  const nome = basename(arquivo_entrada);
  await pagina.getByLabel('Abrir roteiro').setInputFiles({ name: nome, mimeType: 'text/plain', buffer: entrada });
  await pagina.getByText(nome, { exact: false }).first().waitFor();
  await botao(pagina, 'Executar').click();
  await espera_estado(pagina, 'encerrada', espera_longa);
  await pagina.waitForFunction((n) => (document.querySelector('[role="log"]')?.textContent.length ?? 0) >= n,
    esperado.length, { timeout: espera_longa }).catch(() => {});
  const obtido = await le_console(pagina);
  if (obtido !== esperado) {
    let i = 0;
    while (i < obtido.length && obtido[i] === esperado[i]) i++;
    falhas.push(`${nome}: the console differs from the program's output at character ${i}:\n` +
      `  got:      ${JSON.stringify(obtido.slice(Math.max(0, i - 30), i + 30))}\n` +
      `  expected: ${JSON.stringify(esperado.slice(Math.max(0, i - 30), i + 30))}`);
  }
  if (!(await console_da(pagina).isVisible())) falhas.push('the console is not shown');
  await contexto.close();
} catch (erro) {
  falhas.push(String(erro?.stack ?? erro));
} finally {
  await navegador.close();
}

for (const f of falhas) console.error(f);
console.log(`${pasta}: ${falhas.length === 0 ? 'the transcript plays in Chromium' : `${falhas.length} problems`}`);
process.exit(falhas.length === 0 ? 0 : 1);
