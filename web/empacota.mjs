// Builds the page's folder: the script (the engine and the libraries bundled
// into one classic script, since file:// pages load no modules), the page,
// its style, and the learners' guide rendered to HTML.
//
//   node empacota.mjs <engine .js> <guia.md> <output folder>

import { build } from 'esbuild';
import { marked } from 'marked';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const [motor, guia, destino] = process.argv.slice(2).map((p) => resolve(p));
if (!destino) {
  console.error('usage: node empacota.mjs <engine .js> <guia.md> <output folder>');
  process.exit(2);
}
const aqui = dirname(fileURLToPath(import.meta.url));
mkdirSync(destino, { recursive: true });

await build({
  entryPoints: [join(aqui, 'js', 'principal.js')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  legalComments: 'eof',
  alias: { 'motor-avl': motor },
  outfile: join(destino, 'avl.js'),
  logLevel: 'warning',
});

for (const arquivo of ['index.html', 'estilo.css'])
  copyFileSync(join(aqui, arquivo), join(destino, arquivo));

// The guide's pictures sit beside it.
for (const arquivo of readdirSync(dirname(guia)).filter((a) => a.endsWith('.png')))
  copyFileSync(join(dirname(guia), arquivo), join(destino, arquivo));

// The guide is Markdown; its sessions are kept byte for byte by `marked`.
// It links only to what ships beside it, here and in the package (the test
// `ligacoes` follows every link).  The page opens it in a tab of its own, so
// the link to the page opens a fresh one rather than promising a way back.
const texto = readFileSync(guia, 'utf8');
const titulo = (texto.match(/^# (.*)$/m) ?? [, 'Guia'])[1];
// Sessions and diagrams keep their lines, so on a narrow screen they scroll
// sideways: each takes the keyboard focus, so that the arrow keys scroll it.
const corpo = marked.parse(texto, { gfm: true }).replaceAll('<pre>', '<pre tabindex="0">');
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
