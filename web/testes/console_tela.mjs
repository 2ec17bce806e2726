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
  abre_pagina, botao, confere_sem_erros, digita, espera_console, espera_longa, executa_nativo, fins_de_prompt,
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
async function confere_fim_visivel(pagina, rotulo) {
  try {
    await pagina.waitForFunction(() => {
      const log = document.querySelector('[role="log"]');
      return log.scrollHeight - log.scrollTop - log.clientHeight <= 4;
    }, null, { timeout: espera_longa, polling: 50 });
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
