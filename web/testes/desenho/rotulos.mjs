// Legibility: a node's factor label (for a marked node, its stored and its
// real factor) and its mark sign ("!") sit outside its circle, so they must
// stand clear of everything else drawn: never over another node's label or
// sign, nor into another node's circle, nor across an edge, the edge from
// the node's own parent above all.  Siblings and cousins stand closest, so
// the cases put factors of ±1 and marks on them; a seeded random lesson
// makes a larger tree with marks everywhere.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, arvore_do_nucleo, comandos_aleatorios, confere_sem_erros, desatualizados, espera_desenho_parado,
  executa_roteiro, pagina_do_grupo, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// name, lines, whether the tree they leave has marks
const casos = [
  ['the complete tree of seven, every fb 0', ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6'], false],
  // 30 (fb -1) has 20 (fb -1) and 40 as children.
  ['factors of -1 beside a sibling', ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 80', 'i 10'], false],
  // The removals leave 30 and 70, siblings, both marked.
  ['marked siblings', ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 80', 'i 10', 'd 80', 'd 40'], true],
  ['a random lesson of 400 commands over 90 values', comandos_aleatorios(41, 400, 90), true],
];

// In the drawing's own units: each node's circle, the boxes of its label
// and of its sign when shown, and its parent's value; and every edge.
const le_pecas = (pagina) =>
  arvore_da(pagina).evaluate((svg) => {
    const lugar = (g) => g.transform.baseVal.consolidate()?.matrix ?? { e: 0, f: 0 };
    const nos = [...svg.querySelectorAll('g[data-valor]')].map((g) => {
      const t = lugar(g);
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
    });
    const arestas = [...svg.querySelectorAll('line')].map((l) => ({
      x1: l.x1.baseVal.value, y1: l.y1.baseVal.value, x2: l.x2.baseVal.value, y2: l.y2.baseVal.value,
    }));
    // Each edge named by the values at its ends, the upper one first.
    const em = (x, y) => nos.find((n) => Math.abs(n.circulo.x - x) < 0.01 && Math.abs(n.circulo.y - y) < 0.01)?.valor;
    for (const a of arestas) {
      a.pai = em(a.x1, a.y1);
      a.filho = em(a.x2, a.y2);
    }
    return { nos, arestas };
  });

const cruzam = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
// How far a box reaches into a circle.
function entra(caixa, c) {
  const px = Math.max(caixa.x0, Math.min(c.x, caixa.x1));
  const py = Math.max(caixa.y0, Math.min(c.y, caixa.y1));
  return c.r - Math.hypot(px - c.x, py - c.y);
}
// Whether the segment crosses the box: clipped to the box's slab on each
// axis in turn (Liang–Barsky), something of it must be left.
function corta(caixa, a) {
  let t0 = 0;
  let t1 = 1;
  const dx = a.x2 - a.x1;
  const dy = a.y2 - a.y1;
  for (const [p, q] of [[-dx, a.x1 - caixa.x0], [dx, caixa.x1 - a.x1], [-dy, a.y1 - caixa.y0], [dy, caixa.y1 - a.y1]]) {
    if (p === 0) {
      if (q < 0) return false;
      continue;
    }
    const r = q / p;
    if (p < 0) t0 = Math.max(t0, r);
    else t1 = Math.min(t1, r);
    if (t0 > t1) return false;
  }
  return true;
}

describe('labels and marks stand clear of the other nodes and of the edges', () => {
  for (const [nome, linhas, com_marcas] of casos) {
    describe(nome, () => {
      const aberta = pagina_do_grupo(navegador, { viewport: { width: 1280, height: 800 } });
      const entrada = linhas.join('\n') + '\n';
      const nucleo = arvore_do_nucleo(entrada);
      let pecas;
      before(async () => {
        await executa_roteiro(aberta.pagina, entrada);
        await espera_desenho_parado(aberta.pagina, nucleo.linhas.length);
        pecas = await le_pecas(aberta.pagina);
      });

      test('no label or sign over another node\'s label, sign or circle', () => {
        const choques = [];
        for (const a of pecas.nos) {
          for (const [nome_a, caixa_a] of Object.entries(a.textos)) {
            if (!caixa_a) continue;
            for (const b of pecas.nos) {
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
      });

      test('no label or sign across an edge, the edge from its parent included', async () => {
        const { erros } = aberta;
        const choques = [];
        for (const a of pecas.nos) {
          for (const [nome_a, caixa] of Object.entries(a.textos)) {
            if (!caixa) continue;
            for (const aresta of pecas.arestas) {
              if (!corta(caixa, aresta)) continue;
              const qual = aresta.filho === a.valor ? 'the edge from its parent' : `the edge ${aresta.pai}-${aresta.filho}`;
              choques.push(`${nome_a} of ${a.valor} across ${qual}`);
            }
          }
        }
        assert.deepEqual(choques, []);
        confere_sem_erros(erros);
      });

      test('the case is what it says: marks, whose labels are the widest, or none', () => {
        assert.equal(desatualizados(nucleo).length > 0, com_marcas);
      });
    });
  }
});
