// The tree in view at every step.  A lesson builds a tree from 1 to 31 in
// step mode, with captions short and long on the way; at every position,
// on a projector's screens (1024×768 at 100%, 125% and 150%, a zoom being a
// smaller viewport at a larger device scale) in "Apresentar" and on the
// page, on the page at 1920×1080 at 150%, and on a phone 390 px wide:
// - every node is inside the drawing's visible box, the narrated (lit)
//   node included;
// - the drawing's box never moves nor changes size from one position to
//   the next, whatever the caption says;
// - the caption is whole: it fits its box, and its box stands clear of the
//   drawing and inside the window.
// And in Apresentar the tree keeps its size beside the caption's type at
// every zoom.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { botao, caminhos, confere_sem_erros, espera_longa, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();

// Captions of one line, of two, and one far longer than the box's three
// lines at every size here.
const longa = 'O 24 entra pela direita e desce até o fim da árvore, abaixo do último nível: a subida confere ' +
  'cada fator de balanceamento no caminho de volta, do pai do novo nó até a raiz, e onde um fator fica fora ' +
  'de −1..+1 a rotação acontece ali mesmo, antes de a subida continuar; depois dela, nada acima muda, e a ' +
  'árvore volta a ter a altura que tinha antes da inserção.';
const aula = Array.from({ length: 31 }, (_, i) => {
  const v = i + 1;
  let legenda = '';
  if (v === 24) legenda = `# ${longa}\n`;
  else if (v % 4 === 0) legenda = `# O ${v} entra pela direita e desce até o fim: a subida confere cada fator.\n`;
  else if (v % 4 === 1) legenda = `# Insere ${v}.\n`;
  return `${legenda}i ${v}\n`;
}).join('');
const endereco = `${pathToFileURL(join(caminhos.pagina, 'index.html')).href}#aula=` +
  `${deflateRawSync(Buffer.from(aula)).toString('base64url')}&passo=0&passo_a_passo=1&velocidade=4`;

// name, viewport, device scale, whether in Apresentar, whether the page
// scrolls (the box is then the drawing's own, not its part in the window).
const telas = [
  ['Apresentar, 1024×768 at 100%', { width: 1024, height: 768 }, 1, true, false],
  ['Apresentar, 1024×768 at 125%', { width: 819, height: 614 }, 1.25, true, false],
  ['Apresentar, 1024×768 at 150%', { width: 683, height: 512 }, 1.5, true, false],
  ['the page, 1024×768', { width: 1024, height: 768 }, 1, false, false],
  ['the page, 1920×1080 at 150%', { width: 1280, height: 720 }, 1.5, false, false],
  ['the page, 390 px', { width: 390, height: 844 }, 3, false, true],
];

// Resolves once the drawing and the page's layout have stood still for a
// few frames: after a step, the tree refits to its box before the next
// paint, and a caption is set to its box in the same task.
async function espera_quieto(pagina) {
  await pagina.evaluate(() => { window.__quieto = { assinatura: null, quadros: 0 }; });
  await pagina.waitForFunction(() => {
    const svg = document.querySelector('svg.arvore');
    const r = svg.getBoundingClientRect();
    const assinatura = [svg.querySelector('g.camada').getAttribute('transform'), r.width, r.height, r.top,
      document.getElementById('legenda-aula').style.cssText,
      ...[...svg.querySelectorAll('g.no[data-valor]')].map((g) => g.getAttribute('transform'))].join('|');
    const q = window.__quieto;
    q.quadros = assinatura === q.assinatura ? q.quadros + 1 : 0;
    q.assinatura = assinatura;
    return q.quadros >= 3;
  }, null, { timeout: espera_longa, polling: 'raf' });
}

// What is where, in CSS px.
const mede = (pagina, rola) => pagina.evaluate((rola) => {
  const svg = document.querySelector('svg.arvore');
  const r = svg.getBoundingClientRect();
  const caixa = rola ? { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom }
    : { x0: Math.max(0, r.left), y0: Math.max(0, r.top), x1: Math.min(innerWidth, r.right), y1: Math.min(innerHeight, r.bottom) };
  const fora = [...svg.querySelectorAll('g.no[data-valor]')].filter((g) => {
    const c = g.querySelector('circle.corpo').getBoundingClientRect();
    return c.left < caixa.x0 - 0.5 || c.right > caixa.x1 + 0.5 || c.top < caixa.y0 - 0.5 || c.bottom > caixa.y1 + 0.5;
  }).map((g) => `${g.dataset.valor}${g.hasAttribute('data-destaque') ? ' (lit)' : ''}`);
  const legenda = document.getElementById('legenda-aula');
  const l = legenda.getBoundingClientRect();
  const no = svg.querySelector('g.no[data-valor] circle.corpo')?.getBoundingClientRect();
  const principal = document.getElementById('principal');
  return {
    cursor: principal.dataset.cursor,
    estado: principal.dataset.estado,
    nos: svg.querySelectorAll('g.no[data-valor]').length,
    fora,
    desenho: [r.left, r.top, r.width, r.height],
    legenda: legenda.hidden ? '' : legenda.textContent,
    legenda_inteira: legenda.hidden || (legenda.scrollHeight <= legenda.clientHeight + 1 && l.bottom <= r.top + 0.5 &&
      (rola || (l.top >= -0.5 && l.bottom <= innerHeight + 0.5))),
    // A node's width against the caption's type, the same at every zoom.
    razao: no ? no.width / parseFloat(getComputedStyle(principal).fontSize) : null,
  };
}, rola);

// Steps the lesson from its start to its end with Próximo, measuring at
// every position.
async function percorre(pagina, rola) {
  const posicoes = [];
  for (;;) {
    await espera_quieto(pagina);
    const m = await mede(pagina, rola);
    posicoes.push(m);
    if (m.estado === 'encerrada') return posicoes;
    await pagina.evaluate(() => document.getElementById('proximo').click());
    await pagina.waitForFunction((c) => {
      const p = document.getElementById('principal');
      return p.dataset.cursor !== c && p.dataset.estado !== 'executando';
    }, m.cursor, { timeout: espera_longa, polling: 20 });
  }
}

const razoes = new Map(); // Apresentar's screens: the node's width in caption types

for (const [nome, viewport, deviceScaleFactor, apresentando, rola] of telas) {
  test(`${nome}: every position of building 1 to 31 is in view, under a whole caption that never moves it`, async () => {
    const contexto = await navegador().newContext({ viewport, deviceScaleFactor, reducedMotion: 'reduce' });
    contexto.setDefaultTimeout(espera_longa);
    try {
      const pagina = await contexto.newPage();
      const erros = [];
      pagina.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
      await pagina.goto(endereco);
      await pagina.waitForFunction(() => {
        const p = document.getElementById('principal');
        return p.dataset.licao !== undefined && p.dataset.cursor === '0.0' && p.dataset.estado === 'pausa';
      }, null, { timeout: espera_longa, polling: 50 });
      if (apresentando) {
        await botao(pagina, 'Apresentar').click();
        await pagina.locator('main#principal[data-apresentando]').waitFor({ state: 'attached' });
      }
      const posicoes = await percorre(pagina, rola);
      assert.equal(posicoes.at(-1).nos, 31, 'the lesson ends with 31 nodes');
      assert.ok(posicoes.some((p) => p.legenda.startsWith('O 24 ')), 'the long caption was shown');
      const com_fora = posicoes.filter((p) => p.fora.length > 0);
      assert.deepEqual(com_fora.map((p) => `${p.cursor}: ${p.fora.join(', ')}`), [],
        `nodes outside the drawing at ${com_fora.length} of ${posicoes.length} positions`);
      // Within half a pixel: the layout rounds a zoomed line's height.
      const movidas = posicoes.filter((p) => p.desenho.some((v, i) => Math.abs(v - posicoes[0].desenho[i]) > 0.5));
      assert.deepEqual(movidas.map((p) => `${p.cursor}: ${p.desenho.map((v) => v.toFixed(1)).join(' ')}`), [],
        `the drawing's box stays at ${posicoes[0].desenho.map((v) => v.toFixed(1)).join(' ')}`);
      const cortadas = posicoes.filter((p) => !p.legenda_inteira);
      assert.deepEqual(cortadas.map((p) => `${p.cursor}: ${p.legenda.slice(0, 30)}`), [], 'every caption whole');
      if (apresentando) razoes.set(nome, posicoes.find((p) => p.nos === 6).razao);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
}

test('in Apresentar, a zoom does not shrink the tree beside the caption', () => {
  const [base, ...ampliadas] = [...razoes.values()];
  assert.equal(razoes.size, 3, 'the three zooms were measured');
  for (const [nome, razao] of [...razoes].slice(1)) {
    assert.ok(razao >= 0.95 * base, `${nome}: a node ${razao.toFixed(2)} types across, at 100% ${base.toFixed(2)}`);
  }
  assert.equal(ampliadas.length, 2);
});
