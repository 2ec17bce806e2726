// The pictures and the controls that the README and the guide show.
// - Every picture they show from docs/ has a recipe in imagens_docs.mjs,
//   and every picture in docs/ is one of those recipes.
// - Each picture in docs/ matches the page as built: made afresh from its
//   recipe (state, screen, zoom), it has the same size, and at most 1% of
//   its pixels differ from the one in docs/ by more than 32 (of 255) in
//   some channel, room for the antialiasing of text and curves, never for
//   a control added, moved or renamed, nor for a tree drawn otherwise.
//   `make imagens` makes them all again.
// - Every control the README or the guide names in bold (**Próximo**)
//   exists on the page, with that name, in one of the states the pictures
//   show: the page as it opens, the lesson in Apresentar, and Praticar
//   at each question of a whole exercise and Construir; or, for the
//   guide's "Abrir no demonstrador", among the links of the guide the
//   page's folder holds.  Bold text that ends a
//   sentence's first words with a full stop is a list item's title, not a
//   control; the few other bold words are listed below, with why.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { abre_pagina, caminhos, define_velocidade, espera_longa, usa_navegador } from './desenho/apoio_desenho.mjs';
import { faz_figura, figuras, pasta_docs, praticar_ate } from './imagens_docs.mjs';

const navegador = usa_navegador();
const raiz = resolve(import.meta.dirname, '..', '..');
const textos = { 'README.md': join(raiz, 'README.md'), 'docs/guia.md': join(pasta_docs, 'guia.md') };

const LIMIAR_CANAL = 32;
const FRACAO_MAXIMA = 0.01;

// Bold words that name no control of the page.
const NAO_CONTROLES = new Map([
  ['Árvore AVL', 'the menu entry of the desktop, not of the page'],
  ['Esc', 'a key'],
]);

// The pictures a text shows from docs/: README.md names docs/x.png, the
// guide, beside them, x.png.
function figuras_mostradas() {
  const mostradas = new Set();
  for (const [nome, caminho] of Object.entries(textos)) {
    for (const [, alvo] of readFileSync(caminho, 'utf8').matchAll(/!\[[^\]]*\]\(([^) ]+\.png)\)/g)) {
      const arquivo = nome === 'README.md' ? alvo.replace(/^docs\//, '') : alvo;
      if (nome === 'README.md' && !alvo.startsWith('docs/')) continue; // bench/escala.png: a plot of figures
      mostradas.add(arquivo);
    }
  }
  return mostradas;
}

// Every **bold** span of the texts, whitespace folded, in pairs of ** as
// Markdown pairs them within a paragraph.
function negritos() {
  const achados = new Map();
  for (const [nome, caminho] of Object.entries(textos)) {
    const texto = readFileSync(caminho, 'utf8').replace(/```[\s\S]*?```/g, '');
    for (const paragrafo of texto.split(/\n\s*\n/)) {
      for (const [, dentro] of paragrafo.matchAll(/\*\*(.+?)\*\*/gs)) {
        const termo = dentro.replace(/\s+/g, ' ').trim();
        if (/[.:]$/.test(termo) || NAO_CONTROLES.has(termo)) continue;
        if (!achados.has(termo)) achados.set(termo, nome);
      }
    }
  }
  return achados;
}

// The names of the page's controls as they stand: buttons, links, form
// fields by their labels, options, tabs and groups, hidden ones too.
const nomes_na_pagina = (pagina) => pagina.evaluate(() => {
  const dobra = (t) => (t ?? '').replace(/\s+/g, ' ').trim();
  const nomes = new Set();
  const seletor = 'button, a, summary, option, label, legend, [role="tab"], [role="button"], [role="switch"], ' +
    'input[type="button"], input[type="submit"], h2, h3, fieldset, [aria-label]';
  for (const e of document.querySelectorAll(seletor)) {
    for (const t of [e.textContent, e.getAttribute('aria-label'), e.getAttribute('value'), e.getAttribute('title')]) {
      if (dobra(t)) nomes.add(dobra(t));
    }
  }
  for (const g of document.querySelectorAll('optgroup')) nomes.add(dobra(g.label));
  return [...nomes];
});

// Compares two PNG files in the browser, which decodes them: their sizes,
// and how many pixels differ by more than `limiar` in some channel.
async function compara(pagina, a, b, limiar) {
  return pagina.evaluate(async ([a64, b64, limiar]) => {
    const le = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const imagem = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const tela = new OffscreenCanvas(imagem.width, imagem.height);
      const ctx = tela.getContext('2d');
      ctx.drawImage(imagem, 0, 0);
      return { largura: imagem.width, altura: imagem.height, dados: ctx.getImageData(0, 0, imagem.width, imagem.height).data };
    };
    const [x, y] = [await le(a64), await le(b64)];
    if (x.largura !== y.largura || x.altura !== y.altura) {
      return { tamanhos: [`${x.largura}×${x.altura}`, `${y.largura}×${y.altura}`], fracao: 1 };
    }
    let diferentes = 0;
    for (let i = 0; i < x.dados.length; i += 4) {
      for (let c = 0; c < 4; c++) {
        if (Math.abs(x.dados[i + c] - y.dados[i + c]) > limiar) {
          diferentes++;
          break;
        }
      }
    }
    return { tamanhos: null, fracao: diferentes / (x.largura * x.altura) };
  }, [a.toString('base64'), b.toString('base64'), limiar]);
}

describe('the pictures of the README and the guide', () => {
  test('each picture shown has a recipe, and each picture in docs/ is one', () => {
    const receitas = new Set(Object.keys(figuras));
    const sem_receita = [...figuras_mostradas()].filter((f) => !receitas.has(f));
    assert.deepEqual(sem_receita, [], 'pictures shown that imagens_docs.mjs does not make');
    const avulsas = readdirSync(pasta_docs).filter((f) => f.endsWith('.png') && !receitas.has(f));
    assert.deepEqual(avulsas, [], 'pictures in docs/ that nothing makes');
  });

  test(`each picture in docs/ matches the page as built (at most ${FRACAO_MAXIMA * 100}% of pixels off by more than ${LIMIAR_CANAL})`, async (t) => {
    const pasta = mkdtempSync(join(tmpdir(), 'avl-figuras-'));
    const { contexto, pagina } = await abre_pagina(navegador());
    const erradas = [];
    let pior = { arquivo: null, fracao: 0 };
    try {
      for (const arquivo of Object.keys(figuras)) {
        const feita = await faz_figura(navegador(), arquivo, pasta);
        const r = await compara(pagina, readFileSync(feita), readFileSync(join(pasta_docs, arquivo)), LIMIAR_CANAL);
        if (r.tamanhos) {
          erradas.push(`${arquivo}: ${r.tamanhos[1]} in docs/, ${r.tamanhos[0]} made now`);
          continue;
        }
        if (r.fracao >= pior.fracao) pior = { arquivo, fracao: r.fracao };
        if (r.fracao > FRACAO_MAXIMA) erradas.push(`${arquivo}: ${(r.fracao * 100).toFixed(2)}% of its pixels differ`);
      }
    } finally {
      await contexto.close();
      rmSync(pasta, { recursive: true, force: true });
    }
    t.diagnostic(`largest share of pixels off: ${(pior.fracao * 100).toFixed(3)}% (${pior.arquivo})`);
    assert.deepEqual(erradas, [], 'pictures that no longer show the page (make imagens makes them again)');
  });

  test('every control named in bold exists on the page', async () => {
    const nomes = new Set();
    // The states the pictures show, each in a page of its own.
    const junta = async (pagina) => {
      for (const n of await nomes_na_pagina(pagina)) nomes.add(n);
    };
    const estados = [
      figuras['pagina-desktop.png'].prepara,
      figuras['pagina-apresentar-1024.png'].prepara,
      figuras['praticar-construir-desktop.png'].prepara,
      // A whole exercise, its rotation by hand and its wrong move included.
      (pagina) => praticar_ate(pagina, 'retorno', 'desktop', junta),
      (pagina) => praticar_ate(pagina, 'progresso', 'desktop', junta),
    ];
    for (const prepara of estados) {
      const { contexto, pagina } = await abre_pagina(navegador(), { viewport: { width: 1280, height: 800 } });
      try {
        await define_velocidade(pagina, 4);
        await junta(pagina);
        await prepara(pagina);
        await junta(pagina);
      } finally {
        await contexto.close();
      }
    }
    // The guide as the page's folder holds it: its links to the page.
    const guia = readFileSync(join(caminhos.pagina, 'guia.html'), 'utf8');
    for (const [, texto] of guia.matchAll(/<a [^>]*>([^<]+)</g)) nomes.add(texto.replace(/\s+/g, ' ').trim());
    const faltam = [...negritos()].filter(([termo]) => !nomes.has(termo)).map(([termo, onde]) => `${onde}: **${termo}**`);
    assert.deepEqual(faltam, [], 'controls named in bold that the page does not have');
  }, { timeout: espera_longa * 4 });
});
