// A projector's screens.  At 1024×768 at 100%, 125% and 150% zoom, and at
// 1920×1080 at 150% (a zoom is a smaller viewport at a larger device scale),
// with a lesson opened at a step that has a caption:
// - on the page as it is, unscrolled: the caption, the drawing, Próximo and
//   the lesson's counter are all in view at once;
// - in "Apresentar": the caption, every node of the tree, Anterior, Próximo
//   and the counter are in view, and nothing else of the page's panels is;
//   Esc leaves the mode.
// And a perfect tree of 31 nodes, five levels, is drawn whole in its box in
// both modes, at every one of these screens; so is a double rotation's
// half-way picture at 1024×768.  The trees drawn are the
// native program's, read from what it prints for `m`.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  abre_pagina, botao, caminhos, confere_sem_erros, espera_longa, executa_nativo, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const endereco_base = pathToFileURL(join(caminhos.pagina, 'index.html')).href;
const link_aula = (texto, passo) =>
  `${endereco_base}#aula=${deflateRawSync(Buffer.from(texto)).toString('base64url')}&passo=${passo}`;

const telas = [
  ['1024×768 at 100%', { width: 1024, height: 768 }, 1],
  ['1024×768 at 125%', { width: 819, height: 614 }, 1.25],
  ['1024×768 at 150%', { width: 683, height: 512 }, 1.5],
  ['1920×1080 at 150%', { width: 1280, height: 720 }, 1.5],
];

// A double rotation, with its captions; at step 5 the caption before `i 25`
// is shown.
const aula = '# Rotação dupla esquerda-direita, h = 1\ni 50\ni 20\ni 70\ni 10\ni 30\n' +
  '# O 25 entra à esquerda do 30 (Z). O 50 (X) ficaria com fb -2 e o 20 (Y)\n' +
  '# pende para dentro (fb +1): rotação dupla esquerda-direita.\ni 25\n' +
  '# O 30 subiu até a raiz.\nm\n';
const passo_aula = 5;
const legenda_aula = 'O 25 entra à esquerda do 30 (Z). O 50 (X) ficaria com fb -2 e o 20 (Y) ' +
  'pende para dentro (fb +1): rotação dupla esquerda-direita.';

// 1 to 31 level by level: a perfect tree, no rotation on the way.
const nivel_a_nivel = [];
for (let fila = [[1, 31]]; fila.length > 0;) {
  const [a, b] = fila.shift();
  if (a > b) continue;
  const m = (a + b) >> 1;
  nivel_a_nivel.push(m);
  fila.push([a, m - 1], [m + 1, b]);
}
const perfeita = nivel_a_nivel.map((v) => `i ${v}\n`).join('') + 'm\n';

// The values the native program holds once `entrada` has run, from its
// in-order listing.
function valores_nativos(entrada) {
  const saida = executa_nativo(entrada).toString('latin1');
  const em_ordem = saida.slice(saida.lastIndexOf('In-order'), saida.lastIndexOf('Post-order'));
  return (em_ordem.match(/-?\d+/g) ?? []).map(Number).sort((a, b) => a - b);
}

// Resolves once the drawing and the page's layout have not moved for a
// dozen frames: the tree refits to its box after every change of size.
// Unless `retido` (a step held in step mode), the drawing has no step left
// to show.
async function espera_quieto(pagina, { retido = false } = {}) {
  await pagina.evaluate(() => { window.__quieto = { assinatura: null, quadros: 0 }; });
  await pagina.waitForFunction((com_passo_retido) => {
    const svg = document.querySelector('svg.arvore');
    const camada = svg?.querySelector('g.camada');
    if (!svg || !camada || (!com_passo_retido && svg.getAttribute('aria-busy') === 'true')) return false;
    const r = svg.getBoundingClientRect();
    const assinatura = [camada.getAttribute('transform'), r.width, r.height, r.top,
      ...[...svg.querySelectorAll('g.no[data-valor]')].map((g) => g.getAttribute('transform'))].join('|');
    const q = window.__quieto;
    q.quadros = assinatura === q.assinatura ? q.quadros + 1 : 0;
    q.assinatura = assinatura;
    return q.quadros >= 12;
  }, retido, { timeout: espera_longa, polling: 'raf' });
}

// Where things are, in the viewport's pixels: the named elements' boxes,
// the drawing's box, and every drawn node's circle with its value.
function medidas(pagina) {
  return pagina.evaluate(() => {
    const caixa = (e) => {
      if (!e) return null;
      const r = e.getBoundingClientRect();
      const estilo = getComputedStyle(e);
      const visivel = r.width > 0 && r.height > 0 && estilo.visibility !== 'hidden';
      return visivel ? { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom } : null;
    };
    const svg = document.querySelector('svg.arvore');
    return {
      janela: { x0: 0, y0: 0, x1: innerWidth, y1: innerHeight },
      legenda: caixa(document.getElementById('legenda-aula')),
      texto_legenda: document.getElementById('legenda-aula').textContent,
      desenho: caixa(svg),
      proximo: caixa(document.getElementById('proximo')),
      anterior: caixa(document.getElementById('anterior')),
      contador: caixa(document.getElementById('progresso-aula')),
      entrada: caixa(document.getElementById('entrada')),
      roteiro: caixa(document.getElementById('roteiro')),
      nos: [...svg.querySelectorAll('g.no[data-valor]')].map((g) => ({
        valor: Number(g.dataset.valor), ...caixa(g.querySelector('circle.corpo')),
      })),
    };
  });
}

const dentro = (a, b) => a !== null && b !== null &&
  a.x0 >= b.x0 - 0.5 && a.x1 <= b.x1 + 0.5 && a.y0 >= b.y0 - 0.5 && a.y1 <= b.y1 + 0.5;
const mostra = (c) =>
  (c ? `${c.x0.toFixed(0)},${c.y0.toFixed(0)}–${c.x1.toFixed(0)},${c.y1.toFixed(0)}` : 'not shown');

function confere_nos(m, esperados, rotulo) {
  assert.deepEqual(m.nos.map((n) => n.valor).sort((a, b) => a - b), esperados, `${rotulo}: the native program's tree`);
  const fora = m.nos.filter((n) => !dentro(n, m.desenho) || !dentro(n, m.janela));
  assert.deepEqual(fora.map((n) => `${n.valor} at ${mostra(n)}`), [],
    `${rotulo}: every node in the drawing's box ${mostra(m.desenho)} and on screen`);
}

function confere_na_tela(m, nomes, rotulo) {
  for (const nome of nomes) assert.ok(dentro(m[nome], m.janela), `${rotulo}: ${nome} ${mostra(m[nome])} on screen`);
}

async function abre_em(contexto, endereco) {
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
  await pagina.goto(endereco);
  return { pagina, erros };
}

async function apresenta(pagina, opcoes) {
  await botao(pagina, 'Apresentar').click();
  await pagina.locator('main#principal[data-apresentando]').waitFor({ state: 'attached' });
  await espera_quieto(pagina, opcoes);
}

for (const [nome, viewport, deviceScaleFactor] of telas) {
  describe(nome, () => {
    test('a captioned step: caption, tree, Próximo and the counter on screen, then in Apresentar', async () => {
      const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
      contexto.setDefaultTimeout(espera_longa);
      try {
        const { pagina, erros } = await abre_em(contexto, link_aula(aula, passo_aula));
        await pagina.waitForFunction((t) => document.getElementById('legenda-aula')?.textContent === t,
          legenda_aula, { timeout: espera_longa });
        await pagina.locator('main#principal[data-estado="pausa"]').waitFor({ state: 'attached' });
        await espera_quieto(pagina);
        // The tree after the step's five inserts.
        const comandos = aula.split('\n').filter((l) => !l.startsWith('#'));
        const esperados = valores_nativos(`${comandos.slice(0, passo_aula).join('\n')}\nm\n`);

        let m = await medidas(pagina);
        assert.equal(await pagina.evaluate(() => scrollY), 0, 'the page is not scrolled');
        confere_na_tela(m, ['legenda', 'desenho', 'proximo', 'contador'], 'the page');
        confere_nos(m, esperados, 'the page');

        await apresenta(pagina);
        m = await medidas(pagina);
        confere_na_tela(m, ['legenda', 'desenho', 'proximo', 'anterior', 'contador'], 'Apresentar');
        confere_nos(m, esperados, 'Apresentar');
        assert.equal(m.texto_legenda, legenda_aula, 'the caption, whole');
        assert.equal(m.entrada, null, 'Entrada is not shown');
        assert.equal(m.roteiro, null, 'Roteiro is not shown');

        // The step bar still steps.
        await botao(pagina, 'Próximo').click();
        await pagina.waitForFunction((t) => document.getElementById('legenda-aula')?.textContent !== t,
          legenda_aula, { timeout: espera_longa });

        await pagina.keyboard.press('Escape');
        await pagina.locator('main#principal:not([data-apresentando])').waitFor({ state: 'attached' });
        assert.equal(await botao(pagina, 'Apresentar').getAttribute('aria-pressed'), 'false');
        assert.ok(await pagina.locator('#roteiro').isVisible(), 'the page is back');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });

    test('a perfect tree of 31 nodes is drawn whole, on the page and in Apresentar', async () => {
      const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
      contexto.setDefaultTimeout(espera_longa);
      try {
        const { pagina, erros } = await abre_em(contexto, link_aula(perfeita, 'fim'));
        await pagina.locator('main#principal[data-estado="encerrada"]').waitFor({ state: 'attached' });
        await pagina.waitForFunction(() => document.querySelectorAll('svg.arvore g.no[data-valor]').length === 31,
          null, { timeout: espera_longa });
        await espera_quieto(pagina);
        const esperados = valores_nativos(perfeita);
        assert.equal(esperados.length, 31);
        confere_nos(await medidas(pagina), esperados, 'the page');
        await apresenta(pagina);
        const m = await medidas(pagina);
        confere_nos(m, esperados, 'Apresentar');
        confere_na_tela(m, ['proximo'], 'Apresentar');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  });
}

// A double rotation half-way, in step mode: the first of its two single
// rotations done, the tree is drawn as it stands then, deeper than before
// or after; it is drawn whole on the page and in Apresentar.
for (const [nome, viewport, deviceScaleFactor] of telas.filter(([n]) => n.startsWith('1024'))) {
  test(`${nome}: a double rotation's half-way picture is drawn whole, on the page and in Apresentar`, async () => {
    const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
    contexto.setDefaultTimeout(espera_longa);
    try {
      const { pagina, erros } = await abre_em(contexto, link_aula(aula, passo_aula));
      await pagina.locator('main#principal[data-estado="pausa"]').waitFor({ state: 'attached' });
      const chave = pagina.getByRole('switch', { name: 'Passo a passo' });
      await chave.click();
      assert.equal(await chave.getAttribute('aria-checked'), 'true');
      // `i 25`, held step by step (Próximo moves one step in step mode)
      // until the first rotation of the two is shown.
      await botao(pagina, 'Próximo').click();
      const linha = pagina.locator('#passo-atual');
      const vistas = [];
      for (let n = 0; n < 20 && !/parte 1 de 2/.test(vistas.at(-1) ?? ''); n++) {
        const antes = await linha.textContent();
        vistas.push(antes);
        if (/parte 1 de 2/.test(antes)) break;
        await botao(pagina, 'Próximo').click();
        await pagina.waitForFunction((t) => document.getElementById('passo-atual').textContent !== t, antes,
          { timeout: espera_longa }).catch(() => {});
      }
      assert.match(await linha.textContent(), /parte 1 de 2/, `the steps shown: ${vistas.join(' | ')}`);
      await espera_quieto(pagina, { retido: true });
      // The half-way tree, as the first rotation (left, at 20) leaves it.
      const esperados = [10, 20, 25, 30, 50, 70];
      confere_nos(await medidas(pagina), esperados, 'the page');
      await apresenta(pagina, { retido: true });
      assert.match(await pagina.locator('#passo-atual').textContent(), /parte 1 de 2/, 'still half-way');
      confere_nos(await medidas(pagina), esperados, 'Apresentar');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
}

// The Algoritmo panel in Apresentar, shown by A: beside it the caption,
// every node of the tree, the step bar and the counter still fit, the panel
// is on screen, and the lit line is in the panel's visible box, scrolled
// there within the panel: the page itself never scrolls.  Three steps, with
// lines at the list's end, its start and its middle, so that the panel
// scrolls down and back up.
const passos_com_linha = [
  // position, the line it lights, the values on screen then
  ['7.20', 'vis_postorder', [10, 20, 25, 30, 50, 70]],
  ['6.0', 'ins_esq', [10, 20, 30, 50, 70]],
  ['6.8', 'red_2', [10, 20, 25, 30, 50, 70]],
];
const link_passo = (posicao, resto = '') => {
  const [k, j] = posicao.split('.');
  return `${link_aula(aula, k)}&etapa=${j}&passo_a_passo=1&velocidade=4${resto}`;
};

function medidas_algoritmo(pagina) {
  return pagina.evaluate(() => {
    const p = document.getElementById('algoritmo');
    const r = p.getBoundingClientRect();
    const visivel = !p.hidden && r.width > 0 && r.height > 0;
    const acesa = p.querySelector('[aria-current="step"]')?.getBoundingClientRect();
    const legenda = document.getElementById('legenda-aula');
    return {
      painel: visivel ? { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom } : null,
      // What of the panel shows, inside its border and above its scroll bar.
      vista: { x0: r.left + p.clientLeft, y0: r.top + p.clientTop, x1: r.left + p.clientLeft + p.clientWidth,
        y1: r.top + p.clientTop + p.clientHeight },
      acesa: acesa ? { x0: acesa.left, y0: acesa.top, x1: acesa.right, y1: acesa.bottom } : null,
      linha: p.dataset.linha,
      rolagem: [scrollX, scrollY, document.scrollingElement.scrollTop, document.getElementById('principal').scrollTop],
      legenda_cortada: legenda.scrollHeight > legenda.clientHeight + 1,
    };
  });
}

async function em_pausa_em(pagina, posicao) {
  await pagina.waitForFunction((c) => {
    const p = document.getElementById('principal');
    return p.dataset.cursor === c && p.dataset.estado === 'pausa';
  }, posicao, { timeout: espera_longa });
}

for (const [nome, viewport, deviceScaleFactor] of telas) {
  test(`${nome}: in Apresentar, A shows the algorithm beside a drawing, caption and step bar that still fit`, async () => {
    const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
    contexto.setDefaultTimeout(espera_longa);
    try {
      const [primeiro] = passos_com_linha;
      const { pagina, erros } = await abre_em(contexto, link_passo(primeiro[0]));
      await em_pausa_em(pagina, primeiro[0]);
      await apresenta(pagina, { retido: true });
      assert.equal((await medidas_algoritmo(pagina)).painel, null, 'hidden until asked for');
      await pagina.keyboard.press('a');
      await pagina.locator('main#principal[data-algoritmo]').waitFor({ state: 'attached' });
      for (const [posicao, linha, esperados] of passos_com_linha) {
        if (posicao !== primeiro[0]) {
          await pagina.goto(link_passo(posicao, '&algoritmo=1'));
          await em_pausa_em(pagina, posicao);
        }
        await espera_quieto(pagina, { retido: true });
        const rotulo = `Apresentar with the algorithm, at ${posicao}`;
        assert.ok(await pagina.locator('main#principal[data-apresentando]').count(), `${rotulo}: still presenting`);
        const m = await medidas(pagina);
        confere_na_tela(m, ['legenda', 'desenho', 'proximo', 'anterior', 'contador'], rotulo);
        confere_nos(m, esperados, rotulo);
        const a = await medidas_algoritmo(pagina);
        assert.equal(a.linha, linha, `${rotulo}: the line lit`);
        assert.ok(dentro(a.painel, m.janela), `${rotulo}: the panel ${mostra(a.painel)} on screen`);
        assert.ok(m.desenho.x1 <= a.painel.x0 + 0.5 || m.desenho.y1 <= a.painel.y0 + 0.5,
          `${rotulo}: the drawing ${mostra(m.desenho)} clear of the panel ${mostra(a.painel)}`);
        assert.ok(dentro(a.acesa, a.vista), `${rotulo}: the lit line ${mostra(a.acesa)} in the panel's view ${mostra(a.vista)}`);
        assert.deepEqual(a.rolagem, [0, 0, 0, 0], `${rotulo}: the page is not scrolled`);
        assert.equal(a.legenda_cortada, false, `${rotulo}: the caption whole`);
      }
      // A again hides it, and the drawing takes the room back.
      const estreito = (await medidas(pagina)).desenho;
      await pagina.keyboard.press('A');
      await pagina.locator('main#principal:not([data-algoritmo])').waitFor({ state: 'attached' });
      await espera_quieto(pagina, { retido: true });
      assert.equal((await medidas_algoritmo(pagina)).painel, null, 'hidden again');
      assert.ok((await medidas(pagina)).desenho.x1 > estreito.x1, 'the drawing widens');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
}

// Praticar on a projector: the statement and the question stay on screen,
// larger than on the page, beside every node of the exercise's tree.
for (const [nome, viewport, deviceScaleFactor] of telas) {
  test(`${nome}: Praticar in Apresentar shows the statement and the question in large type`, async () => {
    const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
    contexto.setDefaultTimeout(espera_longa);
    try {
      const { pagina, erros } = await abre_em(contexto, `${endereco_base}#praticar=direita:7`);
      await pagina.locator('#pergunta:not([hidden])').waitFor();
      await espera_quieto(pagina);
      const tamanho = () => pagina.evaluate(() => parseFloat(getComputedStyle(document.getElementById('texto-pergunta')).fontSize));
      const na_pagina = await tamanho();
      await apresenta(pagina);
      const m = await pagina.evaluate(() => Object.fromEntries(['enunciado-exercicio', 'pergunta'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [id, r.width > 0 && r.height > 0 ? { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom } : null];
      })));
      const janela = { x0: 0, y0: 0, x1: viewport.width, y1: viewport.height };
      for (const [id, caixa] of Object.entries(m)) assert.ok(dentro(caixa, janela), `${id} ${mostra(caixa)} on screen`);
      assert.ok((await tamanho()) > na_pagina, `the question's type grows from ${na_pagina}px`);
      const arvore = await medidas(pagina);
      assert.ok(arvore.nos.length > 0, 'the exercise\'s tree is drawn');
      assert.deepEqual(arvore.nos.filter((n) => !dentro(n, arvore.desenho) || !dentro(n, janela)).map((n) => n.valor), [],
        'every node on screen');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
}

// The mode, entered where the browser refuses the full screen, fills the
// window instead, and Esc still leaves it.
test('without the Fullscreen API, Apresentar fills the window', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 1024, height: 768 } }, {
    antes_de_abrir: (c) => c.addInitScript(() => {
      Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('no full screen here'));
    }),
  });
  try {
    await apresenta(pagina);
    const caixa = await pagina.locator('main#principal').boundingBox();
    assert.deepEqual([caixa.x, caixa.y, caixa.width, caixa.height], [0, 0, 1024, 768], 'the mode fills the window');
    assert.equal(await pagina.evaluate(() => document.fullscreenElement), null);
    await pagina.keyboard.press('Escape');
    await pagina.locator('main#principal:not([data-apresentando])').waitFor({ state: 'attached' });
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});
