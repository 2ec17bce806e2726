// Pictures of the drawing and the handout of a lesson.
//
// - "Baixar SVG" saves a file that parses as XML, needs nothing outside
//   itself (no stylesheet, no CSS variable, no link), holds every node of
//   the core's tree, in its place, with the factor beside it and the marks
//   where the core's factors are stale, and, shown alone in a bare page at
//   the drawing's size, looks as the drawing does on screen, pixel for
//   pixel but for anti-aliasing.
// - "Baixar PNG" saves a PNG of that picture at twice its size, which looks
//   as the SVG does at that size.
// - "Imprimir aula" builds, for a lesson of four commands, a handout of four
//   trees, each the core's tree after its command, beside what the program
//   printed for it, and opens the print dialog; printed, only the handout
//   shows, and Chromium makes a PDF of it.  The session on screen is left
//   as it was.  A longer lesson gives its first 50 commands and says so.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, arvore_da, arvore_desenhada, arvore_do_nucleo, banner, botao, com_sinal, comandos_aleatorios,
  confere_sem_erros, desatualizados, espera_curta, espera_longa, le_console, monta_arvore, pagina_do_grupo,
  percurso_desenhado, prompt, roteiro_da, saida_nativa, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// How far two renderings of one picture may part.  Chromium draws the page
// and a lone image through different paths, and the drawing sits at a
// fractional offset in the page, so edges are anti-aliased differently:
// a pixel counts as different when one of its channels differs by more
// than `tolerancia_canal` (of 255), and at most `tolerancia_parte` of the
// pixels may.  A lost colour, a missing node or edge, or a shifted picture
// changes far more.
const tolerancia_canal = 96;
const tolerancia_parte = 0.002;

// A tree with stale factors, factors of both signs, and a few levels: a
// seeded session of insertions and removals.
const linhas_arvore = comandos_aleatorios(7, 40, 24, 0.3);

// The picture read back from the SVG text, parsed by the browser as XML:
// { erro } when it does not parse, else its size, whether it leans on
// anything outside itself, and its nodes and edges as le_desenho gives them.
function le_svg(pagina, texto) {
  return pagina.evaluate((fonte) => {
    const documento = new DOMParser().parseFromString(fonte, 'image/svg+xml');
    const erro = documento.querySelector('parsererror');
    if (erro) return { erro: erro.textContent };
    const raiz = documento.documentElement;
    const numero = (e, a) => Number(e.getAttribute(a));
    const lugar = (g) => {
      const m = /translate\(([-\d.e]+),\s*([-\d.e]+)\)/.exec(g.getAttribute('transform') ?? '');
      return m ? { x: Number(m[1]), y: Number(m[2]) } : { x: 0, y: 0 };
    };
    return {
      raiz: raiz.localName,
      espaco: raiz.namespaceURI,
      largura: numero(raiz, 'width'),
      altura: numero(raiz, 'height'),
      fora: [...documento.querySelectorAll('*')].some((e) =>
        e.localName === 'style' || e.localName === 'link' || e.hasAttribute('href') || e.hasAttribute('xlink:href')) ||
        /var\(|url\(|@import/.test(fonte),
      legenda: documento.querySelector('g.legenda')?.textContent ?? '',
      nos: [...documento.querySelectorAll('g[data-valor]')].map((g) => ({
        valor: Number(g.getAttribute('data-valor')),
        fb: Number(g.getAttribute('data-fb')),
        marcado: g.hasAttribute('data-marcado'),
        etiqueta_fb: g.querySelector('text.fb')?.textContent ?? null,
        sinal: g.querySelector('text.exclamacao') !== null,
        preenchido: g.querySelector('circle.corpo')?.getAttribute('fill') ?? null,
        ...lugar(g),
      })),
      arestas: [...documento.querySelectorAll('line')].map((l) => ({
        x1: numero(l, 'x1'), y1: numero(l, 'y1'), x2: numero(l, 'x2'), y2: numero(l, 'y2'),
      })),
    };
  }, texto);
}

// Every node of the core's tree, with its stored factor beside it, and
// for a stale one the real factor too and the mark; drawn where the
// edges make it the core's tree.
function confere_arvore(lido, nucleo, rotulo) {
  assert.equal(lido.erro, undefined, `${rotulo}: parses as XML`);
  assert.deepEqual(percurso_desenhado(arvore_desenhada(lido)), nucleo.linhas, `${rotulo}: the core's tree`);
  for (const n of lido.nos) {
    const no = nucleo.por_valor.get(n.valor);
    const esperado = no.fb === no.real ? com_sinal(no.fb) : `${com_sinal(no.fb)} \u2260 ${com_sinal(no.real)}`;
    assert.equal(n.etiqueta_fb, esperado, `${rotulo}: the label beside ${n.valor}`);
    assert.equal(n.fb, no.fb, `${rotulo}: the factor of ${n.valor}`);
    assert.equal(n.sinal, no.fb !== no.real, `${rotulo}: the mark sign of ${n.valor} is drawn only if marked`);
  }
  const marcados = lido.nos.filter((n) => n.marcado).map((n) => n.valor).sort((a, b) => a - b);
  assert.deepEqual(marcados, desatualizados(nucleo), `${rotulo}: marks where the core's factors are stale`);
}

// How two PNG screenshots of one size differ, counted in a bare page.
function compara_pixels(pagina, a, b) {
  return pagina.evaluate(async ([x, y, limite]) => {
    const carrega = async (b64) => {
      const imagem = new Image();
      imagem.src = `data:image/png;base64,${b64}`;
      await imagem.decode();
      return imagem;
    };
    const [ia, ib] = await Promise.all([carrega(x), carrega(y)]);
    if (ia.naturalWidth !== ib.naturalWidth || ia.naturalHeight !== ib.naturalHeight)
      return { tamanhos: [[ia.naturalWidth, ia.naturalHeight], [ib.naturalWidth, ib.naturalHeight]] };
    const pixels = (imagem) => {
      const tela = new OffscreenCanvas(imagem.naturalWidth, imagem.naturalHeight);
      const ctx = tela.getContext('2d');
      ctx.drawImage(imagem, 0, 0);
      return ctx.getImageData(0, 0, tela.width, tela.height).data;
    };
    const [pa, pb] = [pixels(ia), pixels(ib)];
    let diferentes = 0;
    let maior = 0;
    let coloridos = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
      maior = Math.max(maior, d);
      if (d > limite) diferentes++;
      if (Math.abs(pa[i] - pa[i + 2]) > 40) coloridos++;
    }
    return { total: pa.length / 4, diferentes, maior, coloridos };
  }, [a.toString('base64'), b.toString('base64'), tolerancia_canal]);
}

// Shows `texto`, an SVG, alone in a bare page, `escala` times its size, and
// takes the screenshot of its top `largura` by `altura` (page units).
async function mostra_sozinho(contexto, texto, { largura, altura, escala = 1, total }) {
  const pagina = await contexto.newPage();
  try {
    await pagina.setViewportSize({ width: Math.ceil(largura * escala) + 20, height: Math.ceil(total * escala) + 20 });
    const dados = Buffer.from(texto, 'utf8').toString('base64');
    await pagina.setContent(`<!doctype html><body style="margin:0;background:#fff">` +
      `<img id="i" style="display:block" width="${largura * escala}" height="${total * escala}" ` +
      `src="data:image/svg+xml;base64,${dados}"></body>`);
    await pagina.locator('#i').evaluate((i) => i.decode());
    return await pagina.screenshot({
      clip: { x: 0, y: 0, width: Math.round(largura * escala), height: Math.round(altura * escala) },
    });
  } finally {
    await pagina.close();
  }
}

const le_baixado = async (download) => {
  const partes = [];
  for await (const parte of await download.createReadStream()) partes.push(parte);
  return Buffer.concat(partes);
};

async function baixa(pagina, nome_botao) {
  const [download] = await Promise.all([pagina.waitForEvent('download', { timeout: espera_curta }),
    botao(pagina, nome_botao).click()]);
  return { nome: download.suggestedFilename(), bytes: await le_baixado(download) };
}

describe('Baixar SVG and Baixar PNG', () => {
  const aberta = pagina_do_grupo(navegador, { viewport: { width: 1280, height: 800 } });
  const nucleo = arvore_do_nucleo(linhas_arvore.map((l) => `${l}\n`).join(''));
  let svg = null;
  let lido = null;
  let vista = null; // the drawing as seen on screen: its screenshot and box

  before(async () => {
    const { pagina } = aberta;
    await monta_arvore(pagina, linhas_arvore);
    // Seen through the box that holds it, which may clip it.
    const caixa = await pagina.evaluate(() => {
      const svg = document.querySelector('svg.arvore').getBoundingClientRect();
      const caixa = document.getElementById('desenho');
      return {
        x: svg.x, y: svg.y,
        largura: Math.round(Math.min(svg.width, caixa.clientWidth)),
        altura: Math.round(Math.min(svg.height, caixa.clientHeight)),
      };
    });
    vista = {
      ...caixa,
      imagem: await pagina.screenshot({
        clip: { x: Math.round(caixa.x), y: Math.round(caixa.y), width: caixa.largura, height: caixa.altura },
      }),
    };
    svg = await baixa(pagina, 'Baixar SVG');
    lido = await le_svg(pagina, svg.bytes.toString('utf8'));
  });

  test('the tree is one with stale factors and factors of both signs', () => {
    const fbs = new Set([...nucleo.por_valor.values()].map((n) => n.fb));
    assert.ok(fbs.has(-1) && fbs.has(1), 'both signs');
    assert.ok(desatualizados(nucleo).length > 0, 'a stale factor');
  });

  test('the SVG parses as XML and stands alone', async () => {
    assert.equal(svg.nome, 'arvore-avl.svg');
    assert.ok(svg.bytes.toString('utf8').startsWith('<?xml'), 'an XML declaration');
    assert.equal(lido.erro, undefined, `parses as XML: ${lido.erro}`);
    assert.equal(lido.raiz, 'svg');
    assert.equal(lido.espaco, 'http://www.w3.org/2000/svg');
    assert.equal(lido.fora, false, 'no stylesheet, CSS variable or link: nothing outside the file');
    assert.equal(lido.largura, vista.largura, 'as wide as the drawing on screen');
    assert.ok(lido.altura > vista.altura, 'the legend below the drawing');
    for (const palavras of ['mais alta à esquerda', 'equilibrado', 'mais alta à direita', 'marcado'])
      assert.match(lido.legenda, new RegExp(palavras), `the legend says "${palavras}"`);
  });

  test('the SVG holds every node of the core\'s tree, with its factor and its mark', () => {
    confere_arvore(lido, nucleo, 'the SVG');
    const cores = new Set(lido.nos.map((n) => n.preenchido));
    assert.ok(cores.size >= 3 && ![...cores].some((c) => c === null || /var|currentColor/.test(c)),
      `the fills are colours of their own: ${[...cores]}`);
  });

  test('the SVG, alone in a bare page, draws what the page draws', async () => {
    const { contexto, pagina } = aberta;
    const so = await mostra_sozinho(contexto, svg.bytes.toString('utf8'),
      { largura: vista.largura, altura: vista.altura, total: lido.altura });
    const r = await compara_pixels(pagina, so, vista.imagem);
    assert.equal(r.tamanhos, undefined, `same size: ${JSON.stringify(r.tamanhos)}`);
    assert.ok(r.coloridos > 200, 'the screenshot shows the coloured marks and nodes');
    assert.ok(r.diferentes <= r.total * tolerancia_parte,
      `${r.diferentes} of ${r.total} pixels differ by more than ${tolerancia_canal} (largest ${r.maior})`);
  });

  test('the PNG is that picture at twice its size', async () => {
    const { contexto, pagina, erros } = aberta;
    const png = await baixa(pagina, 'Baixar PNG');
    assert.equal(png.nome, 'arvore-avl.png');
    assert.equal(png.bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'a PNG signature');
    const [largura, altura] = [png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)];
    assert.deepEqual([largura, altura], [2 * lido.largura, 2 * lido.altura], 'twice the SVG\'s size');
    const so = await mostra_sozinho(contexto, svg.bytes.toString('utf8'),
      { largura: lido.largura, altura: lido.altura, total: lido.altura, escala: 2 });
    const r = await compara_pixels(pagina, png.bytes, so);
    assert.equal(r.tamanhos, undefined, `same size: ${JSON.stringify(r.tamanhos)}`);
    assert.ok(r.diferentes <= r.total * tolerancia_parte,
      `${r.diferentes} of ${r.total} pixels differ by more than ${tolerancia_canal} (largest ${r.maior})`);
    confere_sem_erros(erros);
  });
});

// Four commands, a caption before the first; the third leaves 20 with a
// stale factor, the fourth shows the tree.
const aula = '# Uma remoção deixa um fator velho\ni 20\ni 10\nd 10\nm\n';
const comandos_aula = ['i 20', 'i 10', 'd 10', 'm'];

describe('Imprimir aula', () => {
  const aberta = pagina_do_grupo(navegador, { viewport: { width: 1280, height: 800 } });
  let apostila = null;
  let console_antes = null;

  before(async () => {
    const { pagina } = aberta;
    // The dialog is the browser's; here it only counts its calls.
    await pagina.evaluate(() => {
      window.__impressoes = 0;
      window.print = () => { window.__impressoes++; };
    });
    await monta_arvore(pagina, ['i 1', 'i 2']);
    console_antes = await le_console(pagina);
    await roteiro_da(pagina).fill(aula);
    await botao(pagina, 'Imprimir aula').click();
    await pagina.waitForFunction(() => window.__impressoes > 0, null, { timeout: espera_longa });
    apostila = await pagina.locator('#apostila').evaluate((secao) => ({
      titulo: secao.querySelector('h1')?.textContent,
      itens: [...secao.querySelectorAll('li')].map((li) => ({
        comando: li.querySelector('h2 code')?.textContent,
        legenda: li.querySelector('.legenda-apostila')?.textContent ?? null,
        saida: li.querySelector('pre')?.textContent ?? '',
        imagens: [...li.querySelectorAll('img')].map((i) => ({
          alt: i.alt,
          texto: decodeURIComponent(i.src.slice(i.src.indexOf(',') + 1)),
        })),
      })),
    }));
  });

  test('a lesson of four commands makes a handout of four trees, each the core\'s after its command', async () => {
    const { pagina } = aberta;
    assert.deepEqual(apostila.itens.map((i) => i.comando), comandos_aula);
    assert.deepEqual(apostila.itens.map((i) => i.imagens.length), [1, 1, 1, 1], 'one tree a command');
    assert.equal(apostila.itens[0].legenda, 'Uma remoção deixa um fator velho', 'the caption before its command');
    for (const [k, item] of apostila.itens.entries()) {
      const entrada = comandos_aula.slice(0, k + 1).map((l) => `${l}\n`).join('');
      const nucleo = arvore_do_nucleo(entrada);
      confere_arvore(await le_svg(pagina, item.imagens[0].texto), nucleo, `the tree after ${item.comando}`);
      assert.match(item.imagens[0].alt, /^Árvore com \d+ nós/, 'the tree in words for who does not see it');
      // What the program printed for this command alone, past its value
      // prompt and up to the next prompt.
      const antes = saida_nativa(comandos_aula.slice(0, k).map((l) => `${l}\n`).join(''));
      let so_este = saida_nativa(entrada).slice(antes.length).replace(/^(Valor|Digite o valor a ser deletado): /, '');
      so_este = so_este.slice(0, so_este.lastIndexOf(prompt)).replace(/^\n+|\n$/g, '');
      assert.equal(item.saida, so_este, `what ${item.comando} printed`);
    }
  });

  test('printed, only the handout shows, and Chromium makes a PDF of it', async () => {
    const { pagina, erros } = aberta;
    await pagina.emulateMedia({ media: 'print' });
    try {
      const mostrados = await pagina.evaluate(() =>
        [...document.body.children].filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.id));
      assert.deepEqual(mostrados, ['apostila']);
      const pdf = await pagina.pdf({ format: 'A4' });
      assert.equal(pdf.subarray(0, 5).toString('latin1'), '%PDF-');
    } finally {
      await pagina.emulateMedia({ media: 'screen' });
    }
    assert.equal(await pagina.locator('#apostila').isHidden(), true, 'on screen the handout stays hidden');
    confere_sem_erros(erros);
  });

  test('the session on screen is left as it was', async () => {
    assert.equal(await le_console(aberta.pagina), console_antes);
    assert.ok(console_antes.startsWith(banner));
  });

  test('a lesson longer than 50 commands gives its first 50, and says so', async () => {
    const { pagina, erros } = aberta;
    const longa = Array.from({ length: 60 }, (_, i) => `i ${i + 1}\n`).join('');
    const antes = await pagina.evaluate(() => window.__impressoes);
    await roteiro_da(pagina).fill(longa);
    await botao(pagina, 'Imprimir aula').click();
    await pagina.waitForFunction((n) => window.__impressoes > n, antes, { timeout: espera_longa });
    const { itens, texto } = await pagina.locator('#apostila').evaluate((s) => ({
      itens: [...s.querySelectorAll('li h2 code')].map((c) => c.textContent),
      texto: s.textContent,
    }));
    assert.deepEqual(itens, Array.from({ length: 50 }, (_, i) => `i ${i + 1}`));
    assert.match(texto, /50 primeiros comandos/);
    // Said on the first page, before the commands, not only after them.
    const resumo = await pagina.locator('#apostila > p.dica').first().textContent();
    assert.match(resumo, /só os 50 primeiros/, `the summary: ${resumo}`);
    confere_sem_erros(erros);
  });

  test('a caption after the last command closes the handout', async () => {
    const { pagina, erros } = aberta;
    const antes = await pagina.evaluate(() => window.__impressoes);
    await roteiro_da(pagina).fill('# antes\ni 1\ni 2\n# depois do último,\n# em duas linhas\n');
    await botao(pagina, 'Imprimir aula').click();
    await pagina.waitForFunction((n) => window.__impressoes > n, antes, { timeout: espera_longa });
    const { itens, fim } = await pagina.locator('#apostila').evaluate((s) => ({
      itens: [...s.querySelectorAll('li h2 code')].map((c) => c.textContent),
      fim: s.lastElementChild.textContent,
    }));
    assert.deepEqual(itens, ['i 1', 'i 2']);
    assert.equal(fim, 'depois do último, em duas linhas');
    confere_sem_erros(erros);
  });

  test('a typed session makes a handout of its commands', async () => {
    const { pagina, erros } = aberta;
    await botao(pagina, 'Reiniciar').click();
    await roteiro_da(pagina).fill('');
    const digitadas = ['i 8', 'i 4', 'i 2'];
    await monta_arvore(pagina, digitadas);
    const antes = await pagina.evaluate(() => window.__impressoes);
    await botao(pagina, 'Imprimir aula').click();
    await pagina.waitForFunction((n) => window.__impressoes > n, antes, { timeout: espera_longa });
    const { itens, ultima } = await pagina.locator('#apostila').evaluate((s) => ({
      itens: [...s.querySelectorAll('li h2 code')].map((c) => c.textContent),
      ultima: decodeURIComponent([...s.querySelectorAll('img')].at(-1).src.split(',')[1]),
    }));
    assert.deepEqual(itens, digitadas);
    const nucleo = arvore_do_nucleo(digitadas.map((l) => `${l}\n`).join(''));
    confere_arvore(await le_svg(pagina, ultima), nucleo, 'the tree after the last typed command');
    confere_sem_erros(erros);
  });
});

// The nodes of a saved picture, placed as a viewer places them: the SVG's
// text put into the page (inert: an SVG document's elements, no script),
// each node's circle measured from the picture's corner; and the lines of
// text it holds in a group of its own (the empty tree's message).
function le_figura(pagina, texto) {
  return pagina.evaluate((fonte) => {
    const documento = new DOMParser().parseFromString(fonte, 'image/svg+xml');
    const raiz = document.importNode(documento.documentElement, true);
    const hospede = document.createElement('div');
    hospede.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden';
    hospede.append(raiz);
    document.body.append(hospede);
    try {
      const origem = raiz.getBoundingClientRect();
      const largura = Number(raiz.getAttribute('width'));
      const legenda = raiz.querySelector('g.legenda');
      const altura_desenho = Number(/translate\(0,([\d.]+)\)/.exec(legenda.getAttribute('transform'))[1]);
      return {
        largura,
        altura_desenho,
        nos: [...raiz.querySelectorAll('g[data-valor]')].map((g) => {
          const r = g.querySelector('circle.corpo').getBoundingClientRect();
          return { valor: Number(g.dataset.valor), x0: r.left - origem.left, x1: r.right - origem.left,
            y0: r.top - origem.top, y1: r.bottom - origem.top };
        }),
        aviso: [...raiz.querySelectorAll('g.mensagem text')]
          .map((t) => ({ texto: t.textContent, largura: t.getComputedTextLength() })),
      };
    } finally {
      hospede.remove();
    }
  }, texto);
}

describe('a picture never cuts what the drawing holds', () => {
  test('a tree larger than its box (six levels, 40 nodes) is saved whole', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 1024, height: 768 } });
    try {
      const linhas = Array.from({ length: 40 }, (_, i) => `i ${(i * 37) % 1009}`);
      await monta_arvore(pagina, linhas);
      const nucleo = arvore_do_nucleo(linhas.map((l) => `${l}\n`).join(''));
      const figura = await le_figura(pagina, (await baixa(pagina, 'Baixar SVG')).bytes.toString('utf8'));
      assert.deepEqual(figura.nos.map((n) => n.valor).sort((a, b) => a - b),
        nucleo.linhas.map((l) => Number(l.split(' ')[0])).sort((a, b) => a - b), 'the core\'s nodes');
      const fora = figura.nos.filter((n) => n.x0 < -0.5 || n.y0 < -0.5 || n.x1 > figura.largura + 0.5 ||
        n.y1 > figura.altura_desenho + 0.5);
      assert.deepEqual(fora.map((n) => n.valor), [], `every node within ${figura.largura}×${figura.altura_desenho}`);
      const png = await baixa(pagina, 'Baixar PNG');
      assert.equal(png.bytes.readUInt32BE(16), 2 * figura.largura, 'the PNG as wide as the SVG, twice over');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('an empty tree\'s message is saved whole, wrapped to a phone\'s narrow picture', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 390, height: 844 } });
    try {
      const mensagem = (await pagina.locator('#desenho p.vazia').textContent()).trim().split(/\s+/).join(' ');
      const figura = await le_figura(pagina, (await baixa(pagina, 'Baixar SVG')).bytes.toString('utf8'));
      assert.equal(figura.aviso.map((l) => l.texto).join(' '), mensagem, 'every word of the message');
      assert.ok(figura.aviso.length > 1, 'wrapped');
      for (const l of figura.aviso) assert.ok(l.largura <= figura.largura, `"${l.texto}" fits ${figura.largura}`);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
