// "Passo a passo": each step of an insertion waits for "Passo" (or Alt+P,
// also from inside Entrada), whether the command was typed or came from a
// lesson run with Executar.  At each step the node lit in the drawing is the
// node the step is about, the console line lit is that step's own narration
// line (the right one of several alike), the lighting never changes the
// console's text, and the factor shown on an examined node changes at its
// step.  Once the steps are over, the drawing is the core's tree.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_desenhada, arvore_do_nucleo, botao, confere_sem_erros, console_esperado, define_velocidade,
  desatualizados, digita_comando, entrada_da, espera_curta, espera_desenho_parado, executa_roteiro, le_console,
  le_desenho, liga_passo_a_passo, monta_arvore, pagina_do_grupo, percurso_desenhado, prompt, saida_nativa,
  usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const atualizando = 'Atualizando fb...';
const final = 'Final do balanceamento...';

// Each case: the lines typed before the switch is turned on and the line
// then typed, or a lesson run once the switch is on; and the steps in order: the node lit, the console line lit (null
// for the new leaf, which has no line of its own), and for an examined node
// the factor label before and at its step.
const casos = [
  {
    nome: 'double rotation: 30, 10, then 20',
    antes: ['i 30', 'i 10'],
    linha: 'i 20',
    passos: [
      { no: 20, linha: null },
      { no: 10, linha: atualizando, fb: ['0', '+1'] },
      { no: 30, linha: atualizando, fb: ['\u22121', '\u22122'] },
      { no: 30, linha: 'Rotacao a esquerda_direita...' },
      { no: 20, linha: final },
    ],
  },
  {
    // Removing 10 leaves 20 with its stale fb -1, so 5 on its left takes it
    // to -2 and a rotation follows, though the heights never asked for one.
    nome: 'stale factor after a removal: 20, 10, d 10, then 5',
    antes: ['i 20', 'i 10', 'd 10'],
    linha: 'i 5',
    passos: [
      { no: 5, linha: null },
      { no: 20, linha: atualizando, fb: ['\u22121', '\u22122'] },
      { no: 20, linha: 'Rotacao a direita...' },
      { no: 5, linha: final },
    ],
  },
  {
    nome: 'no rotation: 20, 10, then 30 evens the root out',
    antes: ['i 20', 'i 10'],
    linha: 'i 30',
    passos: [
      { no: 30, linha: null },
      { no: 20, linha: atualizando, fb: ['\u22121', '0'] },
    ],
  },
  {
    // A lesson run with Executar while the switch is on: every command's
    // steps wait, the leaves' making included; three alike lines are lit in
    // turn.
    nome: 'a lesson run with Executar: 30, 10, 20',
    roteiro: 'i 30\ni 10\ni 20\n',
    passos: [
      { no: 30, linha: null },
      { no: 10, linha: null },
      { no: 30, linha: atualizando, fb: ['0', '\u22121'] },
      { no: 20, linha: null },
      { no: 10, linha: atualizando, fb: ['0', '+1'] },
      { no: 30, linha: atualizando, fb: ['\u22121', '\u22122'] },
      { no: 30, linha: 'Rotacao a esquerda_direita...' },
      { no: 20, linha: final },
    ],
  },
];

// What a person sees at one step: the lit node(s), the lit console
// stretch(es) with where each starts in the console's text, the console's
// text, the factor label of each node, the status line and the Passo button.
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
    passo_ativo: await botao(pagina, 'Passo').isEnabled(),
  };
}

const espera_passo_ativo = (pagina) =>
  pagina.waitForFunction(() => !document.getElementById('passo').disabled, null, { timeout: espera_curta });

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
        // lesson) is over, its output all in the console, before the steps.
        if (digitado) await digita_comando(pagina, caso.linha);
        else await executa_roteiro(pagina, caso.roteiro);
        vistos.push({ etiquetas: new Map(anteriores.nos.map((n) => [n.valor, n.etiqueta_fb])) });
        // Alt+P works from anywhere: from inside Entrada while it takes
        // lines, from the focused button during a lesson.
        const atalho = () => (digitado ? entrada_da(pagina).press('Alt+p') : pagina.keyboard.press('Alt+p'));
        // One press per step; every other one with Alt+P typed in Entrada.
        for (let k = 0; k < caso.passos.length; k++) {
          await espera_passo_ativo(pagina);
          vistos.push(await le_passo(pagina));
          if (k % 2 === 0) await botao(pagina, 'Passo').click();
          else await atalho();
          if (k + 1 < caso.passos.length) {
            await pagina.waitForFunction(
              (texto) => document.getElementById('passo-atual').textContent !== texto,
              vistos.at(-1).explicacao,
              { timeout: espera_curta },
            );
          }
        }
        await pagina.waitForFunction(
          () => document.getElementById('passo').disabled && !document.querySelector('g[data-destaque]'),
          null,
          { timeout: espera_curta },
        );
        vistos.push(await le_passo(pagina));
      });

      test('each step lights the node it is about, and the status line names it', () => {
        const passos = vistos.slice(1, -1);
        for (const [k, esperado] of caso.passos.entries()) {
          assert.deepEqual(passos[k].acesos, [esperado.no], `step ${k + 1}: the node lit`);
          assert.ok(passos[k].passo_ativo, `step ${k + 1}: Passo waits for a press`);
          assert.match(passos[k].explicacao, new RegExp(`\\b${esperado.no}\\b`), `step ${k + 1}: the status line names ${esperado.no}`);
        }
      });

      test('each step lights its own narration line in the console, and the text stays the program\'s', () => {
        const texto = digitado ? console_esperado(todas) : saida_nativa(caso.roteiro);
        // A typed command's output starts right after its echo; each lit
        // line is the next of its kind from there.
        let desde = digitado ? texto.lastIndexOf(prompt + caso.linha + '\n') + prompt.length + caso.linha.length + 1 : 0;
        const passos = vistos.slice(1);
        for (const [k, visto] of passos.entries()) {
          assert.equal(visto.console, texto, `step ${k + 1}: the console's text is the program's output with the echoes`);
          const esperado = caso.passos[k];
          if (!esperado || esperado.linha === null) {
            assert.deepEqual(visto.marcas, [], `step ${k + 1}: no console line lit`);
            continue;
          }
          const inicio = texto.indexOf(esperado.linha + '\n', desde);
          assert.ok(inicio >= 0, `the program printed ${esperado.linha}`);
          assert.deepEqual(visto.marcas, [{ texto: esperado.linha, inicio }], `step ${k + 1}: the lit line`);
          desde = inicio + esperado.linha.length;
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
        assert.equal(fim.passo_ativo, false, 'Passo has nothing to wait for');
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
