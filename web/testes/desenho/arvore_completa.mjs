// Seven values typed one per line whose insertions and rotations end in the
// complete tree of three levels: the drawing must show that very tree, every
// parent centred over its two children, the root on top, all in view, and
// its text alternative must read it out in pre-order.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, arvore_desenhada, arvore_do_nucleo, confere_sem_erros, le_desenho, monta_arvore, pagina_do_grupo,
  percurso_desenhado, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const valores = [4, 5, 7, 2, 1, 3, 6];
const linhas = valores.map((v) => `i ${v}`);

// The same tree on a wide screen and on a phone, where the drawing sits
// under the console.
const telas = [
  ['desktop', { viewport: { width: 1280, height: 800 } }],
  ['phone', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }],
];

for (const [nome_tela, opcoes] of telas) {
  describe(`4 5 7 2 1 3 6 typed one per line, ${nome_tela}`, () => {
    const aberta = pagina_do_grupo(navegador, opcoes);
    before(() => monta_arvore(aberta.pagina, linhas));

    test('the drawing is the core\'s tree: complete, every fb 0, no mark, nothing lit', async () => {
      const { pagina, erros } = aberta;
      const desenho = await le_desenho(pagina);
      const arvore = arvore_desenhada(desenho);
      const nucleo = arvore_do_nucleo(linhas.map((l) => `${l}\n`).join(''));
      assert.deepEqual(percurso_desenhado(arvore), nucleo.linhas, 'same values, factors and children as the core');

      assert.deepEqual(desenho.nos.map((n) => n.valor).sort((a, b) => a - b), [1, 2, 3, 4, 5, 6, 7]);
      for (const n of desenho.nos) {
        assert.equal(n.fb, 0, `fb of ${n.valor}`);
        assert.equal(n.marcado, false, `${n.valor} is not marked`);
        assert.equal(n.destaque, false, `${n.valor} is not lit once the command is over`);
      }

      // Complete: every node has two children or none, the leaves share one
      // level, each parent stands centred over its children one level up,
      // and the levels are evenly spaced.
      const raiz = arvore.por_valor.get(arvore.raiz);
      assert.equal(raiz.valor, 4, 'the root is 4');
      const nos = [...arvore.por_valor.values()];
      const folhas = nos.filter((n) => n.esq === null && n.dir === null);
      assert.equal(folhas.length, 4);
      assert.equal(new Set(folhas.map((n) => n.y)).size, 1, 'all leaves on one level');
      const passos_y = new Set();
      for (const n of nos.filter((m) => m.esq !== null || m.dir !== null)) {
        assert.ok(n.esq !== null && n.dir !== null, `${n.valor} has two children`);
        const esq = arvore.por_valor.get(n.esq);
        const dir = arvore.por_valor.get(n.dir);
        assert.ok(Math.abs(n.x - (esq.x + dir.x) / 2) < 0.01, `${n.valor} is centred over ${esq.valor} and ${dir.valor}`);
        assert.equal(esq.y, dir.y, `${esq.valor} and ${dir.valor} on one level`);
        passos_y.add(Math.round((esq.y - n.y) * 100));
      }
      assert.equal(passos_y.size, 1, 'levels evenly spaced');
      confere_sem_erros(erros);
    });

    test('every node lies inside the drawing area, and none overlaps another', async () => {
      const { pagina } = aberta;
      const area = await arvore_da(pagina).boundingBox();
      const caixas = await arvore_da(pagina).locator('g[data-valor] circle.corpo').evaluateAll((cs) =>
        cs.map((c) => {
          const r = c.getBoundingClientRect();
          return { valor: c.parentNode.dataset.valor, x: r.x, y: r.y, w: r.width, h: r.height };
        }));
      assert.equal(caixas.length, valores.length);
      for (const c of caixas) {
        assert.ok(c.w > 8, `${c.valor} is drawn large enough to read (${c.w}px)`);
        assert.ok(c.x >= area.x - 0.5 && c.x + c.w <= area.x + area.width + 0.5 &&
          c.y >= area.y - 0.5 && c.y + c.h <= area.y + area.height + 0.5, `${c.valor} is in view`);
      }
      for (const a of caixas) {
        for (const b of caixas) {
          if (a === b) continue;
          const separados = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
          assert.ok(separados, `${a.valor} and ${b.valor} do not overlap`);
        }
      }
    });

    test('the text alternative reads the tree in pre-order 4 2 1 3 6 5 7, each with fb 0', async () => {
      const { pagina } = aberta;
      const id = await arvore_da(pagina).getAttribute('aria-describedby');
      assert.ok(id, 'the drawing points to its description');
      const texto = await pagina.locator(`[id="${id}"]`).textContent();
      const preordem = texto.slice(texto.indexOf('Pré-ordem'));
      const itens = [...preordem.matchAll(/(-?\d+) \(fb ([+\u2212-]?\d+)\)/g)].map((m) => [Number(m[1]), m[2]]);
      assert.deepEqual(itens.map(([v]) => v), [4, 2, 1, 3, 6, 5, 7], texto);
      assert.ok(itens.every(([, fb]) => fb === '0'), texto);
      assert.match(texto, /7 nós/, 'it gives the number of nodes');
      assert.match(texto, /altura 3/, 'and the height');
      assert.doesNotMatch(texto, /marcad/i, 'no node is said to be marked');
    });
  });
}
