// Every character of the console can be read, and the console follows the
// output as a terminal does.  At each width, from a phone to a wide screen
// (640 is 1280 at 200% zoom, 320 the narrowest phone), after each action a
// learner takes (a typed command, Executar, Próximo, Anterior, the end of an
// animation) the console shows its last line; and the last character of
// every line can be brought into view inside the console.  A learner who has
// scrolled up is left there until back at the end.  Stepping never moves
// the window.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, botao, confere_fim, confere_sem_erros, digita, espera_console, espera_curta, espera_longa, executa_nativo, fins_de_prompt,
  roteiro_da, telas_esperadas, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

const larguras = [320, 390, 640, 1024, 1280, 1920];

// Where the end of the console's text lies on screen, against the
// console's visible box.
const fim_visivel = (pagina) => pagina.evaluate(() => {
  const log = document.querySelector('[role="log"]');
  const caixa = log.getBoundingClientRect();
  const andador = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
  let ultimo = null;
  for (let no = andador.nextNode(); no; no = andador.nextNode()) if (no.data.length > 0) ultimo = no;
  if (!ultimo) return { ok: true };
  const faixa = document.createRange();
  // The last character that is not a line end.
  let i = ultimo.data.length - 1;
  while (i > 0 && ultimo.data[i] === '\n') i--;
  faixa.setStart(ultimo, i);
  faixa.setEnd(ultimo, i + 1);
  const r = faixa.getBoundingClientRect();
  const ok = r.height > 0 && r.top >= caixa.top - 1 && r.bottom <= caixa.bottom + 1 &&
    r.left >= caixa.left - 1 && r.right <= caixa.right + 1;
  return { ok, r: [r.left, r.top, r.right, r.bottom], caixa: [caixa.left, caixa.top, caixa.right, caixa.bottom] };
});

// Waits until the console shows its last line (after an update, the follow
// comes with the next frame).
async function confere_fim_visivel(pagina, rotulo, timeout = espera_longa) {
  // Looked at, as a learner would: a click far down the page (Anterior, at
  // a narrow width) may have scrolled the window past the console, and a
  // console out of view is not laid out until it comes back.
  await pagina.getByRole('log').evaluate((e) => e.scrollIntoView({ block: 'nearest' }));
  try {
    await pagina.waitForFunction(() => {
      const log = document.querySelector('[role="log"]');
      return log.scrollHeight - log.scrollTop - log.clientHeight <= 4;
    }, null, { timeout, polling: 50 });
  } catch {
    // Measured below, with the figures.
  }
  const medida = await fim_visivel(pagina);
  assert.ok(medida.ok, `${rotulo}: the last line is not in view (${JSON.stringify(medida)})`);
}

// For each line of the console, brings its last character into view inside
// the console (as a person scrolling would) and checks that it is all there.
// Returns the lines that could not be seen whole.
const linhas_cortadas = (pagina) => pagina.evaluate(async () => {
  const log = document.querySelector('[role="log"]');
  const quadro = () => new Promise((pronto) => requestAnimationFrame(() => pronto()));
  // The console on screen first: blocks off screen are not laid out.
  log.scrollIntoView({ block: 'nearest' });
  await quadro();
  const textos = [];
  const andador = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
  for (let no = andador.nextNode(); no; no = andador.nextNode()) textos.push(no);
  const cortadas = [];
  for (const no of textos) {
    for (let i = no.data.indexOf('\n'); ; i = no.data.indexOf('\n', i + 1)) {
      const fim = i < 0 ? no.data.length : i;
      if (fim > 0 && no.data[fim - 1] !== '\n') {
        const faixa = document.createRange();
        faixa.setStart(no, fim - 1);
        faixa.setEnd(no, fim);
        const caixa = log.getBoundingClientRect();
        const dentro = () => {
          const r = faixa.getBoundingClientRect();
          return r.height > 0 && r.left >= caixa.left && r.right <= caixa.left + log.clientWidth &&
            r.top >= caixa.top && r.bottom <= caixa.top + log.clientHeight;
        };
        // Scrolled towards it until it is in view: a block that comes near
        // the view is laid out a frame later, and the text then moves.
        for (let tentativa = 0; tentativa < 6 && !dentro(); tentativa++) {
          const r = faixa.getBoundingClientRect();
          if (r.height === 0) log.scrollTop = no.parentElement.offsetTop;
          else {
            log.scrollTop += r.top - caixa.top - log.clientHeight / 2;
            log.scrollLeft += r.left - caixa.left - log.clientWidth / 2;
          }
          await quadro();
        }
        if (!dentro()) cortadas.push(no.data.slice(Math.max(0, fim - 40), fim));
      }
      if (i < 0) break;
    }
  }
  return cortadas;
});

describe('the console at every width', () => {
  for (const largura of larguras) {
    test(`${largura} px: long lines can be read, and the console shows its last line after each action`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: largura, height: 800 } });
      try {
        // Twenty inserts on one line, then the view: long listing lines.
        const valores = Array.from({ length: 20 }, (_, k) => `i ${k + 1}`).join(' ');
        const linhas = [valores, 'm', 'd 1', 'i 25'];
        const telas = telas_esperadas(linhas);
        for (const [k, linha] of linhas.entries()) {
          await digita(pagina, linha);
          await espera_console(pagina, telas[k], { estado: 'aguardando', timeout: espera_longa });
          await confere_fim_visivel(pagina, `after typing ${JSON.stringify(linha.slice(0, 20))}`);
        }
        // The end of the animation.
        await pagina.locator('svg.arvore[aria-busy="false"]').waitFor({ timeout: espera_longa });
        await confere_fim_visivel(pagina, 'after the animation');
        assert.deepEqual(await linhas_cortadas(pagina), [], 'lines whose end cannot be brought into view');
        const larguras_log = await pagina.getByRole('log').evaluate((e) => [e.scrollWidth, e.clientWidth]);
        assert.ok(larguras_log[0] <= larguras_log[1], `nothing runs past the console's edge: ${larguras_log}`);

        // A lesson: Executar, then Próximo and Anterior.
        const licao = `${valores.replaceAll(' i', '\ni')}\nm\nd 1\nd 2\nm\nf\n`;
        const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
        const fins = fins_de_prompt(completa);
        await roteiro_da(pagina).fill(licao);
        await botao(pagina, 'Executar').click();
        await espera_console(pagina, completa, { estado: 'encerrada', timeout: espera_longa });
        await confere_fim_visivel(pagina, 'after Executar');
        assert.deepEqual(await linhas_cortadas(pagina), [], 'lines of the lesson whose end cannot be seen');
        // The first Próximo opens the lesson at its command 0.
        for (let k = 0; k <= 22; k++) {
          await botao(pagina, 'Próximo').click();
          await espera_console(pagina, completa.slice(0, fins[k]), { estado: 'pausa', timeout: espera_longa });
        }
        await confere_fim_visivel(pagina, 'after Próximo');
        await botao(pagina, 'Anterior').click();
        await espera_console(pagina, completa.slice(0, fins[21]), { estado: 'pausa', timeout: espera_longa });
        await confere_fim_visivel(pagina, 'after Anterior');
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('following the output', () => {
  test('a learner who scrolled up stays there until back at the end', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 1280, height: 800 } });
    try {
      const linhas = [Array.from({ length: 30 }, (_, k) => `i ${k + 1}`).join(' '), 'm', 'm'];
      const telas = telas_esperadas(linhas.concat(['i 40', 'i 41']));
      for (const [k, linha] of linhas.entries()) {
        await digita(pagina, linha);
        await espera_console(pagina, telas[k], { estado: 'aguardando', timeout: espera_longa });
      }
      const log = pagina.getByRole('log');
      // Up to the top, with the mouse wheel.
      await log.hover();
      await pagina.mouse.wheel(0, -100_000);
      await pagina.waitForFunction(() => document.querySelector('[role="log"]').scrollTop === 0);
      await digita(pagina, 'i 40');
      await espera_console(pagina, telas[3], { estado: 'aguardando', timeout: espera_longa });
      await pagina.locator('svg.arvore[aria-busy="false"]').waitFor({ timeout: espera_longa });
      await pagina.evaluate(() => new Promise((pronto) => requestAnimationFrame(() => requestAnimationFrame(pronto))));
      assert.equal(await log.evaluate((e) => e.scrollTop), 0, 'left where the learner was reading');

      // Back at the end, it follows again.
      await log.hover();
      await pagina.mouse.wheel(0, 1_000_000);
      await pagina.waitForFunction(() => {
        const e = document.querySelector('[role="log"]');
        return e.scrollHeight - e.scrollTop - e.clientHeight <= 4;
      });
      await digita(pagina, 'i 41');
      await espera_console(pagina, telas[4], { estado: 'aguardando', timeout: espera_longa });
      await confere_fim_visivel(pagina, 'after coming back to the end');
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('following the output while stepping', () => {
  // Each step back takes text away and each step forward brings it back,
  // so the browser moves the console's position itself (clamped to the
  // shorter text, or kept in place as a block gets its height), and tells
  // of it a frame later, when the text may have grown again.  None of that
  // is the learner scrolling: after every step the console is at its end.
  // The main thread is slowed, as on a busy machine, so that several steps
  // and reads of the layout fall between two frames.
  test('1024 px, slowed: after each Anterior and Próximo the console is at its end', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport: { width: 1024, height: 800 } });
    try {
      const cdp = await contexto.newCDPSession(pagina);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 6 });
      // Tens of KiB: the text spans blocks.
      const valores = Array.from({ length: 30 }, (_, k) => `i ${(k * 37) % 101}`);
      const licao = `${valores.join('\n')}\n${Array(30).fill('m').join('\n')}\nf\n`;
      const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
      const fins = fins_de_prompt(completa);
      await roteiro_da(pagina).fill(licao);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, completa, 'after Executar', { estado: 'encerrada' });
      // The first Próximo opens the lesson at its command 0; End goes to
      // its last.
      await botao(pagina, 'Próximo').click();
      await pagina.keyboard.press('End');
      // The program's output is ASCII: a character is a byte.
      const espera_em = (n, estado) => pagina.waitForFunction(([n, e]) =>
        document.querySelector('[role="log"]').textContent.length === n &&
        document.querySelector('main#principal').dataset.estado === e, [n, estado],
      { timeout: espera_longa, polling: 20 });
      await espera_em(completa.length, 'encerrada');
      // Command k done shows the text up to its prompt, fins[k]; the last,
      // F (at `k` fins.length), writes nothing more and ends the session.
      let k = fins.length;
      const anda = async (passos, rotulo) => {
        k += passos;
        await espera_em(fins[Math.min(k, fins.length - 1)], k === fins.length ? 'encerrada' : 'pausa');
        await confere_fim_visivel(pagina, `${rotulo}, at command ${k}`, espera_curta);
      };
      // Clicked first: the window scrolls to the buttons, and the console
      // goes out of view, where its blocks are not laid out.
      for (const [nome, passo, vezes] of [['Anterior', -1, 25], ['Próximo', 1, 24]]) {
        for (let vez = 0; vez < vezes; vez++) {
          await botao(pagina, nome).click();
          await anda(passo, `after ${nome}`);
        }
      }
      // Then the keys of a presenter's clicker, as fast as they come: two
      // steps back and one forward, in one go, and the other way round.
      for (const [teclas, passo, vezes] of [[['ArrowLeft', 'ArrowLeft', 'ArrowRight'], -1, 20],
        [['ArrowRight', 'ArrowRight', 'ArrowLeft'], 1, 10]]) {
        for (let vez = 0; vez < vezes; vez++) {
          for (const tecla of teclas) await pagina.keyboard.press(tecla);
          await anda(passo, `after ${teclas.join(', ')}`);
        }
      }
      // In step mode each step lights its line, and the console brings it
      // into view, reading the layout between the steps.  Walked back one
      // step at a time first, to learn the positions; then three at once.
      await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
      const cursor = () => pagina.locator('main#principal').getAttribute('data-cursor');
      const espera_cursor = (c) => pagina.waitForFunction((c) =>
        document.querySelector('main#principal').dataset.cursor === c &&
        document.querySelector('main#principal').dataset.estado === 'pausa', c,
      { timeout: espera_longa, polling: 20 });
      const posicoes = [await cursor()];
      for (let vez = 0; vez < 15; vez++) {
        await pagina.keyboard.press('ArrowLeft');
        await pagina.waitForFunction((c) => document.querySelector('main#principal').dataset.cursor !== c,
          posicoes.at(-1), { timeout: espera_longa, polling: 20 });
        posicoes.push(await cursor());
        await espera_cursor(posicoes.at(-1));
        await confere_fim_visivel(pagina, `one step back, at ${posicoes.at(-1)}`, espera_curta);
      }
      for (let i = posicoes.length - 2; i >= 0; i--) {
        await pagina.keyboard.press('ArrowRight');
        await espera_cursor(posicoes[i]);
      }
      for (let i = 1; i < posicoes.length; i++) {
        for (const tecla of ['ArrowLeft', 'ArrowLeft', 'ArrowRight']) await pagina.keyboard.press(tecla);
        await espera_cursor(posicoes[i]);
        await confere_fim_visivel(pagina, `two steps back and one on, at ${posicoes[i]}`, espera_curta);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

describe('stepping never moves the window', () => {
  for (const viewport of [{ width: 1280, height: 720 }, { width: 800, height: 1000 }]) {
    test(`${viewport.width}×${viewport.height}: Próximo stays where it was`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport });
      try {
        // Long enough that the lit lines run far below the console's top.
        const valores = Array.from({ length: 24 }, (_, k) => `i ${(k * 37) % 101}`);
        const licao = `${valores.join('\n')}\nm\n`;
        const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
        const fins = fins_de_prompt(completa);
        await roteiro_da(pagina).fill(licao);
        // Each step lights its lines in turn, quickly.
        await pagina.getByLabel('Velocidade').fill('3');
        const proximo = botao(pagina, 'Próximo');
        await proximo.scrollIntoViewIfNeeded();
        const onde = async () => [await pagina.evaluate(() => window.scrollY), (await proximo.boundingBox()).y];
        // The first Próximo opens the lesson at its command 0.
        await proximo.click();
        await espera_console(pagina, completa.slice(0, fins[0]), { estado: 'pausa', timeout: espera_longa });
        const antes = await onde();
        // The lesson has no F: at its last command the input has ended, and
        // so has the session.
        for (let k = 1; k < fins.length; k++) {
          await proximo.click();
          const estado = k === fins.length - 1 ? 'encerrada' : 'pausa';
          await espera_console(pagina, completa.slice(0, fins[k]), { estado, timeout: espera_longa });
          await pagina.locator('svg.arvore[aria-busy="false"]').waitFor({ timeout: espera_longa });
          assert.deepEqual(await onde(), antes, `after Próximo number ${k}, the window moved`);
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

describe('stepping on a small screen', () => {
  // A phone, and 1280×800 at 200% zoom: once the drawing is scrolled into
  // view, the lit console line is still on screen, and not covered.
  for (const viewport of [{ width: 390, height: 844 }, { width: 640, height: 400 }]) {
    test(`${viewport.width}×${viewport.height}: the lit line and the drawing are on screen together`, async () => {
      const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport });
      try {
        await digita(pagina, 'i 10 i 20');
        await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
        await digita(pagina, 'i 15');
        // Próximo until a console line is lit.
        const proximo = botao(pagina, 'Próximo');
        const marca = pagina.locator('#console mark[data-destaque]');
        for (let k = 0; k < 12 && (await marca.count()) === 0; k++) {
          await pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'pausa', null,
            { timeout: espera_longa });
          await proximo.click();
        }
        await marca.waitFor();
        await pagina.locator('svg.arvore').evaluate((e) => e.scrollIntoView({ block: 'end' }));
        const vistos = await pagina.evaluate(() => {
          const dentro = (r) => r.bottom > 0 && r.top < window.innerHeight && r.height > 0;
          const marca = document.querySelector('#console mark[data-destaque]').getBoundingClientRect();
          const arvore = document.querySelector('svg.arvore').getBoundingClientRect();
          const no_topo = document.elementFromPoint(marca.left + marca.width / 2, marca.top + marca.height / 2);
          return {
            marca: dentro(marca) && marca.top >= 0,
            descoberta: !!no_topo?.closest('#console'),
            arvore: dentro(arvore),
          };
        });
        assert.deepEqual(vistos, { marca: true, descoberta: true, arvore: true });
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});

test('on load, Entrada has the focus', async () => {
  const { contexto, pagina, erros } = await abre_pagina(navegador());
  try {
    assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'entrada');
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});
