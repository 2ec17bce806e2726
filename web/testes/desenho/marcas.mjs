// Marks: removal does not rebalance and leaves every stored fb as it was, so
// a node's stored factor can stop telling the truth about its heights.  The
// drawing marks exactly those nodes, writes beside each its stored and its
// real factor ("0 ≠ +2"), says why on hover (the node's title) and on
// keyboard focus (a box beside the node, and its accessible name), and its
// text alternative names them.  Marks come and go with the tree: an
// insertion that rotates at a stale node can clear one mark and make
// another.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  anda_ate, arvore_da, arvore_desenhada, arvore_do_nucleo, banner, botao, com_sinal, confere_sem_erros,
  define_velocidade, desatualizados, digita_comando, entra_no_desenho, espera_curta, espera_desenho_parado, le_desenho,
  literal, no_desenhado, pagina_do_grupo, percurso_desenhado, prompt, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// Each case starts from a fresh session (Reiniciar): the lines typed, the
// node that must be marked then, with its stored factor and the one its
// heights give, and the nodes that must not be.
const casos = [
  {
    nome: '20, 10, then d 10: 20 keeps fb -1 over no child',
    linhas: ['i 20', 'i 10', 'd 10'],
    marcado: { valor: 20, guardado: -1, real: 0 },
    limpos: [],
  },
  {
    nome: 'then 5: the rotation at the stale 20 clears its mark and leaves 5 marked',
    linhas: ['i 20', 'i 10', 'd 10', 'i 5'],
    marcado: { valor: 5, guardado: 0, real: 1 },
    limpos: [20],
  },
  {
    // The four rotations make the complete tree; the removals leave the root
    // 2 with fb 0 over an empty left side and two levels on its right.
    nome: '4 5 7 2 1 3 6, then d 4, d 1, d 3: the root 2 keeps fb 0',
    linhas: ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6', 'd 4', 'd 1', 'd 3'],
    marcado: { valor: 2, guardado: 0, real: 2 },
    limpos: [5, 6, 7],
  },
  {
    nome: '20, 10, 30, 5, then d 20: 10 moves up into the root and keeps its fb -1',
    linhas: ['i 20', 'i 10', 'i 30', 'i 5', 'd 20'],
    marcado: { valor: 10, guardado: -1, real: 0 },
    limpos: [5, 30],
  },
];

describe('marks of stale factors', () => {
  const aberta = pagina_do_grupo(navegador);
  before(() => define_velocidade(aberta.pagina, 4));

  for (const caso of casos) {
    describe(caso.nome, () => {
      const nucleo = arvore_do_nucleo(caso.linhas.map((l) => `${l}\n`).join(''));
      before(async () => {
        const { pagina } = aberta;
        await botao(pagina, 'Reiniciar').click();
        await pagina.waitForFunction(
          (t) => document.querySelector('[role="log"]')?.textContent === t &&
            document.querySelector('main#principal')?.dataset.estado === 'aguardando',
          banner + prompt,
        );
        for (const linha of caso.linhas) await digita_comando(pagina, linha);
        await espera_desenho_parado(pagina, nucleo.linhas.length);
      });

      test('the marked nodes are exactly those whose stored fb differs from their heights', async () => {
        const { pagina, erros } = aberta;
        const desenho = await le_desenho(pagina);
        assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas, 'the drawing is the core\'s tree');
        const marcados = desenho.nos.filter((n) => n.marcado).map((n) => n.valor).sort((a, b) => a - b);
        assert.deepEqual(marcados, desatualizados(nucleo), 'marks where the core\'s factors are stale');
        assert.deepEqual(marcados, [caso.marcado.valor]);
        const no = nucleo.por_valor.get(caso.marcado.valor);
        assert.deepEqual([no.fb, no.real], [caso.marcado.guardado, caso.marcado.real], 'the case is what it says');
        for (const v of caso.limpos) assert.equal(desenho.nos.find((n) => n.valor === v).marcado, false, `${v} is not marked`);
        confere_sem_erros(erros);
      });

      test('beside every node its factor as the core stores it, and beside a marked one the real factor too', async () => {
        const { pagina } = aberta;
        const desenho = await le_desenho(pagina);
        for (const n of desenho.nos) {
          const no = nucleo.por_valor.get(n.valor);
          const esperado = no.fb === no.real ? com_sinal(no.fb) : `${com_sinal(no.fb)} \u2260 ${com_sinal(no.real)}`;
          assert.equal(n.etiqueta_fb, esperado, `the label beside ${n.valor}`);
        }
        // Shown, and next to its own node: nearer to it than to any other.
        const no = no_desenhado(pagina, caso.marcado.valor);
        const [rotulo, circulo] = await Promise.all([
          no.locator('text.fb').boundingBox(), no.locator('circle.corpo').boundingBox(),
        ]);
        assert.ok(await no.locator('text.fb').isVisible(), 'the label is shown');
        const afastamento = Math.max(0, rotulo.x - (circulo.x + circulo.width), circulo.x - (rotulo.x + rotulo.width));
        assert.ok(afastamento < circulo.width / 2, `the label stands ${afastamento.toFixed(1)} px from its node`);
      });

      test('hovering the marked node shows why: its stored factor, the real one, and the removal', async () => {
        const { pagina } = aberta;
        const no = no_desenhado(pagina, caso.marcado.valor);
        await no.hover();
        const sob_o_ponteiro = await no.evaluate((g) => g.matches(':hover'));
        assert.ok(sob_o_ponteiro, 'the pointer is over the node');
        const dica = await no.locator('title').textContent();
        assert.ok(dica.includes(com_sinal(caso.marcado.guardado)) && dica.includes(com_sinal(caso.marcado.real)),
          `the tooltip gives both factors: ${dica}`);
        assert.match(dica, /remoção/, 'and names the removal as the cause');
        for (const v of caso.limpos) {
          const outra = await no_desenhado(pagina, v).locator('title').textContent();
          assert.doesNotMatch(outra, /remoção/, `${v}'s tooltip explains no mark`);
        }
      });

      test('focusing the marked node gives the same reason in its accessible name', async () => {
        const { pagina } = aberta;
        // Into the drawing with Tab, then to the node with the arrows.
        const arvore = arvore_desenhada(await le_desenho(pagina));
        await entra_no_desenho(pagina);
        assert.equal(await anda_ate(pagina, arvore, caso.marcado.valor), caso.marcado.valor);
        const focado = await pagina.evaluate(() => ({ nome: document.activeElement.getAttribute('aria-label') }));
        assert.match(focado.nome, new RegExp(`^Nó ${caso.marcado.valor}, fator de balanceamento ${literal(com_sinal(caso.marcado.guardado))}`));
        assert.match(focado.nome, /Marcado/);
        assert.ok(focado.nome.includes(com_sinal(caso.marcado.real)), focado.nome);
        assert.match(focado.nome, /remoção/);

        // On screen, the same words as the tooltip, in a box that leaves the
        // node itself in view; gone once the focus leaves the drawing.
        const no = no_desenhado(pagina, caso.marcado.valor);
        const dica = await no.locator('title').textContent();
        // Text in the HTML around the drawing, not the node's own title.
        const caixa = pagina.locator('#desenho p').filter({ hasText: new RegExp(`^${literal(dica)}$`) });
        await caixa.waitFor({ state: 'visible', timeout: espera_curta });
        const [a, b] = await Promise.all([caixa.boundingBox(), no.locator('circle.corpo').boundingBox()]);
        const cobre = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        assert.ok(!cobre, 'the box does not hide the node');
        await pagina.keyboard.press('Tab');
        await caixa.waitFor({ state: 'hidden', timeout: espera_curta });
      });

      test('the text alternative names the marked node', async () => {
        const { pagina } = aberta;
        const texto = await pagina.locator(`[id="${await arvore_da(pagina).getAttribute('aria-describedby')}"]`).textContent();
        const trecho = texto.slice(texto.search(/marcad/i));
        assert.ok(texto.search(/marcad/i) >= 0, texto);
        const nomeados = [...trecho.matchAll(/-?\d+/g)].map((m) => Number(m[0]));
        assert.deepEqual(nomeados, [caso.marcado.valor], texto);
      });
    });
  }
});
