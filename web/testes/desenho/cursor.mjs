// One moment on screen: the console's text, its lit line, the drawing's
// tree, the counter, the caption, the lesson's marked line and the step
// line all belong to the page's one position (`data-cursor`, command k and
// step j), at any moment: at rest and in the middle of a passage, at every
// speed, with and without step mode, going back with Anterior, typed at
// full speed, rebuilt from a link and from a reload.  Keys step a lesson
// from the page's body.  The native program is the answer key: its output,
// and its tree after each command.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, arvore_do_nucleo, botao, confere_sem_erros, define_velocidade, entrada_da,
  espera_longa, liga_passo_a_passo, prompt, roteiro_da, saida_nativa, usa_navegador,
} from './apoio_desenho.mjs';
import { gerador } from '../comum.mjs';

const navegador = usa_navegador();

// A lesson of one command per line, with captions, removals that leave
// stale factors, double rotations, a view and a clear.
const licao = [
  '# Três nós, e a raiz pende para a esquerda',
  'i 30', 'i 10', 'i 40', 'i 5',
  '# O 7 entra abaixo do 5: rotação dupla no 10',
  'i 7',
  '# A remoção não rebalanceia: fatores velhos ficam marcados',
  'd 40', 'i 1', 'm',
  '# Tudo some',
  'l', 'i 2',
].join('\n') + '\n';

// What the lesson should show, from the native program: the console after
// each command, the tree's description after each, and, for each command,
// its line (from 1) and the caption reached there.
function gabarito(texto) {
  const linhas = texto.split('\n');
  const comandos = [];
  let legenda = null;
  let bloco = [];
  for (const [i, linha] of linhas.entries()) {
    if (linha.startsWith('#')) {
      bloco.push(linha.replace(/^# ?/, ''));
      continue;
    }
    if (bloco.length > 0) legenda = bloco.join('\n');
    bloco = [];
    if (linha.trim() !== '') comandos.push({ texto: linha, numero: i + 1, legenda });
  }
  const completa = saida_nativa(comandos.map((c) => `${c.texto}\n`).join(''));
  const consoles = [];
  let desde = 0;
  for (let k = 0; k <= comandos.length; k++) {
    const fim = k === comandos.length ? completa.length : completa.indexOf(prompt, desde) + prompt.length;
    consoles.push(completa.slice(0, fim));
    desde = fim;
  }
  const descricoes = [];
  for (let k = 0; k <= comandos.length; k++) {
    descricoes.push(descricao_de(arvore_do_nucleo(comandos.slice(0, k).map((c) => `${c.texto}\n`).join(''))));
  }
  return { comandos, completa, consoles, descricoes };
}

const escreve_fb = (fb) => (fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');

// The drawing's text alternative for the core's tree: pre-order with the
// stored factors, and the marked nodes.
function descricao_de(nucleo) {
  if (nucleo.linhas.length === 0) return 'A árvore está vazia.';
  const partes = nucleo.linhas.map((l) => {
    const [valor, fb] = l.split(' ');
    return `${valor} (fb ${escreve_fb(Number(fb))})`;
  });
  let texto = `Árvore com ${nucleo.linhas.length} nós e altura ${nucleo.altura}. Pré-ordem: ${partes.join(', ')}.`;
  const marcados = [...nucleo.por_valor.values()].filter((n) => n.fb !== n.real).map((n) => n.valor);
  // In pre-order, as the drawing lists them.
  const ordem = nucleo.linhas.map((l) => Number(l.split(' ')[0]));
  marcados.sort((a, b) => ordem.indexOf(a) - ordem.indexOf(b));
  if (marcados.length > 0) texto += ` Nós marcados, cujo fator guardado difere das alturas: ${marcados.join(', ')}.`;
  return texto;
}

// Everything on screen at one instant, read in one go in the page.
const retrato = (pagina) => pagina.evaluate(() => {
  const principal = document.querySelector('main#principal');
  const log = document.querySelector('[role="log"]');
  const mark = log.querySelector('mark[data-destaque]');
  let marca = null;
  if (mark) {
    const antes = document.createRange();
    antes.setStart(log, 0);
    antes.setEndBefore(mark);
    marca = { inicio: antes.toString().length, texto: mark.textContent };
  }
  const progresso = document.getElementById('progresso-aula');
  const legenda = document.getElementById('legenda-aula');
  const ol = document.getElementById('linhas-aula');
  const atual = ol.querySelector('li[aria-current="step"]');
  return {
    cursor: principal.dataset.cursor,
    estado: principal.dataset.estado,
    console: log.textContent,
    marca,
    descricao: document.getElementById('descricao-arvore').textContent,
    contador: progresso.hidden ? null : progresso.textContent,
    legenda: legenda.hidden ? null : legenda.textContent,
    linha: atual === null ? null
      : atual.classList.contains('fim-roteiro') ? 'fim' : ol.start + [...ol.children].indexOf(atual),
    passo: document.getElementById('passo-atual').textContent,
  };
});

// Checks that the picture `r` is one moment of the lesson `g`.
function confere_momento(r, g, rotulo) {
  const onde = `${rotulo} (cursor ${r.cursor}, state ${r.estado})`;
  const [k, j] = r.cursor.split('.').map(Number);
  const n = g.comandos.length;
  const contador = r.contador.match(/comando (\d+) de (\d+|…) · etapa (\d+) de (\d+)/);
  assert.ok(contador, `${onde}: the counter reads ${r.contador}`);
  assert.equal(Number(contador[1]), k, `${onde}: the counter's command`);
  assert.equal(Number(contador[3]), j + 1, `${onde}: the counter's step`);
  if (contador[2] !== '…') assert.equal(Number(contador[2]), n, `${onde}: n is the number of commands`);
  const assentado = contador[3] === contador[4];
  if (assentado) {
    assert.equal(r.console, g.consoles[k], `${onde}: the console, up to the prompt after command ${k}`);
    assert.equal(r.descricao, g.descricoes[k], `${onde}: the drawing, the core's tree after command ${k}`);
    assert.equal(r.marca, null, `${onde}: a command done lights no line`);
    const seguinte = g.comandos[k];
    assert.equal(r.linha, seguinte ? seguinte.numero : 'fim', `${onde}: the marked line is the next command's`);
    assert.equal(r.legenda, seguinte ? seguinte.legenda : g.comandos[n - 1].legenda, `${onde}: the caption`);
  } else {
    // Within command k: more than the command before printed, no more
    // than the command prints, and the lit line is there.
    assert.ok(g.completa.startsWith(r.console), `${onde}: the console is the start of the program's output`);
    assert.ok(r.console.length >= g.consoles[k - 1].length && r.console.length <= g.consoles[k].length,
      `${onde}: the console stands within command ${k}`);
    if (r.marca) {
      assert.ok(r.marca.inicio >= g.consoles[k - 1].length && r.marca.inicio + r.marca.texto.length <= r.console.length,
        `${onde}: the lit line is command ${k}'s, already shown`);
    }
    assert.notEqual(r.passo, '', `${onde}: the step line tells the step`);
    assert.equal(r.linha, g.comandos[k - 1].numero, `${onde}: the marked line is the command being shown`);
    assert.equal(r.legenda, g.comandos[k - 1].legenda, `${onde}: the caption is the running command's`);
  }
}

const estado_em_repouso = (pagina) => pagina.waitForFunction(
  () => ['pausa', 'encerrada', 'aguardando'].includes(document.querySelector('main#principal').dataset.estado),
  null, { timeout: espera_longa });

async function abre_licao(pagina) {
  await roteiro_da(pagina).fill(licao);
  await botao(pagina, 'Próximo').click();
  await pagina.locator('#progresso-aula').filter({ hasText: /comando 0 de \d+/ }).waitFor({ timeout: espera_longa });
  await estado_em_repouso(pagina);
}

describe('every view shows the one position', () => {
  const g = gabarito(licao);
  const n = g.comandos.length;
  // Speed (0 slowest, 4 no pause) and step mode.
  const modos = [[0, false], [2, false], [4, false], [2, true], [0, true]];
  for (const [velocidade, passo_a_passo] of modos) {
    test(`speed ${velocidade}${passo_a_passo ? ', step mode' : ''}: forward, mid-passage, back, Home and End`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        await define_velocidade(pagina, velocidade);
        if (passo_a_passo) await liga_passo_a_passo(pagina);
        await abre_licao(pagina);
        confere_momento(await retrato(pagina), g, 'opened');
        const sorteio = gerador(velocidade * 10 + (passo_a_passo ? 1 : 0) + 1);
        let vistos = 0;
        for (let vez = 0; vez < 200; vez++) {
          const r = await retrato(pagina);
          if (r.estado === 'encerrada') break;
          await botao(pagina, 'Próximo').click();
          // At a random moment of the passage, and again at rest.
          if (sorteio() % 2 === 0) confere_momento(await retrato(pagina), g, `Próximo number ${vez + 1}, at once`);
          await estado_em_repouso(pagina);
          confere_momento(await retrato(pagina), g, `Próximo number ${vez + 1}, at rest`);
          vistos++;
        }
        assert.ok(vistos >= n, 'the lesson was stepped to its end');
        assert.equal((await retrato(pagina)).console, g.completa);
        // Anterior: a move, at rest at once.
        for (let vez = 0; vez < 6; vez++) {
          await botao(pagina, 'Anterior').click();
          const r = await retrato(pagina);
          assert.notEqual(r.estado, 'executando', 'Anterior runs nothing');
          confere_momento(r, g, `Anterior number ${vez + 1}`);
        }
        // Próximo pressed twice at once: the passage of the first is finished
        // by the second.
        await botao(pagina, 'Próximo').click();
        await botao(pagina, 'Próximo').click();
        confere_momento(await retrato(pagina), g, 'two quick presses');
        await estado_em_repouso(pagina);
        confere_momento(await retrato(pagina), g, 'two quick presses, at rest');
        await pagina.evaluate(() => document.activeElement?.blur());
        await pagina.keyboard.press('Home');
        confere_momento(await retrato(pagina), g, 'Home');
        await pagina.keyboard.press('End');
        await estado_em_repouso(pagina);
        const fim = await retrato(pagina);
        confere_momento(fim, g, 'End');
        assert.equal(fim.estado, 'encerrada');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('Copiar link and a reload rebuild what is on screen', () => {
  const g = gabarito(licao);
  // Where the lesson is left: a number of presses, with or without step mode.
  const casos = [[0, false], [3, false], [5, true], [9, true], [12, false], [40, true]];
  for (const [presses, passo_a_passo] of casos) {
    test(`${presses} presses of Próximo${passo_a_passo ? ' in step mode' : ''}`, async () => {
      const original = await abre_pagina(navegador());
      let copia = null;
      try {
        const { pagina } = original;
        await define_velocidade(pagina, 4);
        if (passo_a_passo) await liga_passo_a_passo(pagina);
        await abre_licao(pagina);
        for (let k = 0; k < presses; k++) {
          if (await botao(pagina, 'Próximo').isDisabled()) break;
          await botao(pagina, 'Próximo').click();
          await estado_em_repouso(pagina);
        }
        const antes = await retrato(pagina);
        confere_momento(antes, g, 'before the link');
        await botao(pagina, 'Copiar link').click();
        await pagina.locator('#aviso-link').filter({ hasText: /link/i }).waitFor({ timeout: espera_longa });
        const endereco = pagina.url();
        copia = await abre_pagina(navegador());
        await copia.pagina.goto(endereco);
        await copia.pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor === c,
          antes.cursor, { timeout: espera_longa });
        await estado_em_repouso(copia.pagina);
        assert.deepEqual(await retrato(copia.pagina), antes, 'the link rebuilds the moment on screen');
        await pagina.reload();
        await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor === c,
          antes.cursor, { timeout: espera_longa });
        await estado_em_repouso(pagina);
        assert.deepEqual(await retrato(pagina), antes, 'a reload rebuilds it too');
        confere_sem_erros(original.erros);
        confere_sem_erros(copia.erros);
      } finally {
        await original.contexto.close();
        await copia?.contexto.close();
      }
    });
  }
});

describe('keys step a lesson from the page\'s body', () => {
  test('PageDown, PageUp, the arrows, Space, Home and End; never from a text field', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await define_velocidade(pagina, 4);
      await abre_licao(pagina);
      const n = gabarito(licao).comandos.length;
      const comando = async () => Number((await retrato(pagina)).cursor.split('.')[0]);
      await pagina.evaluate(() => document.activeElement?.blur());
      const passos = [
        ['PageDown', 1], ['PageDown', 2], ['PageDown', 3], ['PageUp', 2], ['ArrowRight', 3], ['ArrowLeft', 2],
        [' ', 3], ['End', n], ['PageDown', n], ['Home', 0], ['PageUp', 0],
      ];
      for (const [tecla, esperado] of passos) {
        await pagina.keyboard.press(tecla === ' ' ? 'Space' : tecla);
        await estado_em_repouso(pagina);
        assert.equal(await comando(), esperado, `after ${tecla}`);
      }
      // In a text field the keys are the field's.
      await roteiro_da(pagina).focus();
      await pagina.keyboard.press('PageDown');
      await entrada_da(pagina).focus();
      await pagina.keyboard.press('ArrowRight');
      assert.equal(await comando(), 0, 'keys in a text field leave the lesson alone');
      assert.match(await pagina.locator('body').evaluate(() => document.getElementById('dica-roteiro').textContent),
        /PageDown/, 'the hint names the keys');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('typed at full speed', () => {
  test('quick typed inserts: the console and the drawing never part', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await define_velocidade(pagina, 2);
      const proximo = gerador(21);
      const linhas = Array.from({ length: 14 }, () => `i ${proximo() % 60}`);
      const consoles = [];
      for (let k = 0; k <= linhas.length; k++) {
        const feitas = linhas.slice(0, k);
        const partes = saida_nativa(feitas.map((l) => `${l}\n`).join('')).split(prompt);
        let texto = partes[0];
        for (let i = 1; i < partes.length; i++) texto += prompt + (i <= feitas.length ? `${feitas[i - 1]}\n` : '') + partes[i];
        consoles.push(texto);
      }
      const descricoes = linhas.map((_, k) => descricao_de(arvore_do_nucleo(linhas.slice(0, k + 1).map((l) => `${l}\n`).join(''))));
      const entrada = entrada_da(pagina);
      for (const [k, linha] of linhas.entries()) {
        await entrada.fill(linha);
        await entrada.press('Enter');
        const r = await retrato(pagina);
        // The console never runs ahead of the drawing: what it shows is the
        // start of the session's text, and at a command's end the drawing is
        // that command's tree.
        assert.ok(consoles.at(-1).startsWith(r.console), `after line ${k + 1}: the console is the session's start`);
        const [kk, jj] = r.cursor.split('.').map(Number);
        if (kk > 0 && r.console === consoles[kk]) {
          assert.equal(r.descricao, descricoes[kk - 1], `after line ${k + 1}, cursor ${kk}.${jj}: the drawing`);
        }
        assert.ok(kk >= k, `after line ${k + 1}: the drawing is at most the current command behind (cursor ${r.cursor})`);
      }
      await pagina.waitForFunction(() => document.querySelector('main#principal').dataset.estado === 'aguardando',
        null, { timeout: espera_longa });
      const fim = await retrato(pagina);
      assert.equal(fim.console, consoles.at(-1));
      assert.equal(fim.descricao, descricoes.at(-1));
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('a detour from a lesson', () => {
  test('a line typed during a lesson starts from its tree; Voltar à aula returns to its step', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const g = gabarito(licao);
      await define_velocidade(pagina, 4);
      await abre_licao(pagina);
      for (let k = 0; k < 5; k++) {
        await botao(pagina, 'Próximo').click();
        await estado_em_repouso(pagina);
      }
      const na_aula = await retrato(pagina);
      confere_momento(na_aula, g, 'before the detour');
      const feitos = g.comandos.slice(0, 5).map((c) => c.texto);
      await entrada_da(pagina).fill('i 27');
      await entrada_da(pagina).press('Enter');
      await pagina.waitForFunction(() => document.querySelector('main#principal').dataset.estado === 'aguardando',
        null, { timeout: espera_longa });
      // The lesson's output up to where it stood, then the line typed and
      // what the program printed for it.
      const antes = saida_nativa(feitos.map((l) => `${l}\n`).join(''));
      const depois = saida_nativa([...feitos, 'i 27'].map((l) => `${l}\n`).join(''));
      const desvio = await retrato(pagina);
      assert.equal(desvio.console, `${antes}i 27\n${depois.slice(antes.length)}`);
      assert.equal(desvio.descricao, descricao_de(arvore_do_nucleo([...feitos, 'i 27'].map((l) => `${l}\n`).join(''))));
      assert.ok(await botao(pagina, 'Voltar à aula').isVisible(), 'the way back is offered');
      await botao(pagina, 'Voltar à aula').click();
      await estado_em_repouso(pagina);
      assert.deepEqual(await retrato(pagina), na_aula, 'back at the lesson\'s step, as it was');
      assert.ok(await botao(pagina, 'Voltar à aula').isHidden());
      await botao(pagina, 'Próximo').click();
      await estado_em_repouso(pagina);
      confere_momento(await retrato(pagina), g, 'the lesson goes on');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
