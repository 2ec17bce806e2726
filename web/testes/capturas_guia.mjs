// The guide's drawings of trees, made by the page from the program's own
// sessions: each one typed into the page, and the drawing, with its stored
// factors and the marks of those the heights belie, saved as it stands.
// The sessions are the guide's (docs/guia.md), which the test
// `documentacao` runs through the real program.  Run by hand; it tests
// nothing:
//
//   node web/testes/capturas_guia.mjs [page folder] [avl] [transcripts]

import { join, resolve } from 'node:path';
import { abre_navegador, abre_pagina, digita_e_confere, exige_ferramentas } from './apoio.mjs';
import { define_velocidade, espera_desenho_parado } from './desenho/apoio_desenho.mjs';

exige_ferramentas();
const docs = resolve(import.meta.dirname, '..', '..', 'docs');

// [file, the session's lines, nodes in the tree after them]
const figuras = [
  ['guia-remocao-antes.png', ['i 20', 'i 10', 'i 30', 'i 5'], 4],
  ['guia-remocao-programa.png', ['i 20', 'i 10', 'i 30', 'i 5', 'd 30'], 3],
  // A textbook AVL turns 20 to the right after the removal: the tree that
  // this program's own right rotation at 20 makes.
  ['guia-remocao-livro.png', ['i 20', 'i 10', 'i 5'], 3],
  ['guia-desatualizado-1.png', ['i 20', 'i 10'], 2],
  ['guia-desatualizado-2.png', ['i 20', 'i 10', 'd 10'], 1],
  ['guia-desatualizado-3.png', ['i 20', 'i 10', 'd 10', 'i 5'], 2],
  ['guia-desatualizado-4.png', ['i 20', 'i 10', 'd 10', 'i 5', 'i 30'], 3],
];

const navegador = await abre_navegador();
try {
  for (const [arquivo, linhas, nos] of figuras) {
    const { contexto, pagina, erros } = await abre_pagina(navegador, {
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, reducedMotion: 'reduce',
    });
    // At full pace the drawing goes straight to each command's tree.
    await define_velocidade(pagina, 4);
    await digita_e_confere(pagina, linhas);
    await espera_desenho_parado(pagina, nos);
    const desenho = pagina.locator('#desenho');
    await desenho.evaluate((d) => { d.style.height = '15rem'; });
    await pagina.getByRole('button', { name: 'Centralizar', exact: true }).click();
    await espera_desenho_parado(pagina, nos);
    // Off the drawing, so that no node is lit by the focus.
    await pagina.locator('#titulo-arvore').click();
    await desenho.screenshot({ path: join(docs, arquivo) });
    if (erros.length > 0) console.error(`${arquivo}: the page threw:\n${erros.join('\n')}`);
    console.log(join(docs, arquivo));
    await contexto.close();
  }
} finally {
  await navegador.close();
}
