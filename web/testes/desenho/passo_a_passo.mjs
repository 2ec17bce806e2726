// "Passo a passo": each step of an insertion waits for "Próximo" (or Alt+P,
// also from inside Entrada, or PageDown from the page), whether the command
// was typed or came from a lesson stepped with Próximo.  At each step the node lit in the drawing is the
// node the step is about, the console line lit is that step's own narration
// line (the right one of several alike), the console shows the program's
// output only so far, never changed by the lighting, and the factor shown on
// an examined node changes at its step.  A double rotation takes two steps,
// its two single rotations, both lighting its one narration line: first at
// X's child, which the picture shows turned while the factors stay as they
// were, then at X.  Once the steps are over, the drawing is the core's tree
// and the console holds the whole output.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { principal } from '../comum.mjs';
import {
  arvore_desenhada, arvore_do_nucleo, botao, confere_sem_erros, console_esperado, define_velocidade,
  desatualizados, digita_comando, entrada_da, espera_curta, espera_desenho_parado, espera_estado, le_console, le_desenho,
  liga_passo_a_passo, monta_arvore, pagina_do_grupo, percurso_desenhado, prompt, roteiro_da, saida_nativa,
  usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const atualizando = 'Atualizando fb...';
const final = 'Final do balanceamento...';

// Each case: the lines typed before the switch is turned on and the line
// then typed, or a lesson run once the switch is on; and the steps in order:
// the node lit, the console line lit (null for a node compared on the way
// down and for the new leaf, which have no line of their own; `repete` for the same line as the step before), for an
// examined node the factor label before and at its step, and where the
// shape changes, the drawn tree then (pre-order, each node as "value left
// right").
const esquerda_direita = 'Rotacao a esquerda_direita...';
const casos = [
  {
    nome: 'double rotation: 30, 10, then 20',
    antes: ['i 30', 'i 10'],
    linha: 'i 20',
    passos: [
      { no: 30, linha: null },
      { no: 10, linha: null },
      { no: 20, linha: null },
      { no: 10, linha: atualizando, fb: ['0', '+1'] },
      { no: 30, linha: atualizando, fb: ['\u22121', '\u22122'] },
      // To the left at 10: 20 comes up between 30 and 10.
      { no: 10, linha: esquerda_direita, forma: ['30 20 -', '20 10 -', '10 - -'] },
      { no: 30, repete: true, forma: ['20 10 30', '10 - -', '30 - -'] },
      { no: 20, linha: final },
    ],
  },
  {
    // The mirror case, where the new top's child changes parent: 65 hangs
    // under 60, and the turn to the right at 70 hands it to 70.
    nome: 'double rotation, mirrored: 50, 30, 70, 60, 80, then 65',
    antes: ['i 50', 'i 30', 'i 70', 'i 60', 'i 80'],
    linha: 'i 65',
    passos: [
      { no: 50, linha: null },
      { no: 70, linha: null },
      { no: 60, linha: null },
      { no: 65, linha: null },
      { no: 60, linha: atualizando, fb: ['0', '+1'] },
      { no: 70, linha: atualizando, fb: ['0', '\u22121'] },
      { no: 50, linha: atualizando, fb: ['+1', '+2'] },
      { no: 70, linha: 'Rotacao a direita_esquerda...', forma: ['50 30 60', '30 - -', '60 - 70', '70 65 80', '65 - -', '80 - -'] },
      { no: 50, repete: true, forma: ['60 50 70', '50 30 -', '30 - -', '70 65 80', '65 - -', '80 - -'] },
      { no: 60, linha: final },
    ],
  },
  {
    // Removing 10 leaves 20 with its stale fb -1, so 5 on its left takes it
    // to -2 and a rotation follows, though the heights never asked for one.
    nome: 'stale factor after a removal: 20, 10, d 10, then 5',
    antes: ['i 20', 'i 10', 'd 10'],
    linha: 'i 5',
    passos: [
      { no: 20, linha: null },
      { no: 5, linha: null },
      { no: 20, linha: atualizando, fb: ['\u22121', '\u22122'] },
      { no: 20, linha: 'Rotacao a direita...', forma: ['5 - 20', '20 - -'] },
      { no: 5, linha: final },
    ],
  },
  {
    nome: 'no rotation: 20, 10, then 30 evens the root out',
    antes: ['i 20', 'i 10'],
    linha: 'i 30',
    passos: [
      { no: 20, linha: null },
      { no: 30, linha: null },
      { no: 20, linha: atualizando, fb: ['\u22121', '0'] },
    ],
  },
  {
    // A lesson stepped while the switch is on: every command's steps wait,
    // the leaves' making included, and so does each command's end (`fim`,
    // nothing lit, the output up to the next prompt); three alike lines are
    // lit in turn.
    nome: 'a lesson stepped with Próximo: 30, 10, 20',
    roteiro: 'i 30\ni 10\ni 20\n',
    passos: [
      { no: 30, linha: null },
      { fim: true, linha: null },
      { no: 30, linha: null },
      { no: 10, linha: null },
      { no: 30, linha: atualizando, fb: ['0', '\u22121'] },
      { fim: true, linha: null },
      { no: 30, linha: null },
      { no: 10, linha: null },
      { no: 20, linha: null },
      { no: 10, linha: atualizando, fb: ['0', '+1'] },
      { no: 30, linha: atualizando, fb: ['\u22121', '\u22122'] },
      { no: 10, linha: esquerda_direita, forma: ['30 20 -', '20 10 -', '10 - -'] },
      { no: 30, repete: true, forma: ['20 10 30', '10 - -', '30 - -'] },
      { no: 20, linha: final },
    ],
  },
];

// What a person sees at one step: the lit node(s), the lit console
// stretch(es) with where each starts in the console's text, the console's
// text, the factor label of each node, the status line and whether the
// page is held at a step.
async function le_passo(pagina) {
  const desenho = await le_desenho(pagina);
  const marcas = await pagina.getByRole('log', { name: 'Console' }).evaluate((console_) =>
    [...console_.querySelectorAll('mark[data-destaque]')].map((m) => {
      const antes = document.createRange();
      antes.setStart(console_, 0);
      antes.setEndBefore(m);
      return { texto: m.textContent, inicio: antes.toString().length };
    }));
  return {
    acesos: desenho.nos.filter((n) => n.destaque).map((n) => n.valor),
    marcas,
    console: await le_console(pagina),
    etiquetas: new Map(desenho.nos.map((n) => [n.valor, n.etiqueta_fb])),
    explicacao: await pagina.locator('#passo-atual').textContent(),
    passo_ativo: (await principal(pagina).getAttribute('data-estado')) === 'pausa',
    cursor: await principal(pagina).getAttribute('data-cursor'),
  };
}

// The drawn tree's shape, as the cases write it.
const forma_de = (desenho) =>
  percurso_desenhado(arvore_desenhada(desenho)).map((l) => l.split(' ').filter((_, i) => i !== 1).join(' '));

const espera_passo_ativo = (pagina) =>
  pagina.waitForFunction(() => document.querySelector('main#principal').dataset.estado === 'pausa', null,
    { timeout: espera_curta });

describe('Passo a passo', () => {
  for (const caso of casos) {
    describe(caso.nome, () => {
      const aberta = pagina_do_grupo(navegador);
      const digitado = caso.roteiro === undefined;
      const todas = digitado ? caso.antes.concat([caso.linha]) : [];
      const entrada_toda = digitado ? todas.map((l) => `${l}\n`).join('') : caso.roteiro;
      const vistos = [];
      before(async () => {
        const { pagina } = aberta;
        if (digitado) await monta_arvore(pagina, caso.antes);
        // The default speed, so the slides are seen between steps.
        await define_velocidade(pagina, 2);
        await liga_passo_a_passo(pagina);
        const anteriores = await le_desenho(pagina);
        // The engine never waits for the drawing: the command (or the whole
        // lesson) is over before the steps; the console shows its output as
        // the steps come.
        if (digitado) {
          await entrada_da(pagina).fill(caso.linha);
          await entrada_da(pagina).press('Enter');
        } else {
          await roteiro_da(pagina).fill(caso.roteiro);
          await botao(pagina, 'Próximo').click();
          await espera_passo_ativo(pagina);
          await botao(pagina, 'Próximo').click();
          await pagina.waitForFunction(() => document.querySelector('main#principal').dataset.cursor === '1.0', null,
            { timeout: espera_curta });
        }
        vistos.push({ etiquetas: new Map(anteriores.nos.map((n) => [n.valor, n.etiqueta_fb])) });
        // Alt+P works from anywhere, from inside Entrada too; PageDown from
        // the page's body, as a presenter's clicker sends it.
        const atalho = async () => {
          if (digitado) {
            await entrada_da(pagina).press('Alt+p');
            return;
          }
          await pagina.evaluate(() => document.activeElement?.blur());
          await pagina.keyboard.press('PageDown');
        };
        // One press per step; every other one with Alt+P typed in Entrada.
        for (let k = 0; k < caso.passos.length; k++) {
          await espera_passo_ativo(pagina);
          const forma = caso.passos[k].forma;
          if (forma) await espera_desenho_parado(pagina, forma.length);
          vistos.push(await le_passo(pagina));
          if (forma) vistos.at(-1).forma = forma_de(await le_desenho(pagina));
          if (k % 2 === 0) await botao(pagina, 'Próximo').click();
          else await atalho();
          await pagina.waitForFunction(
            (antes) => document.querySelector('main#principal').dataset.cursor !== antes,
            vistos.at(-1).cursor,
            { timeout: espera_curta },
          );
        }
        await pagina.waitForFunction(
          () => ['aguardando', 'encerrada'].includes(document.querySelector('main#principal').dataset.estado) &&
            !document.querySelector('g[data-destaque]'),
          null,
          { timeout: espera_curta },
        );
        vistos.push(await le_passo(pagina));
      });

      test('each step lights the node it is about, and the status line names it', () => {
        const passos = vistos.slice(1, -1);
        for (const [k, esperado] of caso.passos.entries()) {
          assert.ok(passos[k].passo_ativo, `step ${k + 1}: the page waits for Próximo`);
          if (esperado.fim) {
            assert.deepEqual(passos[k].acesos, [], `step ${k + 1}: a command's end lights nothing`);
            continue;
          }
          assert.deepEqual(passos[k].acesos, [esperado.no], `step ${k + 1}: the node lit`);
          assert.match(passos[k].explicacao, new RegExp(`\\b${esperado.no}\\b`), `step ${k + 1}: the status line names ${esperado.no}`);
        }
      });

      test('each step lights its own narration line in the console, and the text stays the program\'s', () => {
        const texto = digitado ? console_esperado(todas) : saida_nativa(caso.roteiro);
        // A typed command's output starts right after its echo; each lit
        // line is the next of its kind from there.
        let desde = digitado ? texto.lastIndexOf(prompt + caso.linha + '\n') + prompt.length + caso.linha.length + 1 : 0;
        const passos = vistos.slice(1);
        let anterior = null;
        for (const [k, visto] of passos.entries()) {
          assert.ok(texto.startsWith(visto.console),
            `step ${k + 1}: the console's text is the start of the program's output with the echoes`);
          const esperado = caso.passos[k];
          if (!esperado || esperado.linha === null) {
            assert.deepEqual(visto.marcas, [], `step ${k + 1}: no console line lit`);
            continue;
          }
          const lida = esperado.repete ? anterior : { texto: esperado.linha, inicio: texto.indexOf(esperado.linha + '\n', desde) };
          assert.ok(lida.inicio >= 0, `the program printed ${lida.texto}`);
          assert.deepEqual(visto.marcas, [lida], `step ${k + 1}: the lit line`);
          desde = lida.inicio + lida.texto.length;
          anterior = lida;
        }
        assert.equal(vistos.at(-1).console, texto, 'once the steps are over, the console holds it all');
      });

      test('where the shape changes it is drawn as the step leaves it; a double rotation turns X\'s child first, keeping the factors, then X', () => {
        for (const [k, esperado] of caso.passos.entries()) {
          if (!esperado.forma) continue;
          assert.deepEqual(vistos[k + 1].forma, esperado.forma, `step ${k + 1}: the shape drawn`);
          if (esperado.linha === esquerda_direita || esperado.linha === 'Rotacao a direita_esquerda...') {
            // Half-way: the picture says nothing the engine did not report.
            assert.deepEqual(vistos[k + 1].etiquetas, vistos[k].etiquetas, `step ${k + 1}: every factor as it stood`);
            assert.match(vistos[k + 1].explicacao, /parte 1 de 2/, `step ${k + 1}`);
            assert.match(vistos[k + 2].explicacao, /parte 2 de 2/, `step ${k + 2}`);
          }
        }
      });

      test('an examined node\'s factor label changes at its step', () => {
        for (const [k, esperado] of caso.passos.entries()) {
          if (!esperado.fb) continue;
          const [antes, depois] = esperado.fb;
          assert.equal(vistos[k].etiquetas.get(esperado.no), antes, `${esperado.no} before step ${k + 1}`);
          assert.equal(vistos[k + 1].etiquetas.get(esperado.no), depois, `${esperado.no} at step ${k + 1}`);
        }
      });

      test('after the last step nothing is lit and the drawing is the core\'s tree with its marks', async () => {
        const { pagina, erros } = aberta;
        const fim = vistos.at(-1);
        assert.deepEqual(fim.acesos, []);
        assert.deepEqual(fim.marcas, []);
        assert.equal(fim.passo_ativo, false, 'Próximo has nothing to wait for');
        const nucleo = arvore_do_nucleo(entrada_toda);
        await espera_desenho_parado(pagina, nucleo.linhas.length);
        const desenho = await le_desenho(pagina);
        assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas);
        assert.deepEqual(desenho.nos.filter((n) => n.marcado).map((n) => n.valor).sort((a, b) => a - b),
          desatualizados(nucleo));
        confere_sem_erros(erros);
      });
    });
  }
});

// The line under the drawing tells the step on screen.  A command with no
// steps, a view, leaves none to tell: the line must not go on telling the
// last step of the command before.
describe('a command with no steps clears the step line', () => {
  const aberta = pagina_do_grupo(navegador);

  test('after i 30, i 10, i 20 the line tells the last step; after m it is empty', async () => {
    const { pagina, erros } = aberta;
    await define_velocidade(pagina, 3);
    for (const l of ['i 30', 'i 10', 'i 20']) await digita_comando(pagina, l);
    await pagina.waitForFunction(() => /Fim do balanceamento/.test(document.getElementById('passo-atual').textContent),
      null, { timeout: espera_curta });
    await pagina.waitForFunction(
      () => document.querySelector('svg[aria-label="Árvore"]').getAttribute('aria-busy') === 'false',
      null, { timeout: espera_curta });
    await digita_comando(pagina, 'm');
    await pagina.waitForFunction(() => document.getElementById('passo-atual').textContent === '',
      null, { timeout: espera_curta });
    confere_sem_erros(erros);
  });
});
