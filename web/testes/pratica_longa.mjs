// Praticar costs the same at its 1,600th exercise as at its first.  The
// hidden session that makes exercises once kept all its output and encoded
// it twice per exercise, so that each exercise took longer and the page
// grew (five times slower within 1,000 exercises).  Here 1,600 exercises are
// opened one after another, as links pasted
// into the address bar; the later ones are compared with the early ones,
// never with a fixed time:
//
// - time: each batch of exercises is timed against a fixed piece of work
//   run in the page between its exercises, so that a machine that gets
//   busier or idler meanwhile counts less; the last batch is held against
//   the slower of the first two, with room for a busy machine's noise;
// - memory: the page's JavaScript heap, after a collection, grows by less
//   than the text such a session would have kept.
//
// The figures are printed for the record.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_pagina, confere_sem_erros, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();

const total = 1600;
const lote = 300;
// Exercises before the first batch that counts: the engine and the page warm up.
const aquecimento = 100;
// The last batch may cost at most this much more than the early ones.
const razao_maxima = 2.5;
// The heap may grow by at most this, once collected: 1,600 exercises of kept
// output would be about 5 MB.
const crescimento_maximo = 2 * 1024 * 1024;

const mediana = (xs) => {
  const o = [...xs].sort((a, b) => a - b);
  return o.length % 2 ? o[(o.length - 1) / 2] : (o[o.length / 2 - 1] + o[o.length / 2]) / 2;
};

// Opens exercises `de`..`ate` - 1 in the page, each once the one before is
// open, and times each; between every ten, a fixed piece of work is timed
// too.  Both as lists of ms.
const roda_lote = (pagina, de, ate) => pagina.evaluate(async ([de, ate]) => {
  const secao = document.getElementById('praticar');
  const abre = (nome) => new Promise((pronto) => {
    if (secao.dataset.exercicio === nome) {
      pronto();
      return;
    }
    const vigia = new MutationObserver(() => {
      if (secao.dataset.exercicio !== nome) return;
      vigia.disconnect();
      pronto();
    });
    vigia.observe(secao, { attributes: true, attributeFilter: ['data-exercicio'] });
    location.hash = `praticar=${nome}`;
  });
  const referencia = () => {
    const t0 = performance.now();
    let x = 0;
    for (let i = 0; i < 200000; i++) x = (x * 31 + i) % 1000003;
    // Kept where the engine cannot drop it as unused.
    window.__referencia = new TextEncoder().encode(String(x).repeat(20000)).length;
    return performance.now() - t0;
  };
  const tempos = [];
  const referencias = [];
  for (let k = de; k < ate; k++) {
    if (k % 10 === 0) referencias.push(referencia());
    const t0 = performance.now();
    await abre(`misturado:${k + 1}`);
    tempos.push(performance.now() - t0);
  }
  return { tempos, referencias };
}, [de, ate]);

async function heap_depois_de_coletar(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}

describe('Praticar stays as fast and as small over 1,600 exercises', () => {
  test('the later exercises against the early ones', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const cdp = await contexto.newCDPSession(pagina);
      await roda_lote(pagina, 0, aquecimento);
      const lotes = [];
      for (let de = aquecimento; de < total; de += lote) {
        const ate = Math.min(total, de + lote);
        const { tempos, referencias } = await roda_lote(pagina, de, ate);
        const heap = await heap_depois_de_coletar(cdp);
        const ms = mediana(tempos);
        const ref = mediana(referencias);
        lotes.push({ de, ate, ms, ref, relativo: ms / ref, heap });
        console.log(`# exercises ${de + 1}-${ate}: median ${ms.toFixed(1)} ms (reference work ${ref.toFixed(1)} ms),` +
          ` heap ${(heap / 1024 / 1024).toFixed(1)} MB`);
      }
      const primeiro = lotes[0].relativo > lotes[1].relativo ? lotes[0] : lotes[1];
      const ultimo = lotes[lotes.length - 1];
      assert.ok(ultimo.relativo <= razao_maxima * primeiro.relativo,
        `the last exercises took ${(ultimo.relativo / primeiro.relativo).toFixed(2)} times as long as the early ones`);
      const cresceu = ultimo.heap - primeiro.heap;
      assert.ok(cresceu <= crescimento_maximo, `the heap grew by ${(cresceu / 1024 / 1024).toFixed(1)} MB`);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
