// What the browser tests of the drawing share: the arguments, the check that
// Chromium, the built page and the native programs are there, the browser
// and the page, opened for the tests, the controls a person uses, the waits
// on what a person watches, the drawing read back from the SVG, and the tree
// the real core holds for the same input, from `arvore_nativa`.  What the
// tests of the page share as well comes from ../comum.mjs.
//
//   node <test>.mjs [page folder] [arvore_nativa] [avl]
//
// Without arguments the paths are those of the release build in this tree.

import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import {
  banner, botao, endereco_pagina, entrada_da, espera, espera_estado, exige_chromium_e_pagina, falha_preparo, gerador,
  le_console, prompt, registra_navegador, registra_pagina, roteiro_da,
} from '../comum.mjs';

export {
  abre_navegador, banner, botao, confere_sem_erros, entrada_da, espera_estado, le_console, limite_tarefa, prompt,
  roteiro_da,
} from '../comum.mjs';

const raiz_projeto = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const construcao = join(raiz_projeto, 'build', 'release');

const [arg_pagina, arg_nativa, arg_avl] = process.argv.slice(2);
export const caminhos = {
  pagina: resolve(arg_pagina ?? join(raiz_projeto, 'build', 'pagina')),
  arvore_nativa: resolve(arg_nativa ?? join(construcao, 'web', 'testes', 'desenho', 'arvore_nativa')),
  avl: resolve(arg_avl ?? join(construcao, 'avl')),
};

// Generous: ctest may run two browsers at once on a loaded machine, and no
// test here is about speed.
export const espera_longa = espera(180_000);
export const espera_curta = espera(60_000);

// Called before any test is declared (usa_navegador does it for a test
// script).  A missing Debian package skips the test, as ../comum.mjs says;
// a native program not built is a failure.
export function exige_ferramentas() {
  exige_chromium_e_pagina(caminhos.pagina);
  for (const programa of [caminhos.arvore_nativa, caminhos.avl]) {
    if (!existsSync(programa)) falha_preparo(`${programa} was not built (cmake --build --preset release)`);
  }
}

// At the top of a test script: checks what it needs and gives it one browser
// for all its tests, as a function that returns it once the tests start.
export function usa_navegador() {
  exige_ferramentas();
  return registra_navegador();
}

// --- the page and its controls ----------------------------------------------

// Opens the page in a context of its own and waits for the first prompt.
// `erros` collects the page's uncaught errors; tests check it stays empty.
// `antes_de_abrir(pagina)` runs before the page loads (to add a script that
// watches it from its start).
export async function abre_pagina(navegador, opcoes_contexto = {}, { antes_de_abrir } = {}) {
  const contexto = await navegador.newContext(opcoes_contexto);
  // Playwright's own waits (a click, a locator) get the same room.
  contexto.setDefaultTimeout(espera_longa);
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (erro) => erros.push(String(erro?.stack ?? erro)));
  await antes_de_abrir?.(pagina);
  await pagina.goto(endereco_pagina(caminhos.pagina));
  await espera_estado(pagina, 'aguardando', espera_longa);
  await pagina.waitForFunction(
    (t) => document.querySelector('[role="log"]')?.textContent === t,
    banner + prompt,
    { timeout: espera_curta },
  );
  return { contexto, pagina, erros };
}

// One page for a group of tests, opened before them and closed after them.
// A group that needs more before its tests adds its own `before`, which
// runs once the page is open.
export const pagina_do_grupo = (navegador, opcoes_contexto = {}) =>
  registra_pagina(() => abre_pagina(navegador(), opcoes_contexto));

export const arvore_da = (pagina) => pagina.getByRole('group', { name: 'Árvore', exact: true });
export const chave_passo = (pagina) => pagina.getByRole('switch', { name: 'Passo a passo' });
export const velocidade_da = (pagina) => pagina.getByRole('slider', { name: 'Velocidade' });
// A drawn node, by the start of its accessible name ("Nó 20, ...").
export const no_desenhado = (pagina, valor) =>
  arvore_da(pagina).getByRole('img', { name: new RegExp(`^Nó ${valor},`) });

// Moves the speed slider with the keyboard, as a person does: Home to the
// slowest, then one step right per position.
export async function define_velocidade(pagina, posicao) {
  const controle = velocidade_da(pagina);
  await controle.focus();
  await controle.press('Home');
  for (let i = 0; i < posicao; i++) await controle.press('ArrowRight');
  assert.equal(await controle.inputValue(), String(posicao), 'the slider moved to the position asked');
}

export async function liga_passo_a_passo(pagina, ligado = true) {
  const chave = chave_passo(pagina);
  if ((await chave.getAttribute('aria-checked')) !== String(ligado)) await chave.click();
  assert.equal(await chave.getAttribute('aria-checked'), String(ligado));
}

const conta_prompts = (texto) => texto.split(prompt).length - 1;

// Types one command line in Entrada, presses Enter, and waits until the
// program asks again, as a person waits for the prompt before the next line.
export async function digita_comando(pagina, linha) {
  const antes = conta_prompts(await le_console(pagina));
  const entrada = entrada_da(pagina);
  await entrada.fill(linha);
  await entrada.press('Enter');
  await pagina.waitForFunction(
    ([p, n]) =>
      document.querySelector('main#principal')?.dataset.estado === 'aguardando' &&
      (document.querySelector('[role="log"]')?.textContent.split(p).length ?? 0) - 1 === n,
    [prompt, antes + 1],
    { timeout: espera_curta, polling: 50 },
  );
}

// Pastes a lesson into Roteiro, clicks Executar and waits for its end; the
// console must then hold exactly what the console program prints for the
// same bytes, so that the tree compared afterwards is that of the whole run.
export async function executa_roteiro(pagina, texto) {
  await roteiro_da(pagina).fill(texto);
  const enviado = await roteiro_da(pagina).inputValue();
  await botao(pagina, 'Executar').click();
  await espera_estado(pagina, 'encerrada', espera_longa);
  const esperado = saida_nativa(enviado);
  await pagina.waitForFunction(
    (n) => (document.querySelector('[role="log"]')?.textContent.length ?? 0) >= n,
    esperado.length,
    { timeout: espera_curta },
  ).catch(() => {});
  assert.equal(await le_console(pagina), esperado, 'the console holds the program\'s output for the lesson');
  return enviado;
}

// Types `linhas` one command each with no pause between steps, so that the
// drawing goes straight to each tree, and waits until it stands still with
// as many nodes as the core's tree has after them.
export async function monta_arvore(pagina, linhas) {
  await define_velocidade(pagina, 4);
  for (const linha of linhas) await digita_comando(pagina, linha);
  await espera_desenho_parado(pagina, arvore_do_nucleo(linhas.map((l) => `${l}\n`).join('')).linhas.length);
}

// --- the drawing, read back -------------------------------------------------

// Every drawn node and edge as the SVG holds them now: the node's place is
// the translation of its group (in the drawing's own coordinates, before pan
// and zoom), an edge's ends are its line's.
export function le_desenho(pagina) {
  return arvore_da(pagina).evaluate((svg) => {
    const lugar = (g) => {
      const t = g.transform.baseVal.consolidate();
      return t ? { x: t.matrix.e, y: t.matrix.f } : { x: 0, y: 0 };
    };
    const nos = [...svg.querySelectorAll('g[data-valor]')].map((g) => ({
      valor: Number(g.dataset.valor),
      fb: Number(g.dataset.fb),
      marcado: g.hasAttribute('data-marcado'),
      destaque: g.hasAttribute('data-destaque'),
      rotulo: g.getAttribute('aria-label'),
      etiqueta_fb: g.querySelector('text.fb')?.textContent ?? null,
      tabindex: g.getAttribute('tabindex'),
      opacidade: getComputedStyle(g).opacity,
      ...lugar(g),
    }));
    const arestas = [...svg.querySelectorAll('line')].map((l) => ({
      x1: l.x1.baseVal.value, y1: l.y1.baseVal.value,
      x2: l.x2.baseVal.value, y2: l.y2.baseVal.value,
      opacidade: getComputedStyle(l).opacity,
    }));
    return { nos, arestas };
  });
}

// Waits until the drawing has `quantos` nodes and has stood still, every
// node and edge fully shown, for a run of animation frames: the slides are
// over.  Polled at each frame, so that any slide still running shows as a
// change between two frames.
export async function espera_desenho_parado(pagina, quantos, timeout = espera_longa) {
  await pagina.evaluate(() => {
    window.__desenho_parado = { assinatura: null, quadros: 0 };
  });
  try {
    await pagina.waitForFunction(
      (n) => {
        const svg = document.querySelector('svg[aria-label="Árvore"]');
        const nos = [...svg.querySelectorAll('g[data-valor]')];
        const linhas = [...svg.querySelectorAll('line')];
        const partes = nos.map((g) => `${g.dataset.valor}@${g.getAttribute('transform')}:${g.style.opacity}`)
          .concat(linhas.map((l) => `${l.getAttribute('x1')},${l.getAttribute('y1')},${l.getAttribute('x2')},` +
            `${l.getAttribute('y2')}:${l.style.opacity}`));
        const assinatura = partes.join('|');
        const estado = window.__desenho_parado;
        const completo = nos.length === n && linhas.length === Math.max(0, n - 1) &&
          nos.every((g) => g.style.opacity === '1') && linhas.every((l) => l.style.opacity === '1');
        if (completo && assinatura === estado.assinatura) estado.quadros++;
        else estado.quadros = 0;
        estado.assinatura = assinatura;
        return estado.quadros >= 12;
      },
      quantos,
      { timeout, polling: 'raf' },
    );
  } catch (erro) {
    const { nos, arestas } = await le_desenho(pagina);
    throw new Error(`the drawing never settled with ${quantos} nodes: it has ${nos.length} nodes and ` +
      `${arestas.length} edges (${erro.message.split('\n')[0]})`);
  }
}

const perto = (a, b) => Math.abs(a - b) < 0.01;

// The tree the drawing shows, recovered from the drawn places and edges
// alone: each edge joins the node at its upper end (the parent) to the node
// at its lower end; a child left of its parent is the left one.  Checks on
// the way that the picture is a tree: every edge ends on nodes, goes down,
// no node has two parents or two children on one side, and one root, above
// all others, has none.
export function arvore_desenhada({ nos, arestas }) {
  const no_em = (x, y) => {
    const achados = nos.filter((n) => perto(n.x, x) && perto(n.y, y));
    assert.equal(achados.length, 1, `one node at (${x}, ${y}), found ${achados.length}`);
    return achados[0];
  };
  const por_valor = new Map(nos.map((n) => [n.valor, { ...n, esq: null, dir: null, pai: null }]));
  assert.equal(por_valor.size, nos.length, 'no value is drawn twice');
  for (const a of arestas) {
    const pai = por_valor.get(no_em(a.x1, a.y1).valor);
    const filho = por_valor.get(no_em(a.x2, a.y2).valor);
    assert.ok(filho.y > pai.y, `the edge ${pai.valor}-${filho.valor} goes down`);
    assert.equal(filho.pai, null, `${filho.valor} has one parent`);
    const lado = filho.x < pai.x ? 'esq' : 'dir';
    assert.ok(!perto(filho.x, pai.x), `${filho.valor} stands to one side of ${pai.valor}`);
    assert.equal(pai[lado], null, `${pai.valor} has one child on the ${lado === 'esq' ? 'left' : 'right'}`);
    pai[lado] = filho.valor;
    filho.pai = pai.valor;
  }
  const raizes = [...por_valor.values()].filter((n) => n.pai === null);
  if (nos.length === 0) return { raiz: null, por_valor };
  assert.equal(raizes.length, 1, `one node without a parent, found ${raizes.map((n) => n.valor)}`);
  const raiz = raizes[0];
  for (const n of por_valor.values()) assert.ok(n === raiz || n.y > raiz.y, `the root ${raiz.valor} is on top of ${n.valor}`);
  return { raiz: raiz.valor, por_valor };
}

// The drawn tree as pre-order lines in the form `arvore_nativa` prints.
export function percurso_desenhado(arvore) {
  const linhas = [];
  const pilha = arvore.raiz === null ? [] : [arvore.raiz];
  while (pilha.length > 0) {
    const n = arvore.por_valor.get(pilha.pop());
    linhas.push(`${n.valor} ${n.fb} ${n.esq ?? '-'} ${n.dir ?? '-'}`);
    if (n.dir !== null) pilha.push(n.dir);
    if (n.esq !== null) pilha.push(n.esq);
  }
  return linhas;
}

// --- the truth: the real core -------------------------------------------------

function executa(programa, entrada) {
  const r = spawnSync(programa, [], { input: entrada, maxBuffer: 1 << 28 });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(`${programa} exited ${r.status}: ${r.stderr}`);
  return r.stdout.toString('utf8');
}

// What the console program prints for `entrada`.
export const saida_nativa = (entrada) => executa(caminhos.avl, entrada);

// The tree the core holds after `entrada`: its pre-order lines, and for each
// value its stored fb, children, and the factor the heights give (right
// height minus left height).
export function arvore_do_nucleo(entrada) {
  const linhas = executa(caminhos.arvore_nativa, entrada).split('\n').filter((l) => l !== '');
  const por_valor = new Map();
  for (const linha of linhas) {
    const [valor, fb, esq, dir] = linha.split(' ');
    const filho = (c) => (c === '-' ? null : Number(c));
    por_valor.set(Number(valor), { valor: Number(valor), fb: Number(fb), esq: filho(esq), dir: filho(dir) });
  }
  // Children come after their parent in pre-order: heights from the end.
  const altura = (v) => (v === null ? 0 : por_valor.get(v).altura);
  for (const linha of [...linhas].reverse()) {
    const n = por_valor.get(Number(linha.split(' ')[0]));
    n.altura = 1 + Math.max(altura(n.esq), altura(n.dir));
    n.real = altura(n.dir) - altura(n.esq);
  }
  const raiz = linhas.length > 0 ? Number(linhas[0].split(' ')[0]) : null;
  return { linhas, por_valor, raiz, altura: altura(raiz) };
}

// The values whose stored fb no longer agrees with the heights.
export const desatualizados = (nucleo) =>
  [...nucleo.por_valor.values()].filter((n) => n.fb !== n.real).map((n) => n.valor).sort((a, b) => a - b);

// What the console shows after typing `linhas`, one command each, waiting
// for the prompt each time: the program's output with each line echoed
// right after the prompt that read it.
export function console_esperado(linhas) {
  const partes = saida_nativa(linhas.map((l) => `${l}\n`).join('')).split(prompt);
  let texto = partes[0];
  for (let k = 1; k < partes.length; k++) texto += prompt + (k <= linhas.length ? `${linhas[k - 1]}\n` : '') + partes[k];
  return texto;
}

// --- seeded scripts -------------------------------------------------------------

// `quantos` commands over the values 0..faixa-1, about one removal in
// `1 / parte_remocoes`: with a small range most removals find their value,
// and most insertions after them meet factors that removal left stale.
export function comandos_aleatorios(semente, quantos, faixa, parte_remocoes = 0.4) {
  const proximo = gerador(semente);
  const sorte = () => proximo() / 2 ** 32;
  const comandos = [];
  for (let i = 0; i < quantos; i++) {
    const valor = Math.floor(sorte() * faixa) - Math.floor(faixa / 4);
    comandos.push(`${sorte() < parte_remocoes ? 'd' : 'i'} ${valor}`);
  }
  return comandos;
}

// A factor as the page writes it: with its sign, and a true minus sign.
export const com_sinal = (fb) => (fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
// Text to be matched as it is inside a regular expression.
export const literal = (texto) => texto.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// --- the keyboard ---------------------------------------------------------------

export const valor_focado = (pagina) =>
  pagina.evaluate(() => {
    const v = document.activeElement?.dataset?.valor;
    return v === undefined ? null : Number(v);
  });

// Enters the drawing with Tab from the control just before it, as a person
// does, and returns the value of the node that took the focus.
export async function entra_no_desenho(pagina) {
  await botao(pagina, 'Centralizar').focus();
  await pagina.keyboard.press('Tab');
  return valor_focado(pagina);
}

// Walks the focus with the arrow keys from the focused node to `alvo`:
// up until on the root's path to it, then down, left or right.
export async function anda_ate(pagina, arvore, alvo) {
  const caminho = [];
  for (let v = alvo; v !== null; v = arvore.por_valor.get(v).pai) caminho.unshift(v);
  let atual = await valor_focado(pagina);
  for (let passos = 0; !caminho.includes(atual); passos++) {
    assert.ok(passos <= arvore.por_valor.size, 'ArrowUp reaches the root');
    await pagina.keyboard.press('ArrowUp');
    atual = await valor_focado(pagina);
  }
  for (let i = caminho.indexOf(atual) + 1; i < caminho.length; i++) {
    const pai = arvore.por_valor.get(caminho[i - 1]);
    await pagina.keyboard.press(pai.esq === caminho[i] ? 'ArrowLeft' : 'ArrowRight');
    assert.equal(await valor_focado(pagina), caminho[i], `the arrow from ${pai.valor} reaches ${caminho[i]}`);
  }
  return valor_focado(pagina);
}
