// Builds the page's folder: the script (the engine and the libraries bundled
// into one classic script, since file:// pages load no modules), the page,
// its style, and the learners' guide rendered to HTML.  The library of ready
// lessons goes into the script: every session of the guide, titled by its
// section, and the lesson files in licoes/ beside the guide, titled by their
// first line; each session of the rendered guide links to the page opened
// on it.
//
//   node empacota.mjs <engine .js> <guia.md> <output folder>

import { build } from 'esbuild';
import { marked } from 'marked';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateRawSync } from 'node:zlib';
import { licoes_prontas, sessoes_do_guia } from './le_licoes.mjs';

const [motor, guia, destino] = process.argv.slice(2).map((p) => resolve(p));
if (!destino) {
  console.error('usage: node empacota.mjs <engine .js> <guia.md> <output folder>');
  process.exit(2);
}
const aqui = dirname(fileURLToPath(import.meta.url));
// Made anew each time: the folder goes whole into the package, and a file
// an older build left there must not go with it.
rmSync(destino, { recursive: true, force: true });
mkdirSync(destino, { recursive: true });

const texto = readFileSync(guia, 'utf8');

// A lesson's commands, as the engine runs them up to its end: captions
// left out, and a last `f`, which only ends the session, too.
const comandos_da_licao = (texto) =>
  texto.split('\n').filter((l) => !l.startsWith('#')).join('\n').replace(/(^|\n)f\n?$/, '$1');

const prontas = licoes_prontas(join(dirname(guia), 'licoes'));
// A session of the guide that a lesson file already gives, with captions,
// is listed once, as the lesson: the session stays in the library, unlisted,
// with `mesma`, the lesson's index, so that the guide's link to it shows
// that lesson in the list.
const ja_prontas = new Map(prontas.map((l, i) => [comandos_da_licao(l.texto), i]));
const do_guia = sessoes_do_guia(texto);
const licoes = [...prontas, ...do_guia.map((s) => {
  const mesma = ja_prontas.get(comandos_da_licao(s.texto));
  return mesma === undefined ? s : { ...s, mesma };
})];

// The library reaches the script as a module of its own.
const biblioteca = {
  name: 'licoes-avl',
  setup(construcao) {
    construcao.onResolve({ filter: /^licoes-avl$/ }, () => ({ path: 'licoes-avl', namespace: 'licoes-avl' }));
    construcao.onLoad({ filter: /.*/, namespace: 'licoes-avl' }, () => ({
      contents: `export default ${JSON.stringify(licoes)};`,
      loader: 'js',
    }));
  },
};

// The page's engine: the module's bytes go into the script, and the engine
// is instantiated from them at once (js/motor/instancia.js).  Left to
// itself it would fetch them, even from a data: address, and fetching costs
// the first prompt a round trip through the browser's loader.  The unit
// tests wrap the engine the same way (testes/unidade/motor_node.mjs).
const binario_motor = motor.replace(/\.js$/, '.wasm');
const motor_da_pagina = {
  name: 'motor-avl',
  setup(construcao) {
    construcao.onResolve({ filter: /^motor-avl$/ }, () => ({ path: 'motor-avl', namespace: 'motor-avl' }));
    construcao.onLoad({ filter: /.*/, namespace: 'motor-avl' }, () => ({
      contents: `import cria_motor from ${JSON.stringify(motor)};
import base64 from ${JSON.stringify(binario_motor)};
import { decodifica_base64, motor_de } from './js/motor/instancia.js';
export default motor_de(cria_motor, decodifica_base64(base64));`,
      loader: 'js',
      resolveDir: aqui,
    }));
  },
};

await build({
  entryPoints: [join(aqui, 'js', 'principal.js')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  // AVL_SEM_MINIFICAR=1 keeps the names, for reading a profile.
  minify: process.env.AVL_SEM_MINIFICAR !== '1',
  legalComments: 'eof',
  loader: { '.wasm': 'base64' },
  // The engine also runs under Node.js (its tests), where it asks for these;
  // in the browser that branch never runs.
  external: ['fs', 'path'],
  plugins: [biblioteca, motor_da_pagina],
  outfile: join(destino, 'avl.js'),
  logLevel: 'warning',
});

for (const arquivo of ['index.html', 'estilo.css'])
  copyFileSync(join(aqui, arquivo), join(destino, arquivo));

// The pictures the guide shows sit beside it; the others in its folder
// (the README's) would only weigh the package down.  The rule is the one
// that installs the guide's pictures beside guia.md (CMakeLists.txt).
const figuras = new Set([...texto.matchAll(/!\[[^\]]*\]\(([^/ ()]+\.png)\)/g)].map((m) => m[1]));
for (const arquivo of figuras)
  copyFileSync(join(dirname(guia), arquivo), join(destino, arquivo));

// The guide is Markdown; its sessions are kept byte for byte by `marked`.
// It links only to what ships beside it, here and in the package (the test
// `ligacoes` follows every link).  The page opens it in a tab of its own, so
// the link to the page opens a fresh one rather than promising a way back.
const titulo = (texto.match(/^# (.*)$/m) ?? [, 'Guia'])[1];

// The page opened on a lesson, at its first prompt: the lesson compressed as
// the page's own links are (web/js/modos/aulas/ligacao.js).
const ligacao_aula = (entrada) =>
  `index.html#aula=${deflateRawSync(Buffer.from(entrada, 'utf8'), { level: 9 }).toString('base64url')}&passo=0`;
const ancora = (html) => html.replace(/<[^>]*>/g, '').replace(/&[a-z#0-9]+;/gi, ' ').normalize('NFD')
  .replace(/[\u0300-\u036f]/g, '').toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '');
const escapa = (t) => t.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');

// Sessions and diagrams keep their lines, so on a narrow screen they scroll
// sideways: each takes the keyboard focus, so that the arrow keys scroll it.
// Each session's input block is followed by its link to the page.
const abertura_sessao = '<pre><code class="language-avl-entrada">';
const partes = marked.parse(texto, { gfm: true }).split(abertura_sessao);
if (partes.length - 1 !== do_guia.length)
  throw new Error(`the guide has ${do_guia.length} sessions, but ${partes.length - 1} were rendered`);
const corpo = partes.map((parte, k) => {
  if (k === 0) return parte;
  const s = do_guia[k - 1];
  const fim = parte.indexOf('</code></pre>') + '</code></pre>'.length;
  return `${abertura_sessao}${parte.slice(0, fim)}\n<p class="abrir-demonstrador"><a href="${escapa(ligacao_aula(s.texto))}">` +
    `Abrir no demonstrador<span class="so-leitor">: ${escapa(s.titulo)}</span></a></p>${parte.slice(fim)}`;
}).join('').replaceAll('<pre>', '<pre tabindex="0">')
  // Each section heading gets an anchor, its words without accents or
  // marks, joined by hyphens, so that the page can link to a section.
  .replace(/<h([2-4])>(.*?)<\/h\1>/g, (_, n, conteudo) => `<h${n} id="${ancora(conteudo)}">${conteudo}</h${n}>`);
writeFileSync(join(destino, 'guia.html'), `<!doctype html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${titulo}</title>
<link rel="stylesheet" href="estilo.css">
</head>
<body class="guia">
<nav><a href="index.html">Abrir o demonstrador</a></nav>
<main>
${corpo}
</main>
</body>
</html>
`);
