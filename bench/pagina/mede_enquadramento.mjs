// Counts, at every position of a lesson that builds a tree from 1 to 31 in
// step mode, whether the picture on screen is fitted to its box: how many
// positions have some node outside the drawing's visible box, how many
// leave the narrated node (the one lit) outside, how large a node is in
// device pixels, how often the drawing's box moves from one position to the
// next (a caption growing or shrinking), and whether the caption is
// clipped.  On the screens a projector shows (1024×768 at 100%, 125% and
// 150%, a zoom being a smaller viewport at a larger device scale), on the
// page and in "Apresentar", and on a phone 390 px wide.  Figures only: it
// never passes or fails.
//
//   node bench/pagina/mede_enquadramento.mjs [page folder] [--telas a,b]
//
// The page folder defaults to build/pagina.  A second folder (an older
// build) is measured the same way.

import { deflateRawSync } from 'node:zlib';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { abre_navegador, botao } from '../../web/testes/comum.mjs';

const argumentos = process.argv.slice(2);
const i_telas = argumentos.indexOf('--telas');
const escolhidas = i_telas < 0 ? null : argumentos.splice(i_telas, 2)[1].split(',');
const pasta = resolve(argumentos[0] ?? 'build/pagina');
const espera = 10 * 60 * 1000;

// Captions on the way, as a lesson gives them, so that a caption appears,
// changes and grows: of one line, of two, and one longer than three lines
// at every size here (before 24).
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

export const telas = [
  ['apresentar-1024x768-100', { width: 1024, height: 768 }, 1, true],
  ['apresentar-1024x768-125', { width: 819, height: 614 }, 1.25, true],
  ['apresentar-1024x768-150', { width: 683, height: 512 }, 1.5, true],
  ['pagina-1024x768', { width: 1024, height: 768 }, 1, false],
  ['pagina-1920x1080-150', { width: 1280, height: 720 }, 1.5, false],
  // The phone's page scrolls: there the box is the drawing's own.
  ['pagina-390', { width: 390, height: 844 }, 3, false, true],
];

// Waits until the drawing has not moved for a dozen frames.
async function espera_quieto(pagina) {
  await pagina.evaluate(() => { window.__quieto = { assinatura: null, quadros: 0 }; });
  await pagina.waitForFunction(() => {
    const svg = document.querySelector('svg.arvore');
    const camada = svg?.querySelector('g.camada');
    if (!svg || !camada) return false;
    const r = svg.getBoundingClientRect();
    const assinatura = [camada.getAttribute('transform'), r.width, r.height, r.top,
      ...[...svg.querySelectorAll('g.no[data-valor]')].map((g) => g.getAttribute('transform'))].join('|');
    const q = window.__quieto;
    q.quadros = assinatura === q.assinatura ? q.quadros + 1 : 0;
    q.assinatura = assinatura;
    return q.quadros >= 12;
  }, null, { timeout: espera, polling: 'raf' });
}

// What is where at the position on screen, in CSS pixels.
const mede = (pagina, rola) => pagina.evaluate((rola) => {
  const svg = document.querySelector('svg.arvore');
  const r = svg.getBoundingClientRect();
  // The drawing's visible box: its own, inside the window.
  const caixa = rola ? { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom }
    : { x0: Math.max(0, r.left), y0: Math.max(0, r.top), x1: Math.min(innerWidth, r.right),
      y1: Math.min(innerHeight, r.bottom) };
  const nos = [...svg.querySelectorAll('g.no[data-valor]')].map((g) => {
    const c = g.querySelector('circle.corpo').getBoundingClientRect();
    return { valor: g.dataset.valor, lit: g.hasAttribute('data-destaque'), x0: c.left, y0: c.top, x1: c.right,
      y1: c.bottom, w: c.width };
  });
  const fora = nos.filter((n) => n.x0 < caixa.x0 - 0.5 || n.x1 > caixa.x1 + 0.5 || n.y0 < caixa.y0 - 0.5 ||
    n.y1 > caixa.y1 + 0.5);
  const legenda = document.getElementById('legenda-aula');
  // Clipped: taller than its box, or reaching over the drawing or out of
  // the window.
  const l = legenda.getBoundingClientRect();
  const cortada = !legenda.hidden && (legenda.scrollHeight > legenda.clientHeight + 1 || l.bottom > r.top + 0.5 ||
    (!rola && (l.top < -0.5 || l.bottom > innerHeight + 0.5)));
  return {
    cursor: document.getElementById('principal').dataset.cursor,
    estado: document.getElementById('principal').dataset.estado,
    fora: fora.map((n) => n.valor),
    lit_fora: fora.some((n) => n.lit),
    diametro: nos.length > 0 ? Math.max(...nos.map((n) => n.w)) : 0,
    topo: r.top,
    altura: r.height,
    legenda: legenda.hidden ? '' : legenda.textContent,
    cortada,
    fonte_legenda: parseFloat(getComputedStyle(legenda).fontSize),
    nos: nos.length,
  };
}, rola);

async function mede_tela(navegador, [nome, viewport, escala, apresentando, rola = false]) {
  const endereco = `${pathToFileURL(`${pasta}/index.html`).href}#aula=` +
    `${deflateRawSync(Buffer.from(aula)).toString('base64url')}&passo=0&passo_a_passo=1&velocidade=4`;
  const contexto = await navegador.newContext({ viewport, deviceScaleFactor: escala, reducedMotion: 'reduce' });
  contexto.setDefaultTimeout(espera);
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(String(e)));
  await pagina.goto(endereco);
  await pagina.waitForFunction(() => {
    const p = document.getElementById('principal');
    return p.dataset.licao !== undefined && p.dataset.cursor === '0.0' && p.dataset.estado === 'pausa';
  }, null, { timeout: espera, polling: 50 });
  if (apresentando) {
    await botao(pagina, 'Apresentar').click();
    await pagina.locator('main#principal[data-apresentando]').waitFor({ state: 'attached' });
    await pagina.evaluate(() => document.getElementById('proximo').focus());
  }
  const posicoes = [];
  for (;;) {
    await espera_quieto(pagina);
    const m = await mede(pagina, rola);
    posicoes.push(m);
    if (m.estado === 'encerrada') break;
    // Próximo, as a clicker's PageDown would press it.
    await pagina.evaluate(() => document.getElementById('proximo').click());
    await pagina.waitForFunction((c) => {
      const p = document.getElementById('principal');
      return p.dataset.cursor !== c && p.dataset.estado !== 'executando';
    }, m.cursor, { timeout: espera, polling: 20 });
  }
  await contexto.close();
  let movidas = 0;
  let mudancas = 0;
  let maior_movimento = 0;
  for (let i = 1; i < posicoes.length; i++) {
    if (posicoes[i].legenda === posicoes[i - 1].legenda) continue;
    mudancas++;
    const d = Math.max(Math.abs(posicoes[i].topo - posicoes[i - 1].topo),
      Math.abs(posicoes[i].altura - posicoes[i - 1].altura));
    if (d > 0.5) movidas++;
    maior_movimento = Math.max(maior_movimento, d);
  }
  const ultima = posicoes.at(-1);
  // A small tree's size against the caption's type: the first position
  // with six nodes.
  const pequena = posicoes.find((p) => p.nos === 6);
  return {
    nome,
    posicoes: posicoes.length,
    com_fora: posicoes.filter((p) => p.fora.length > 0).length,
    lit_fora: posicoes.filter((p) => p.lit_fora).length,
    cortadas: posicoes.filter((p) => p.cortada).length,
    legenda_move: `${movidas} of ${mudancas} (up to ${maior_movimento.toFixed(0)} px)`,
    diametro_final_px: +(ultima.diametro * escala).toFixed(1),
    legenda_px: +(ultima.fonte_legenda * escala).toFixed(1),
    pequena_px: +(pequena.diametro * escala).toFixed(1),
    razao_pequena: +(pequena.diametro / pequena.fonte_legenda).toFixed(2),
    razao_final: +(ultima.diametro / ultima.fonte_legenda).toFixed(2),
    erros: erros.length,
  };
}

const navegador = await abre_navegador();
try {
  console.log(`page: ${pasta}`);
  console.log('screen | positions | with a node outside | lit node outside | caption clipped | ' +
    'caption changes that move the drawing | node at the end (device px) | caption type (device px) | ' +
    'node with 6 nodes (device px) | node / caption type, 6 nodes | node / caption type, at the end | page errors');
  for (const tela of telas) {
    if (escolhidas && !escolhidas.includes(tela[0])) continue;
    const r = await mede_tela(navegador, tela);
    console.log([r.nome, r.posicoes, r.com_fora, r.lit_fora, r.cortadas, r.legenda_move, r.diametro_final_px,
      r.legenda_px, r.pequena_px, r.razao_pequena, r.razao_final, r.erros].join(' | '));
  }
} finally {
  await navegador.close();
}
