// Stepping faster than the slide.  A lesson of insertions and removals is
// stepped with "Passo a passo" at the slowest speed, each press of Próximo
// landing while the last step's fade is still going: a new step stops the
// running slide where it stands and goes on from there.  So no node and no
// edge ever grows fainter unless it is leaving the drawing: a node half
// faded in goes on towards full, it never starts again from nothing (which
// left the tree a set of ghosts for as long as the presses came quickly).
// Once the steps are over, the drawing is the core's tree.
//
// Every change of a node's or an edge's opacity is watched in the page, by a
// MutationObserver on their style, not sampled: a fade restarted and
// recovered between two looks is still seen.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_desenhada, arvore_do_nucleo, botao, confere_sem_erros, define_velocidade, espera_curta,
  espera_desenho_parado, le_desenho, liga_passo_a_passo, pagina_do_grupo, percurso_desenhado, roteiro_da,
  usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// Rotations of both kinds, removals (one of a leaf, one of a node with two
// children, whose value the left subtree's largest takes) and a leaf added
// under a factor the removal left stale.
const licao = ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 35', 'i 80', 'i 90', 'd 20', 'd 50', 'i 10', 'i 5']
  .map((l) => `${l}\n`).join('');

// In the page: the last opacity of each node and edge of the drawing, kept
// on the element itself, and each time one got less opaque.
const observa_opacidades = () => {
  const svg = document.querySelector('svg[aria-label="Árvore"]');
  const le = (estilo) => {
    const m = /opacity:\s*([\d.e-]+)/.exec(estilo ?? '');
    return m ? Number(m[1]) : null;
  };
  window.__desceram = [];
  const anota = (elemento, valor) => {
    if (valor === null) return;
    const antes = elemento.__opacidade;
    elemento.__opacidade = valor;
    if (antes !== undefined && valor < antes) window.__desceram.push({ elemento, de: antes, para: valor });
  };
  new MutationObserver((registros) => {
    // A record gives the style before its change; the style after is the
    // next record's old value, or the element's style now for its last one.
    const mudados = new Set();
    for (const r of registros) {
      if (r.type !== 'attributes' || !r.target.matches('g.no, line')) continue;
      if (r.target.__opacidade === undefined) anota(r.target, le(r.oldValue));
      else if (mudados.has(r.target)) anota(r.target, le(r.oldValue));
      mudados.add(r.target);
    }
    for (const e of mudados) anota(e, le(e.getAttribute('style')));
  }).observe(svg, { subtree: true, attributes: true, attributeFilter: ['style'], attributeOldValue: true });
};

describe('steps pressed faster than the slide', () => {
  const aberta = pagina_do_grupo(navegador);
  const nucleo = arvore_do_nucleo(licao);
  let no_meio = 0;   // presses that came while a fade was under way
  let desceram = [];

  before(async () => {
    const { pagina } = aberta;
    await define_velocidade(pagina, 0);
    await liga_passo_a_passo(pagina);
    await pagina.evaluate(observa_opacidades);
    await roteiro_da(pagina).fill(licao);
    const cursor = () => pagina.locator('main#principal').getAttribute('data-cursor');
    // At a step, or at the lesson's end once its engine is done.
    const espera_parada = () => pagina.waitForFunction(
      () => ['pausa', 'encerrada'].includes(document.querySelector('main#principal').dataset.estado) &&
        document.querySelector('main#principal').dataset.estado,
      null, { timeout: espera_curta }).then((h) => h.jsonValue());
    await botao(pagina, 'Próximo').click();
    // Each press comes as soon as the step it shows has a fade under way,
    // or, for a step where nothing fades, once it stands still.
    while ((await espera_parada()) === 'pausa') {
      const antes = await cursor();
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c, antes,
        { timeout: espera_curta });
      const desvanecendo = await pagina.waitForFunction(() => {
        const partes = [...document.querySelectorAll('svg[aria-label="Árvore"] g.no, svg[aria-label="Árvore"] line')];
        const opacidades = partes.map((e) => Number(e.style.opacity));
        if (opacidades.some((o) => o > 0 && o < 1)) return 'meio';
        return opacidades.every((o) => o === 1) ? 'parado' : false;
      }, null, { timeout: espera_curta, polling: 'raf' });
      if ((await desvanecendo.jsonValue()) === 'meio') no_meio++;
    }
    await espera_desenho_parado(pagina, nucleo.linhas.length);
    // Only what is still drawn: a node or an edge that left faded out.
    desceram = await pagina.evaluate(() => window.__desceram
      .filter(({ elemento }) => elemento.isConnected)
      .map(({ elemento: e, de, para }) =>
        `${e.dataset.valor ?? `edge to ${e.getAttribute('x2')},${e.getAttribute('y2')}`}: ${de.toPrecision(2)} to ${para.toPrecision(2)}`));
  });

  test('the case means something: presses came in the middle of fades', () => {
    assert.ok(no_meio > 0, 'some press came while a node or an edge was fading');
  });

  test('no node or edge still drawn ever grew fainter: a fade-in goes on from where it stood', () => {
    assert.deepEqual(desceram.slice(0, 20), []);
  });

  test('once the steps are over, the drawing is the core\'s tree', async () => {
    const desenho = await le_desenho(aberta.pagina);
    assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas);
  });

  test('no page error', () => confere_sem_erros(aberta.erros));
});
