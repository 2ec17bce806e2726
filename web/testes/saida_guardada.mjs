// Sessions whose output outgrows what the page keeps of it.  The console
// keeps exactly the last 16 MiB of its text, and the trace of a session the
// last 32 MiB of the output, to bring the console to any position.  Past
// either, a typed session must still end waiting, its console the end of
// what the native program prints and its drawing the tree as it stands; and
// each step of a lesson must show the end of the output as it stands there,
// as much of it as is kept, saying that the rest was dropped.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_roteiro, botao, confere_sem_erros, digita, espera_longa, executa_nativo, le_console, pagina_do_grupo,
  telas_esperadas, usa_navegador,
} from './apoio.mjs';
import { espera_estado } from './comum.mjs';

const navegador = usa_navegador();

const limite_console = 16 * 1024 * 1024;
const maior_saida = 32 * 1024 * 1024;

// The drawn nodes as [value, factor], in order of value.
const nos_desenhados = (pagina) => pagina.evaluate(() =>
  [...document.querySelectorAll('svg[aria-label="Árvore"] g[data-valor]')]
    .map((g) => [Number(g.dataset.valor), Number(g.dataset.fb)]).sort((a, b) => a[0] - b[0]));

// The console and the notice of a cut, against what they must be.
async function confere_console(pagina, esperado, cortado, rotulo) {
  const texto = await le_console(pagina);
  assert.equal(texto.length, esperado.length, `${rotulo}: the console's length`);
  assert.ok(texto === esperado, `${rotulo}: the console is not the end of the native output`);
  assert.equal(await pagina.locator('#aviso-corte').isVisible(), cortado, `${rotulo}: the notice of a cut`);
}

describe('a typed session past what the page keeps still ends waiting, as the native program does', () => {
  const aberta = pagina_do_grupo(navegador);

  // Each ends with a rotation, whose factors the drawing must show settled.
  const fim = 'i 1 i 2 i 3';
  const casos = [
    { nome: 'one line of 1.5 MB', linhas: [`${'i 5 d 5 '.repeat(187_500)}${fim}`] },
    { nome: 'one line of 350,000 insertions of one value', linhas: [`${'i 7 '.repeat(350_000)}d 7 ${fim}`] },
    { nome: 'eight lines of 50,000 commands', linhas: [...Array(8).fill('i 7 d 7 '.repeat(25_000)), fim] },
    { nome: 'one line of 4 MB, whose output passes what the trace keeps', linhas: [`${'i 5 d 5 '.repeat(500_000)}${fim}`] },
  ];

  for (const caso of casos) {
    test(caso.nome, async () => {
      const { pagina, erros } = aberta;
      await botao(pagina, 'Reiniciar').click();
      await espera_estado(pagina, 'aguardando', espera_longa);
      for (const linha of caso.linhas) {
        await digita(pagina, linha);
        await espera_estado(pagina, 'aguardando', espera_longa);
      }
      const tela = telas_esperadas(caso.linhas).at(-1);
      assert.ok(tela.length > limite_console, 'the session outgrows the console');
      await confere_console(pagina, tela.slice(-limite_console), true, caso.nome);
      assert.deepEqual(await nos_desenhados(pagina), [[1, 0], [2, 0], [3, 0]], `${caso.nome}: the drawing`);
      confere_sem_erros(erros);
    });
  }
});

describe('stepping a lesson whose output passes what the trace keeps', () => {
  const aberta = pagina_do_grupo(navegador);

  // One insertion into an empty tree and its removal print this much.
  const por_par = executa_nativo('i 7\nd 7\n'.repeat(2)).length - executa_nativo('i 7\nd 7\n').length;
  const cauda = 'i 1\ni 2\ni 3\nm\n';
  const total = (pares) => executa_nativo(`i 7\nd 7\n${cauda}`).length + (pares - 1) * por_par;
  // The most pairs whose output the trace keeps whole.
  const limiar = Math.floor((maior_saida - total(1)) / por_par) + 1;
  // Three steps from the start, to the end, back to the start and one step
  // on: each move as the learner makes it, with the command it leads to.
  const movimentos = (comandos) => [
    ['Próximo', 1], ['Próximo', 2], ['Próximo', 3], ['End', comandos], ['Home', 0], ['Próximo', 1],
  ];

  for (const pares of [limiar, limiar + 1, 260_000]) {
    test(`${pares} insertions and removals, then a rotation and a view; stepped from the start and the end`, async () => {
      const { pagina, erros } = aberta;
      const roteiro = Buffer.from(`${'i 7\nd 7\n'.repeat(pares)}${cauda}`);
      const saida = executa_nativo(roteiro);
      assert.equal(saida.length, total(pares));
      const comandos = 2 * pares + 4;
      await abre_roteiro(pagina, `pares_${pares}.txt`, roteiro);
      const contador = (k) => pagina.waitForFunction(
        ([c, e]) => document.getElementById('progresso-aula')?.textContent.startsWith(c) &&
          document.querySelector('main#principal')?.dataset.estado === e,
        [`Aula: comando ${k} de ${comandos} `, k === comandos ? 'encerrada' : 'pausa'],
        { timeout: espera_longa, polling: 100 });
      await contador(0);
      const descartado = Math.max(0, saida.length - maior_saida);
      // Once said, the cut stays said for the session.
      let cortado = false;
      for (const [movimento, k] of movimentos(comandos)) {
        if (movimento === 'Próximo') await botao(pagina, movimento).click();
        else await pagina.keyboard.press(movimento);
        await contador(k);
        // Each of the first commands reads four bytes.
        const ate = k === comandos ? saida.length : executa_nativo(roteiro.subarray(0, 4 * k)).length;
        const esperado = saida.subarray(Math.max(descartado, ate - limite_console), ate).toString('latin1');
        cortado ||= descartado > 0 || ate > limite_console;
        await confere_console(pagina, esperado, cortado, `${movimento} to command ${k}`);
      }
      confere_sem_erros(erros);
    });
  }
});
