// Legibility: a node's factor label and its mark sign ("!") sit outside its
// circle, so they must stand clear of the neighbouring nodes: never over
// another node's label or sign, nor into another node's circle.  Siblings
// stand closest, so the cases put factors of ±1 and marks on siblings.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, confere_sem_erros, monta_arvore, pagina_do_grupo, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const casos = [
  ['the complete tree of seven, every fb 0', ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6']],
  // 30 (fb -1) has 20 (fb -1) and 40 as children.
  ['factors of -1 beside a sibling', ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 80', 'i 10']],
  // The removals leave 30 and 70, siblings, both marked.
  ['marked siblings', ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 80', 'i 10', 'd 80', 'd 40']],
];

// In the drawing's own units: each node's circle, and the boxes of its
// label and of its sign when shown.
const le_pecas = (pagina) =>
  arvore_da(pagina).evaluate((svg) =>
    [...svg.querySelectorAll('g[data-valor]')].map((g) => {
      const t = g.transform.baseVal.consolidate()?.matrix ?? { e: 0, f: 0 };
      const caixa = (el) => {
        if (!el || getComputedStyle(el).display === 'none' || el.textContent === '') return null;
        const b = el.getBBox();
        return { x0: t.e + b.x, y0: t.f + b.y, x1: t.e + b.x + b.width, y1: t.f + b.y + b.height };
      };
      const corpo = g.querySelector('circle.corpo');
      return {
        valor: g.dataset.valor,
        circulo: { x: t.e, y: t.f, r: corpo.r.baseVal.value },
        textos: { 'factor label': caixa(g.querySelector('text.fb')), 'mark sign': caixa(g.querySelector('text.exclamacao')) },
      };
    }));

const cruzam = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
// How far a box reaches into a circle.
function entra(caixa, c) {
  const px = Math.max(caixa.x0, Math.min(c.x, caixa.x1));
  const py = Math.max(caixa.y0, Math.min(c.y, caixa.y1));
  return c.r - Math.hypot(px - c.x, py - c.y);
}

describe('labels and marks stand clear of the other nodes', () => {
  for (const [nome, linhas] of casos) {
    describe(nome, () => {
      const aberta = pagina_do_grupo(navegador, { viewport: { width: 1280, height: 800 } });
      before(() => monta_arvore(aberta.pagina, linhas));

      test('no label or sign over another node\'s label, sign or circle', async () => {
        const { pagina, erros } = aberta;
        const pecas = await le_pecas(pagina);
        const choques = [];
        for (const a of pecas) {
          for (const [nome_a, caixa_a] of Object.entries(a.textos)) {
            if (!caixa_a) continue;
            for (const b of pecas) {
              if (a === b) continue;
              for (const [nome_b, caixa_b] of Object.entries(b.textos)) {
                if (caixa_b && cruzam(caixa_a, caixa_b)) choques.push(`${nome_a} of ${a.valor} over ${nome_b} of ${b.valor}`);
              }
              // A text box holds some room above and below its glyphs: a
              // unit of slack before it counts as inside a circle.
              const fundo = entra(caixa_a, b.circulo);
              if (fundo > 1) choques.push(`${nome_a} of ${a.valor} ${fundo.toFixed(1)} units into the circle of ${b.valor}`);
            }
          }
        }
        assert.deepEqual(choques, []);
        confere_sem_erros(erros);
      });
    });
  }
});
