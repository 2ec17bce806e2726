// Links and reloads: a session's state is its input, and the page rebuilds
// it by replaying.  For each kind of link (a lesson at a step, typed lines)
// the link copied from one page, opened in another, must give the same
// console, the same drawing and the same lesson state; a reload or a return
// from another page must give back the session; and a damaged or hostile
// link must give a fresh session and a message, and never run anything but
// the engine.  Prints the length of a few links and the time to rebuild a
// session of 100,000 commands (figures only, never asserted).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createDeflateRaw, deflateRawSync, inflateRawSync } from 'node:zlib';
import {
  abre_pagina, abre_roteiro, banner, botao, caminhos, comandos_nativos, confere_sem_erros, digita, digita_e_confere, entrada_da,
  espera_console, espera_longa, executa_nativo, gerador, le_console, prompt, roteiro_da, telas_esperadas, usa_navegador,
} from './apoio.mjs';
import { espera } from './comum.mjs';

const navegador = usa_navegador();
const endereco_base = pathToFileURL(join(caminhos.pagina, 'index.html')).href;
const hash_de = (dados) => `aula=${deflateRawSync(Buffer.from(dados)).toString('base64url')}`;

// --- what is on screen ---------------------------------------------------------

// The drawing once it has settled: its description (every node's value and
// stored factor in pre-order, and the marked ones) and every drawn node.
async function desenho_de(pagina) {
  const pronto = await pagina.waitForFunction(() => {
    const svg = document.querySelector('svg.arvore');
    if (!svg || svg.getAttribute('aria-busy') !== 'false') return null;
    const descricao = document.getElementById('descricao-arvore').textContent;
    const n = Number(descricao.match(/com (\d+) nós/)?.[1] ?? 0);
    const nos = [...svg.querySelectorAll('g.no[data-valor]')]
      .map((g) => `${g.dataset.valor}:${g.dataset.fb}${g.hasAttribute('data-marcado') ? '!' : ''}`).sort();
    return nos.length === n ? JSON.stringify({ descricao, nos }) : null;
  }, null, { timeout: espera_longa, polling: 100 });
  return JSON.parse(await pronto.jsonValue());
}

async function na_tela(pagina) {
  return {
    console: await le_console(pagina),
    estado: await pagina.locator('main#principal').getAttribute('data-estado'),
    roteiro: await roteiro_da(pagina).inputValue(),
    legenda: await pagina.locator('#legenda-aula').evaluate((e) => (e.hidden ? null : e.textContent)),
    contador: await pagina.locator('#progresso-aula').evaluate((e) => (e.hidden ? null : e.textContent)),
    entrada: await entrada_da(pagina).isEnabled(),
    desenho: await desenho_de(pagina),
  };
}

// Waits until `pagina` shows what `esperado` (from na_tela) records: the
// console and state first, then the lesson's counter, which comes once its
// steps are counted; then compares everything.
async function espera_igual(pagina, esperado, rotulo) {
  await espera_console(pagina, esperado.console, { estado: esperado.estado, timeout: espera_longa, rotulo });
  if (esperado.contador !== null) {
    await pagina.waitForFunction((t) => document.getElementById('progresso-aula')?.textContent === t,
      esperado.contador, { timeout: espera_longa }).catch(() => {});
  }
  assert.deepEqual(await na_tela(pagina), esperado, rotulo);
}

async function copia_link(pagina) {
  await pagina.locator('#aviso-link').evaluate((e) => { e.textContent = ''; });
  await botao(pagina, 'Copiar link').click();
  await pagina.locator('#aviso-link').filter({ hasText: /link/i }).waitFor({ timeout: espera_longa });
  return pagina.url();
}

// Opens `endereco` in a context of its own (nothing kept from another tab).
async function abre_endereco(endereco, { antes } = {}) {
  const contexto = await navegador().newContext();
  contexto.setDefaultTimeout(espera_longa);
  const pagina = await contexto.newPage();
  const erros = [];
  pagina.on('pageerror', (e) => erros.push(String(e?.stack ?? e)));
  if (antes) await antes(pagina);
  await pagina.goto(endereco);
  return { contexto, pagina, erros };
}

const lista_licoes = (pagina) => pagina.getByRole('combobox', { name: 'Lições' });
const espera_contador = (pagina, texto) =>
  pagina.locator('#progresso-aula').filter({ hasText: texto }).waitFor({ timeout: espera_longa });

// Steps a lesson to command `passos`; one in Roteiro not yet opened is
// opened first, at command 0.
async function anda(pagina, passos) {
  if (await pagina.locator('#progresso-aula').isHidden()) {
    await botao(pagina, 'Próximo').click();
    await espera_contador(pagina, /comando 0 de/);
  }
  for (let k = 1; k <= passos; k++) {
    await botao(pagina, 'Próximo').click();
    await espera_contador(pagina, new RegExp(`comando ${k} de \\d+`));
    await pagina.waitForFunction(() => ['pausa', 'encerrada'].includes(document.querySelector('main').dataset.estado),
      null, { timeout: espera_longa });
  }
}

// --- the console a typed session shows -------------------------------------------

// For lines that are each one whole command: the output with every line
// echoed after the prompt it answers.
function console_digitado(linhas) {
  const partes = executa_nativo(linhas.map((l) => `${l}\n`).join('')).toString('utf8').split(prompt);
  assert.equal(partes.length, linhas.length + 2, 'one prompt per line');
  return partes[0] + prompt + linhas.map((l, k) => `${l}\n${partes[k + 1]}${prompt}`).join('');
}

function comandos_aleatorios(semente, quantos) {
  const proximo = gerador(semente);
  return Array.from({ length: quantos }, () => `${proximo() % 3 === 0 ? 'd' : 'i'} ${proximo() % 1000}`);
}

// --- links ---------------------------------------------------------------------------

describe('a lesson link opens the lesson at its step', () => {
  // Each case brings a fresh page to some point of a lesson.
  const casos = [
    ['a library lesson with captions, at step 6', async (pagina) => {
      await lista_licoes(pagina).selectOption({ label: 'Rotação dupla esquerda-direita, h = 1: 50, 20, 70, 10, 30 e depois 25' });
      await espera_contador(pagina, /comando 0 de \d+/);
      await anda(pagina, 6);
    }],
    ['the guide\'s longest session, stepped to its end', async (pagina) => {
      const opcoes = await lista_licoes(pagina).locator('optgroup[label="Sessões do guia"] option')
        .evaluateAll((os) => os.map((o) => o.value));
      let maior = null;
      for (const valor of opcoes) {
        await lista_licoes(pagina).selectOption(valor);
        const texto = await roteiro_da(pagina).inputValue();
        if (!maior || texto.length > maior.tamanho) maior = { valor, tamanho: texto.length, texto };
      }
      await lista_licoes(pagina).selectOption(maior.valor);
      // The number of commands comes from the native program, so that the
      // wait cannot be met by the counter of a lesson opened before: one for
      // each prompt but the last, unless F ended the session.
      const sem_legendas = maior.texto.split('\n').filter((l) => !l.startsWith('#')).join('\n');
      const n = comandos_nativos(sem_legendas);
      await espera_contador(pagina, new RegExp(`comando 0 de ${n}\\b`));
      await anda(pagina, n);
      await espera_contador(pagina, 'fim do roteiro');
      return 'the guide\'s longest session, at its end';
    }],
    ['back one step with Anterior, after a removal that leaves marks', async (pagina) => {
      await roteiro_da(pagina).fill('# marcas\ni 20\ni 10\ni 30\ni 5\nd 30\ni 1\nm\n');
      await anda(pagina, 6);
      await botao(pagina, 'Anterior').click();
      await espera_contador(pagina, /comando 5 de/);
    }],
    ['a lesson run whole with Executar', async (pagina) => {
      await roteiro_da(pagina).fill('i 4 i 5 i 7 i 2 i 1 i 3 i 6\nd 4\nm\n');
      await botao(pagina, 'Executar').click();
      await espera_console(pagina, executa_nativo('i 4 i 5 i 7 i 2 i 1 i 3 i 6\nd 4\nm\n').toString('utf8'),
        { estado: 'encerrada', timeout: espera_longa });
    }],
    ['a file with CR and bytes that are not UTF-8, at step 2', async (pagina) => {
      const bytes = Buffer.concat([Buffer.from('i 3\r\n'), Buffer.from([0xff, 0xfe]), Buffer.from('i 1\r\ni 2\r\nm\r\n')]);
      await abre_roteiro(pagina, 'bruto.txt', bytes);
      await espera_contador(pagina, /comando 0 de/);
      await anda(pagina, 2);
    }],
  ];

  for (const [nome, prepara] of casos) {
    test(`${nome}: the link rebuilds the console, the drawing and the lesson`, async () => {
      const original = await abre_pagina(navegador());
      let copia;
      try {
        const figura = await prepara(original.pagina);
        const esperado = await na_tela(original.pagina);
        const endereco = await copia_link(original.pagina);
        assert.match(new URL(endereco).hash, /^#aula=[A-Za-z0-9_-]+&passo=(\d+|fim)(&etapa=\d+)?(&passo_a_passo=[01])?(&velocidade=\d)?$/);
        if (figura) console.log(`# link to ${figura}: ${endereco.length - endereco_base.length} characters after the page's address`);
        copia = await abre_endereco(endereco);
        await espera_igual(copia.pagina, esperado, nome);
        // The rebuilt lesson goes on as the original does.
        if (esperado.estado === 'pausa') {
          for (const pagina of [original.pagina, copia.pagina]) await botao(pagina, 'Próximo').click();
          const seguinte = await (async () => {
            await original.pagina.waitForFunction(() => document.querySelector('main').dataset.estado !== 'executando',
              null, { timeout: espera_longa });
            return na_tela(original.pagina);
          })();
          await espera_igual(copia.pagina, seguinte, `${nome}, one step on`);
        }
        confere_sem_erros(original.erros);
        confere_sem_erros(copia.erros);
      } finally {
        await original.contexto.close();
        await copia?.contexto.close();
      }
    });
  }
});

describe('a typed session\'s link replays its lines', () => {
  const casos = [
    ['rotations, a removal that leaves marks, a value asked for on a line of its own, markup', [
      'i 4 i 5 i 7 i 2 i 1 i 3 i 6', 'd 4', { texto: 'd', pede_valor: true }, '1', 'x', 'm',
      '<b>negrito</b> i 9 <img src=x onerror="window.invadida=1">']],
    ['ended with f', ['i 1', 'i 2', 'f']],
    ['no line typed', []],
  ];

  for (const [nome, linhas] of casos) {
    test(`${nome}: same console and drawing, and the session goes on`, async () => {
      const original = await abre_pagina(navegador());
      let copia;
      try {
        if (linhas.at(-1) === 'f') {
          await digita_e_confere(original.pagina, linhas.slice(0, -1));
          await digita(original.pagina, 'f');
          await espera_console(original.pagina, telas_esperadas(linhas).at(-1), { estado: 'encerrada' });
        } else {
          await digita_e_confere(original.pagina, linhas);
        }
        const esperado = await na_tela(original.pagina);
        const endereco = await copia_link(original.pagina);
        assert.match(new URL(endereco).hash, /^#digitado=[A-Za-z0-9_-]+(&velocidade=\d)?$/);
        copia = await abre_endereco(endereco);
        await espera_igual(copia.pagina, esperado, nome);
        assert.equal(await copia.pagina.locator('#console img, #console b').count(), 0, 'markup stays text');
        assert.equal(await copia.pagina.evaluate(() => window.invadida), undefined, 'nothing ran');
        if (esperado.entrada) {
          // Typed on in both, they stay alike: the rebuilt session is live.
          for (const pagina of [original.pagina, copia.pagina]) await digita(pagina, 'i 8');
          const todas = [...linhas, 'i 8'];
          await espera_console(original.pagina, telas_esperadas(todas).at(-1), { estado: 'aguardando' });
          await espera_igual(copia.pagina, await na_tela(original.pagina), `${nome}, one line on`);
        }
        confere_sem_erros(original.erros);
        confere_sem_erros(copia.erros);
      } finally {
        await original.contexto.close();
        await copia?.contexto.close();
      }
    });
  }
});

// --- reloads -------------------------------------------------------------------------

describe('a reload or a return rebuilds the session', () => {
  const voltas = [
    ['a reload', (pagina) => pagina.reload()],
    ['a return from the guide', async (pagina) => {
      await pagina.goto(pathToFileURL(join(caminhos.pagina, 'guia.html')).href);
      await pagina.goBack();
    }],
  ];
  const sessoes = [
    ['typed lines, one waiting for its value', async (pagina) => {
      await digita_e_confere(pagina, ['i 30 i 10', 'i 20', 'd 30', { texto: 'i', pede_valor: true }]);
    }],
    ['a lesson at step 3', async (pagina) => {
      await lista_licoes(pagina).selectOption({ label: 'Remoção de um nó com dois filhos' });
      await espera_contador(pagina, /comando 0 de \d+/);
      await anda(pagina, 3);
    }],
    ['typed lines after a link was copied: the newer session', async (pagina) => {
      await digita_e_confere(pagina, ['i 1', 'i 2']);
      await copia_link(pagina);
      for (const linha of ['i 3', 'm']) await digita(pagina, linha);
      await espera_console(pagina, telas_esperadas(['i 1', 'i 2', 'i 3', 'm']).at(-1), { estado: 'aguardando' });
    }],
  ];

  for (const [como, volta] of voltas) {
    for (const [nome, prepara] of sessoes) {
      test(`${como}, ${nome}`, async () => {
        const { contexto, pagina, erros } = await abre_pagina(navegador());
        try {
          await prepara(pagina);
          const esperado = await na_tela(pagina);
          await volta(pagina);
          await espera_igual(pagina, esperado, `${nome}, after ${como}`);
          confere_sem_erros(erros);
        } finally {
          await contexto.close();
        }
      });
    }
  }

  test('after Reiniciar, a reload gives a fresh session', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await digita_e_confere(pagina, ['i 5', 'i 6']);
      await copia_link(pagina);
      await botao(pagina, 'Reiniciar').click();
      await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
      assert.equal(new URL(pagina.url()).hash, '', 'the link no longer stands');
      await pagina.reload();
      await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
      // Nothing comes back later either: the first line typed is the first.
      await digita_e_confere(pagina, ['i 5', 'm']);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

// --- the step on screen, step mode and speed ---------------------------------------------

// A lesson whose third command is a double rotation: several steps.
const licao_rotacao = 'i 30\ni 10\ni 20\nm\n';
const chave_passo = (pagina) => pagina.getByRole('switch', { name: 'Passo a passo' });
const velocidade_da = (pagina) => pagina.getByRole('slider', { name: 'Velocidade' });
const cursor_de = (pagina) => pagina.locator('main#principal').getAttribute('data-cursor');

// Moves the speed slider with the keyboard, as a person does.
async function define_velocidade(pagina, posicao) {
  const controle = velocidade_da(pagina);
  await controle.focus();
  await controle.press('Home');
  for (let i = 0; i < posicao; i++) await controle.press('ArrowRight');
  assert.equal(await controle.inputValue(), String(posicao));
}

async function liga_passo_a_passo(pagina) {
  await chave_passo(pagina).click();
  assert.equal(await chave_passo(pagina).getAttribute('aria-checked'), 'true');
}

// The controls and the position, besides what na_tela reads.
const controles_de = async (pagina) => ({
  passo_a_passo: await chave_passo(pagina).getAttribute('aria-checked'),
  velocidade: await velocidade_da(pagina).inputValue(),
  cursor: await cursor_de(pagina),
});

// A key pressed from outside any text field, as a presenter's clicker does.
async function tecla(pagina, nome) {
  await pagina.evaluate(() => document.activeElement?.blur());
  await pagina.keyboard.press(nome);
}

// Waits until the cursor stands somewhere else than `antes`.
const espera_mover = (pagina, antes) => pagina.waitForFunction(
  (a) => document.getElementById('principal').dataset.cursor !== a, antes, { timeout: espera_longa });

const espera_parado = (pagina) => pagina.waitForFunction(
  () => document.querySelector('svg.arvore')?.getAttribute('aria-busy') === 'false' &&
    ['pausa', 'aguardando', 'encerrada'].includes(document.getElementById('principal').dataset.estado),
  null, { timeout: espera_longa });

// Opens licao_rotacao and steps it to command `k`, at full pace.
async function abre_licao_rotacao(pagina, k) {
  await define_velocidade(pagina, 4);
  await roteiro_da(pagina).fill(licao_rotacao);
  await anda(pagina, k);
}

describe('the step on screen, step mode and speed survive a link and a reload', () => {
  test('a link copied while a command plays holds the command done', async () => {
    const original = await abre_pagina(navegador());
    let copia;
    try {
      const { pagina } = original;
      await abre_licao_rotacao(pagina, 2);
      // Slow, so that the rotation is still playing when the link is copied.
      await define_velocidade(pagina, 0);
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction(() => document.querySelector('svg.arvore')?.getAttribute('aria-busy') === 'true' &&
        document.getElementById('principal').dataset.cursor.startsWith('3.'), null, { timeout: espera_longa });
      const endereco = await copia_link(pagina);
      assert.equal(await pagina.locator('svg.arvore').getAttribute('aria-busy'), 'true',
        'the rotation was still playing once the link was copied');
      assert.match(new URL(endereco).hash, /^#aula=[A-Za-z0-9_-]+&passo=3&velocidade=0$/);
      const guardado = await pagina.evaluate(() => JSON.parse(sessionStorage.getItem('avl.estado')));
      assert.deepEqual([guardado.passo, guardado.etapa], [3, null], 'the tab keeps the command done');
      await espera_parado(pagina);
      const esperado = await na_tela(pagina);
      copia = await abre_endereco(endereco);
      await espera_igual(copia.pagina, esperado, 'the link');
      assert.deepEqual(await controles_de(copia.pagina), await controles_de(pagina));
      // The next key goes on to the next command, in both.
      await botao(pagina, 'Próximo').click();
      await tecla(copia.pagina, 'PageDown');
      await espera_parado(pagina);
      await espera_igual(copia.pagina, await na_tela(pagina), 'one command on');
      confere_sem_erros(original.erros);
      confere_sem_erros(copia.erros);
    } finally {
      await original.contexto.close();
      await copia?.contexto.close();
    }
  });

  test('a typed session held at a step in step mode: its link and a reload rebuild that step', async () => {
    const original = await abre_pagina(navegador());
    let copia;
    try {
      const { pagina } = original;
      await define_velocidade(pagina, 4);
      await digita_e_confere(pagina, ['i 30', 'i 10']);
      await liga_passo_a_passo(pagina);
      await digita(pagina, 'i 20');
      // Step mode stops at the new command's first step.
      await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.0', null,
        { timeout: espera_longa });
      const esperado = await na_tela(pagina);
      const controles = await controles_de(pagina);
      const endereco = await copia_link(pagina);
      assert.match(new URL(endereco).hash, /^#digitado=[A-Za-z0-9_-]+&passo=3&etapa=0&velocidade=4$/);
      copia = await abre_endereco(endereco);
      await espera_igual(copia.pagina, esperado, 'the link');
      assert.deepEqual(await controles_de(copia.pagina), controles, 'the link');
      await copia.pagina.reload();
      await espera_igual(copia.pagina, esperado, 'the link, reloaded');
      assert.deepEqual(await controles_de(copia.pagina), controles, 'the link, reloaded');
      // Both go on to the next step.
      for (const p of [pagina, copia.pagina]) await tecla(p, 'PageDown');
      await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.1', null,
        { timeout: espera_longa });
      await espera_igual(copia.pagina, await na_tela(pagina), 'one step on');
      assert.equal(await cursor_de(copia.pagina), '3.1');
      confere_sem_erros(original.erros);
      confere_sem_erros(copia.erros);
    } finally {
      await original.contexto.close();
      await copia?.contexto.close();
    }
  });

  test('a reload mid-rotation keeps step mode, the speed and the step, and the next key shows the next step', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await abre_licao_rotacao(pagina, 2);
      await liga_passo_a_passo(pagina);
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.0', null,
        { timeout: espera_longa });
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.1', null,
        { timeout: espera_longa });
      const esperado = await na_tela(pagina);
      const controles = await controles_de(pagina);
      await pagina.reload();
      await espera_igual(pagina, esperado, 'after the reload');
      assert.deepEqual(await controles_de(pagina), controles, 'after the reload');
      await tecla(pagina, 'PageDown');
      await espera_mover(pagina, '3.1');
      assert.equal(await cursor_de(pagina), '3.2', 'the next step of the rotation');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('a hostile record in the tab is never followed', () => {
  // What a lesson at 3.1, step mode on and full pace, keeps, with one field
  // changed; then what the page opens at, and what its notice says.
  const assentado_em = (k) => new RegExp(`comando ${k} de 4 · etapa (\\d+) de \\1\\b`);
  const casos = [
    ['a step that is a word', { etapa: 'x' }, assentado_em(3), /não valia.*etapa/],
    ['a step of 1.5', { etapa: 1.5 }, assentado_em(3), /não valia.*etapa/],
    ['a negative step', { etapa: -1 }, assentado_em(3), /não valia.*etapa/],
    ['a step past the command', { etapa: 99 }, assentado_em(3), /não valia.*passa do fim do comando 3/],
    ['a command that is a word', { passo: 'x' }, /comando 0 de 4/, /não valia.*passo/],
    ['a command past the lesson', { passo: 99, etapa: null }, /comando 4 de 4 .*fim do roteiro/, /não valia.*passa do fim da aula/],
    ['a huge command', { passo: 1e300 }, /comando 0 de 4/, /não valia.*passo/],
    ['a speed past the slider', { velocidade: 9 }, /comando 3 de 4 · etapa 2 de/, /não valia.*velocidade/],
    ['no type', { tipo: undefined }, null, /não pôde ser lida/],
  ];
  for (const [nome, troca, contador, aviso] of casos) {
    test(nome, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador());
      try {
        await abre_licao_rotacao(pagina, 2);
        await liga_passo_a_passo(pagina);
        await botao(pagina, 'Próximo').click();
        await botao(pagina, 'Próximo').click();
        await pagina.waitForFunction(() => document.getElementById('principal').dataset.cursor === '3.1', null,
          { timeout: espera_longa });
        await pagina.evaluate((t) => {
          const registro = JSON.parse(sessionStorage.getItem('avl.estado'));
          sessionStorage.setItem('avl.estado', JSON.stringify({ ...registro, ...t }));
        }, troca);
        await pagina.reload();
        await pagina.locator('#aviso').filter({ hasText: aviso }).waitFor({ timeout: espera_longa });
        if (contador) {
          await espera_contador(pagina, contador);
          // The lesson goes on from there.
          await tecla(pagina, 'PageUp');
          await espera_parado(pagina);
          assert.doesNotMatch(await pagina.locator('#progresso-aula').textContent(), /NaN|undefined/);
        } else {
          await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
          await digita_e_confere(pagina, ['i 1', 'm']);
        }
        assert.doesNotMatch(await pagina.locator('#aviso').textContent(), /motor parou/);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }

  test('a link to a command past the lesson opens at its end, and says so', async () => {
    const { contexto, pagina, erros } = await abre_endereco(`${endereco_base}#${hash_de(licao_rotacao)}&passo=40&etapa=2`);
    try {
      await espera_contador(pagina, /comando 4 de 4 .*fim do roteiro/);
      await pagina.locator('#aviso').filter({ hasText: /não valia.*passa do fim da aula/ }).waitFor({ timeout: espera_longa });
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

// --- damaged and hostile links ---------------------------------------------------------

describe('a link that cannot be read gives a fresh session and says so', () => {
  const boa = hash_de('i 1\ni 2\n'.repeat(40));
  const bomba = async () => {
    // 1 GiB of zeros, about 1 MB once deflated.
    const compressor = createDeflateRaw({ level: 9 });
    const partes = [];
    compressor.on('data', (c) => partes.push(c));
    const zeros = Buffer.alloc(1 << 20);
    for (let i = 0; i < 1024; i++) compressor.write(zeros);
    await new Promise((pronto) => compressor.end(pronto));
    return `aula=${Buffer.concat(partes).toString('base64url')}&passo=0`;
  };
  // name, the hash (or a function giving it), and whether it goes in by
  // the address (false: set from the page, as a browser takes no address
  // that long).
  const casos = [
    ['truncated', boa.slice(0, boa.length - 12)],
    ['not base64url', 'aula=y1Qw4c$pU0OX*KVL'],
    ['a field the page does not know', 'roteiro=y1Qw4cpU0OXKVLDkyuVK4wIA'],
    ['the same field twice', `${boa}&${boa}`],
    ['a step that is no number', `${boa}&passo=-3`],
    ['a speed past the slider', `${boa}&passo=1&velocidade=9`],
    ['step mode neither on nor off', `${boa}&passo=1&passo_a_passo=sim`],
    ['bytes after the compressed stream', `${boa}AAAAAAAA`],
    ['a deflate bomb of 1 GiB', bomba],
    ['10 MB', `aula=${'A'.repeat(10_000_000)}`, false],
  ];

  for (const [nome, dado, pelo_endereco = true] of casos) {
    test(nome, async () => {
      const hash = typeof dado === 'function' ? await dado() : dado;
      const { contexto, pagina, erros } = await abre_endereco(pelo_endereco ? `${endereco_base}#${hash}` : endereco_base, {
        antes: pelo_endereco ? undefined : (p) => p.addInitScript((h) => history.replaceState(null, '', `#${h}`), hash),
      });
      try {
        await pagina.locator('#aviso').filter({ hasText: 'Este link não pôde ser lido' }).waitFor({ timeout: espera_longa });
        await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
        assert.ok(await entrada_da(pagina).isEnabled(), 'Entrada takes lines');
        assert.equal(new URL(pagina.url()).hash, '', 'the bad link is gone from the address');
        await digita_e_confere(pagina, ['i 1', 'm']);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }

  test('a link whose lesson is markup runs it as a lesson, and shows it as text', async () => {
    const licao = '# <img src=x onerror="window.invadida=1">\ni 1 <script>window.invadida=1</script>\nm\n';
    const { contexto, pagina, erros } = await abre_endereco(`${endereco_base}#${hash_de(licao)}&passo=2`);
    try {
      await espera_contador(pagina, /comando 2 de/);
      assert.equal(await roteiro_da(pagina).inputValue(), licao);
      assert.equal(await pagina.locator('#legenda-aula').textContent(), '<img src=x onerror="window.invadida=1">');
      assert.equal(await pagina.locator('main img, main script').count(), 0);
      await botao(pagina, 'Executar').click();
      const sem_legendas = licao.split('\n').filter((l) => !l.startsWith('#')).join('\n');
      await espera_console(pagina, executa_nativo(sem_legendas).toString('utf8'), { estado: 'encerrada' });
      assert.equal(await pagina.evaluate(() => window.invadida), undefined, 'nothing ran');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

// --- figures ----------------------------------------------------------------------------

describe('long sessions through links', () => {
  test('1,000 typed commands: the page\'s own link for them, and back', async () => {
    const linhas = comandos_aleatorios(11, 1000);
    const { contexto, pagina, erros } = await abre_endereco(
      `${endereco_base}#digitado=${deflateRawSync(Buffer.from(linhas.map((l) => `${l}\n`).join(''))).toString('base64url')}`);
    try {
      await espera_console(pagina, console_digitado(linhas), { estado: 'aguardando', timeout: espera_longa });
      const endereco = await copia_link(pagina);
      const dados = new URL(endereco).hash.slice('#digitado='.length);
      assert.equal(inflateRawSync(Buffer.from(dados, 'base64url')).toString('utf8'), linhas.map((l) => `${l}\n`).join(''));
      console.log(`# link to 1,000 typed commands: ${endereco.length - endereco_base.length} characters after the page's address`);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('100,000 typed commands rebuilt from a link', async () => {
    const linhas = comandos_aleatorios(12, 100_000);
    const hash = `digitado=${deflateRawSync(Buffer.from(linhas.map((l) => `${l}\n`).join(''))).toString('base64url')}`;
    const esperado = console_digitado(linhas);
    const { contexto, pagina, erros } = await abre_endereco(endereco_base);
    try {
      await espera_console(pagina, banner + prompt, { estado: 'aguardando' });
      const t0 = Date.now();
      await pagina.goto(`${endereco_base}#${hash}`);
      await pagina.waitForFunction((n) => document.querySelector('[role="log"]')?.textContent.length >= n &&
        document.querySelector('main#principal')?.dataset.estado === 'aguardando', esperado.length,
      { timeout: espera(1_800_000), polling: 500 });
      const ms = Date.now() - t0;
      assert.equal(await le_console(pagina), esperado);
      console.log(`# 100,000 typed commands (a link of ${hash.length} characters) rebuilt in ${(ms / 1000).toFixed(1)} s`);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
