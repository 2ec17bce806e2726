// How long the drawing takes, in figures only (this checks nothing):
//
//   node bench_desenho.mjs [page folder]
//
// For trees of 100 and 1,000 nodes:
//   - a lesson inserting them, run with Executar: from the click until the
//     drawing holds every node and stands still, with the page's own figures
//     for the engine and for the console's text;
//   - all but the last of them typed in Entrada, ten commands a line, at
//     "sem pausa", so that each insertion's tree is drawn in turn: from the
//     first Enter until still;
//   - the last one typed then, the one insertion that makes the tree whole
//     (the drawing stops past 1,000 nodes), at "sem pausa" and at the
//     default "média": from Enter until the drawing stands still again;
//   - for 100 and 200 nodes, all the insertions typed as a single line,
//     every command then drawn within the same task.
// Times are taken inside the page (performance.now), from the input event to
// the first of a run of frames in which nothing moved.

import { exige_chromium_e_pagina } from '../comum.mjs';
import {
  abre_navegador, abre_pagina, botao, caminhos, define_velocidade, entrada_da, espera_curta, espera_estado, prompt,
  roteiro_da,
} from './apoio_desenho.mjs';

exige_chromium_e_pagina(caminhos.pagina);

// Values in an order that makes rotations of every kind.
const valores = (n) => Array.from({ length: n }, (_, i) => (i * 37) % 1009);

// Notes, in the page, when the next event of this kind reaches `seletor`.
const marca_inicio = (pagina, tipo, seletor, tecla) =>
  pagina.evaluate(([t, s, k]) => {
    window.__inicio = null;
    const alvo = document.querySelector(s);
    const ouvinte = (e) => {
      if (k && e.key !== k) return;
      window.__inicio = performance.now();
      alvo.removeEventListener(t, ouvinte, true);
    };
    alvo.addEventListener(t, ouvinte, true);
  }, [tipo, seletor, tecla ?? null]);

// Resolves, in the page, once the drawing holds `n` nodes fully shown and
// nothing moved for 12 frames; gives the ms from the noted event to the
// first of those frames.
const mede_ate_parar = (pagina, n) =>
  pagina.evaluate((quantos) => new Promise((pronto) => {
    let assinatura = null;
    let parado_desde = null;
    let quadros = 0;
    const limite = performance.now() + 600_000;
    const olha = () => {
      if (performance.now() > limite) {
        pronto(NaN);
        return;
      }
      const svg = document.querySelector('svg[aria-label="Árvore"]');
      const nos = svg.querySelectorAll('g[data-valor]');
      const linhas = svg.querySelectorAll('line');
      let partes = '';
      let inteiros = nos.length === quantos;
      for (const g of nos) {
        partes += `${g.getAttribute('transform')}${g.style.opacity}|`;
        inteiros &&= g.style.opacity === '1';
      }
      for (const l of linhas) partes += `${l.getAttribute('x1')},${l.getAttribute('y1')},${l.getAttribute('x2')}${l.style.opacity}|`;
      const agora = performance.now();
      if (inteiros && window.__inicio !== null && partes === assinatura) {
        quadros++;
      } else {
        quadros = 0;
        parado_desde = agora;
      }
      assinatura = partes;
      if (quadros >= 12) pronto(parado_desde - window.__inicio);
      else requestAnimationFrame(olha);
    };
    requestAnimationFrame(olha);
  }), n);

// Waits until the program has asked `n` times and waits for a line.
const espera_prompts = (pagina, n) =>
  pagina.waitForFunction(
    ([p, quantos]) =>
      document.querySelector('main#principal')?.dataset.estado === 'aguardando' &&
      document.querySelector('[role="log"]').textContent.split(p).length - 1 === quantos,
    [prompt, n],
    { timeout: 600_000, polling: 50 },
  );

// Types a line in Entrada and waits until the program has asked for the
// `comandos`-th time since the banner.
async function digita(pagina, linha, comandos) {
  await entrada_da(pagina).fill(linha);
  await entrada_da(pagina).press('Enter', { timeout: 600_000 });
  await espera_prompts(pagina, 1 + comandos);
}

// The same insertions sent as one typed line: every command is drawn in
// the same task.  Only for the smaller trees, where it ends in seconds.
async function uma_linha(navegador, lista) {
  const { contexto, pagina } = await abre_pagina(navegador, { viewport: { width: 1280, height: 800 } });
  await define_velocidade(pagina, 4);
  await entrada_da(pagina).fill(lista.map((v) => `i ${v}`).join(' '));
  await marca_inicio(pagina, 'keydown', '#entrada', 'Enter');
  await entrada_da(pagina).press('Enter', { timeout: 600_000 });
  const tempo = await mede_ate_parar(pagina, lista.length);
  await contexto.close();
  return tempo;
}

const ms = (x) => `${Number(x).toFixed(0)} ms`;

const navegador = await abre_navegador();
try {
  for (const n of [100, 1000]) {
    const lista = valores(n);
    const { contexto, pagina } = await abre_pagina(navegador, { viewport: { width: 1280, height: 800 } });

    await roteiro_da(pagina).fill(lista.map((v) => `i ${v}\n`).join(''));
    await marca_inicio(pagina, 'click', '#executar');
    await botao(pagina, 'Executar').click();
    const executar = await mede_ate_parar(pagina, n);
    await espera_estado(pagina, 'encerrada', espera_curta);
    const figuras = await pagina.locator('main#principal').evaluate((m) => ({ motor: m.dataset.msMotor, tela: m.dataset.msTela }));
    console.log(`${n} nodes, Executar: drawn and still after ${ms(executar)} ` +
      `(engine ${ms(figuras.motor)}, console on screen ${ms(figuras.tela)})`);

    // The tree less its last value typed in Entrada, ten commands a line,
    // each line sent once the program asks again; at "sem pausa" each
    // command's tree is drawn in turn.
    await botao(pagina, 'Reiniciar').click();
    await espera_estado(pagina, 'aguardando', espera_curta);
    await define_velocidade(pagina, 4);
    await marca_inicio(pagina, 'keydown', '#entrada', 'Enter');
    const primeiros = lista.slice(0, -1);
    let comandos = 0;
    for (let k = 0; k < primeiros.length; k += 10) {
      const parte = primeiros.slice(k, k + 10);
      comandos += parte.length;
      await digita(pagina, parte.map((v) => `i ${v}`).join(' '), comandos);
    }
    const em_linhas = await mede_ate_parar(pagina, n - 1);
    console.log(`${n - 1} nodes, typed ten commands a line at "sem pausa": still after ${ms(em_linhas)}`);

    // The last value, the one insertion that makes the tree n nodes, at
    // each speed; removed again in between.
    const ultimo = lista.at(-1);
    for (const [velocidade, nome] of [[4, 'sem pausa'], [2, 'média']]) {
      await define_velocidade(pagina, velocidade);
      await marca_inicio(pagina, 'keydown', '#entrada', 'Enter');
      await digita(pagina, `i ${ultimo}`, ++comandos);
      const uma = await mede_ate_parar(pagina, n);
      console.log(`${n} nodes, the insertion that makes them at "${nome}": still after ${ms(uma)}`);
      await digita(pagina, `d ${ultimo}`, ++comandos);
      await mede_ate_parar(pagina, n - 1);
    }
    await contexto.close();
  }
  for (const n of [100, 200]) {
    console.log(`${n} nodes, typed as one line at "sem pausa": still after ${ms(await uma_linha(navegador, valores(n)))}`);
  }
} finally {
  await navegador.close();
}
