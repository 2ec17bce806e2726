// How the tree sits in its box.  An empty tree says so, with an example to
// start from.  The drawing is fitted to the box, but never shrunk below a
// readable size: the factor labels stay at least 10 px high, however many
// nodes; a tree that does not fit then shows its root, and the learner pans
// to the rest, or walks to it with the arrow keys, the view following the
// focus.  A small tree stands in the middle of the box, not at its top.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, arvore_desenhada, arvore_do_nucleo, confere_sem_erros, digita_comando, entra_no_desenho,
  espera_desenho_parado, executa_roteiro, le_desenho, no_desenhado, pagina_do_grupo, usa_navegador, valor_focado,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const telas = [
  ['desktop', { viewport: { width: 1280, height: 800 } }],
  ['phone', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }],
];

const aviso_vazio = (pagina) => arvore_da(pagina).locator('xpath=..').locator('p', { hasText: /A árvore está vazia/ });

describe('an empty tree says so', () => {
  const aberta = pagina_do_grupo(navegador);

  test('on load the drawing says the tree is empty and how to start, with i 10', async () => {
    const { pagina, erros } = aberta;
    await aviso_vazio(pagina).waitFor({ state: 'visible' });
    assert.match(await aviso_vazio(pagina).textContent(), /i 10/);
    assert.equal(await pagina.locator('#desenho').getByRole('status').count(), 0, 'nothing is announced as news');
    confere_sem_erros(erros);
  });

  // What is typed, and whether the tree is empty after it.
  const linhas = [['i 10', false], ['d 10', true], ['i 10', false], ['l', true]];
  test('the message goes with the first node and comes back when the tree is empty again', async () => {
    const { pagina } = aberta;
    for (const [linha, vazia] of linhas) {
      await digita_comando(pagina, linha);
      await aviso_vazio(pagina).waitFor({ state: vazia ? 'visible' : 'hidden' });
    }
  });
});

// Values in an order that makes every kind of rotation.
const insercoes = (n) => Array.from({ length: n }, (_, i) => `i ${(i * 37) % 1009}`);

// Each factor label's height on screen (its font size times the scale it is
// drawn at), the root's circle and the drawing's box, in page pixels.
const medidas = (pagina, raiz) =>
  arvore_da(pagina).evaluate((svg, valor) => {
    const alturas = [...svg.querySelectorAll('g[data-valor] text.fb')].map(
      (t) => parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a);
    const caixa = (e) => {
      const r = e.getBoundingClientRect();
      return { x0: r.left, y0: r.top, x1: r.right, y1: r.bottom };
    };
    const nos = [...svg.querySelectorAll('g[data-valor]')];
    const uniao = nos.map(caixa).reduce((a, b) => ({
      x0: Math.min(a.x0, b.x0), y0: Math.min(a.y0, b.y0), x1: Math.max(a.x1, b.x1), y1: Math.max(a.y1, b.y1),
    }));
    const no_raiz = nos.find((g) => g.dataset.valor === String(valor));
    return {
      menor_rotulo: Math.min(...alturas),
      raiz: caixa(no_raiz.querySelector('circle.corpo')),
      area: caixa(svg),
      uniao,
    };
  }, raiz);

const dentro = (a, b) => a.x0 >= b.x0 - 0.5 && a.x1 <= b.x1 + 0.5 && a.y0 >= b.y0 - 0.5 && a.y1 <= b.y1 + 0.5;

for (const [nome_tela, opcoes] of telas) {
  describe(`the fit, ${nome_tela}`, () => {
    const aberta = pagina_do_grupo(navegador, opcoes);

    // nodes, whether the tree fits its box at a readable size
    for (const [quantos, cabe] of [[3, true], [40, false], [200, false]]) {
      describe(`${quantos} nodes`, () => {
        const linhas = ['l', ...insercoes(quantos)];
        const nucleo = arvore_do_nucleo(linhas.join('\n') + '\n');
        let m;
        before(async () => {
          const { pagina } = aberta;
          await executa_roteiro(pagina, linhas.join('\n') + '\n');
          await espera_desenho_parado(pagina, quantos);
          m = await medidas(pagina, nucleo.raiz);
        });

        test('every factor label is at least 10 px high, and the root is in view', () => {
          assert.ok(m.menor_rotulo >= 10, `a label ${m.menor_rotulo.toFixed(1)} px high`);
          assert.ok(dentro(m.raiz, m.area), `the root ${JSON.stringify(m.raiz)} in ${JSON.stringify(m.area)}`);
          assert.equal(dentro(m.uniao, m.area), cabe, cabe ? 'the whole tree is in view' : 'the tree is larger than its box');
        });

        if (cabe) {
          test('a tree that fits stands in the middle of the box, not at its top', () => {
            const acima = m.uniao.y0 - m.area.y0;
            const abaixo = m.area.y1 - m.uniao.y1;
            const altura = m.area.y1 - m.area.y0;
            assert.ok(Math.abs(acima - abaixo) < 0.15 * altura, `${acima.toFixed(0)} px above, ${abaixo.toFixed(0)} px below`);
          });
        } else {
          test('dragging pans the drawing, to reach what is out of view', async () => {
            const { pagina, erros } = aberta;
            await arvore_da(pagina).scrollIntoViewIfNeeded();
            const arvore = arvore_desenhada(await le_desenho(pagina));
            const raiz = no_desenhado(pagina, arvore.raiz).locator('circle.corpo');
            const antes = await raiz.boundingBox();
            const area = await arvore_da(pagina).boundingBox();
            const x = area.x + area.width / 2;
            const y = area.y + area.height - 20;
            await pagina.mouse.move(x, y);
            await pagina.mouse.down();
            await pagina.mouse.move(x - 100, y, { steps: 5 });
            await pagina.mouse.up();
            const depois = await raiz.boundingBox();
            assert.ok(Math.abs(depois.x - (antes.x - 100)) < 2, `the root moved from ${antes.x} to ${depois.x}`);
            confere_sem_erros(erros);
          });

          test('walking with the arrow keys to the leftmost node brings each node reached into view', async () => {
            const { pagina } = aberta;
            const arvore = arvore_desenhada(await le_desenho(pagina));
            assert.equal(await entra_no_desenho(pagina), arvore.raiz);
            for (let v = arvore.por_valor.get(arvore.raiz).esq; v !== null; v = arvore.por_valor.get(v).esq) {
              await pagina.keyboard.press('ArrowLeft');
              assert.equal(await valor_focado(pagina), v);
              const [no, area] = await Promise.all([
                no_desenhado(pagina, v).locator('circle.corpo').boundingBox(), arvore_da(pagina).boundingBox(),
              ]);
              const visivel = no.x >= area.x - 0.5 && no.x + no.width <= area.x + area.width + 0.5 &&
                no.y >= area.y - 0.5 && no.y + no.height <= area.y + area.height + 0.5;
              assert.ok(visivel, `${v} is in view once focused`);
            }
          });
        }
      });
    }
  });
}
