// The drawing by keyboard: Tab enters it at one node (a roving tab stop),
// each node's accessible name gives its value and factor, and the arrows
// walk the tree: up to the parent, left and right to the children, down to
// the first child.  Leaving with Tab and coming back returns to the node
// last visited.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_desenhada, arvore_do_nucleo, com_sinal, confere_sem_erros, entra_no_desenho, espera_desenho_parado,
  executa_roteiro, le_desenho, literal, monta_arvore, pagina_do_grupo, usa_navegador, valor_focado,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// The focused node's value, accessible name and tab index, and how many
// nodes take Tab.
const foco = (pagina) =>
  pagina.evaluate(() => {
    const a = document.activeElement;
    return {
      valor: a?.dataset?.valor === undefined ? null : Number(a.dataset.valor),
      nome: a?.getAttribute('aria-label') ?? null,
      tabindex: a?.getAttribute('tabindex') ?? null,
      paradas: document.querySelectorAll('svg[aria-label="Árvore"] g[data-valor][tabindex="0"]').length,
    };
  });

// 50 over 30 and 70; 30 over 20 and 40; 20 over 10; 70 over 80:
// factors -1, 0 and +1 all appear.
const roteiro = 'i 50\ni 30\ni 70\ni 20\ni 40\ni 80\ni 10\n';

describe('the drawing by keyboard', () => {
  const aberta = pagina_do_grupo(navegador);
  const nucleo = arvore_do_nucleo(roteiro);
  before(async () => {
    await executa_roteiro(aberta.pagina, roteiro);
    await espera_desenho_parado(aberta.pagina, nucleo.linhas.length);
  });

  test('Tab enters the drawing at the root, the one node with tabindex 0', async () => {
    const { pagina, erros } = aberta;
    assert.equal(await entra_no_desenho(pagina), 50);
    const f = await foco(pagina);
    assert.equal(f.tabindex, '0');
    assert.equal(f.paradas, 1, 'a single tab stop in the drawing');
    confere_sem_erros(erros);
  });

  test('every node\'s accessible name gives its value and its factor', async () => {
    const { pagina } = aberta;
    for (const n of (await le_desenho(pagina)).nos) {
      const fb = nucleo.por_valor.get(n.valor).fb;
      assert.match(n.rotulo, new RegExp(`^Nó ${n.valor}, fator de balanceamento ${literal(com_sinal(fb))}$`));
    }
  });

  // From the root: each key and the node it must reach.  At a leaf and at
  // the root a key with nowhere to go leaves the focus where it is.
  const percurso = [
    ['ArrowLeft', 30],
    ['ArrowLeft', 20],
    ['ArrowRight', 20],
    ['ArrowDown', 10],
    ['ArrowLeft', 10],
    ['ArrowUp', 20],
    ['ArrowUp', 30],
    ['ArrowRight', 40],
    ['ArrowUp', 30],
    ['ArrowUp', 50],
    ['ArrowUp', 50],
    ['ArrowRight', 70],
    ['ArrowLeft', 70],
    ['ArrowDown', 80],
  ];

  test('the arrows walk between parent and children, and the tab stop follows', async () => {
    const { pagina } = aberta;
    assert.equal(await entra_no_desenho(pagina), 50);
    for (const [tecla, destino] of percurso) {
      const antes = await valor_focado(pagina);
      await pagina.keyboard.press(tecla);
      const f = await foco(pagina);
      assert.equal(f.valor, destino, `${tecla} from ${antes}`);
      assert.match(f.nome, new RegExp(`^Nó ${destino}, fator de balanceamento ${literal(com_sinal(nucleo.por_valor.get(destino).fb))}`));
      assert.equal(f.tabindex, '0', `${destino} is now the tab stop`);
      assert.equal(f.paradas, 1);
    }
  });

  test('Tab out and Shift+Tab back return to the node last visited', async () => {
    const { pagina } = aberta;
    const ultimo = await valor_focado(pagina);
    assert.equal(ultimo, 80);
    await pagina.keyboard.press('Tab');
    assert.equal(await valor_focado(pagina), null, 'Tab leaves the drawing');
    await pagina.keyboard.press('Shift+Tab');
    assert.equal(await valor_focado(pagina), ultimo);
  });
});

// A learner who has not yet visited the drawing expects Tab to enter it at
// the top of the tree, wherever the rotations have moved the top.
describe('the tab stop after rotations move the root', () => {
  const aberta = pagina_do_grupo(navegador);
  const linhas = ['i 1', 'i 2', 'i 3', 'i 4', 'i 5'];
  before(() => monta_arvore(aberta.pagina, linhas));

  test('Tab enters at the root, 2, not at 1, the first node drawn', async () => {
    const { pagina, erros } = aberta;
    const arvore = arvore_desenhada(await le_desenho(pagina));
    assert.equal(arvore.raiz, 2);
    assert.equal(await entra_no_desenho(pagina), 2);
    confere_sem_erros(erros);
  });
});
