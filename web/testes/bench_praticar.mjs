// The time to make an exercise of each kind of "Praticar": for 25 seeds a
// kind, the page opens the exercise through its link and says how long the
// generator took and how many candidate lessons it ran in the throwaway
// engine session (data-ms-geracao, data-tentativas).  Prints the median and
// the largest of each; it tests nothing and is run by hand:
//
//   node web/testes/bench_praticar.mjs [page folder] [arvore_nativa] [avl]

import { abre_pagina, secao, vai_ao_exercicio } from './apoio_praticar.mjs';
import { abre_navegador } from './comum.mjs';

const navegador = await abre_navegador();
const { contexto, pagina } = await abre_pagina(navegador, { viewport: { width: 1280, height: 800 } }, { velocidade: null });
const mediana = (xs) => {
  const o = [...xs].sort((a, b) => a - b);
  return o.length % 2 ? o[(o.length - 1) / 2] : (o[o.length / 2 - 1] + o[o.length / 2]) / 2;
};
console.log('kind                 median ms   max ms   median candidates   max candidates');
const tipos = await pagina.locator('#tipo-exercicio option').evaluateAll((os) => os.map((o) => o.value));
for (const tipo of tipos) {
  const ms = [];
  const tentativas = [];
  for (let semente = 500; semente < 525; semente++) {
    await vai_ao_exercicio(pagina, `${tipo}:${semente}`);
    ms.push(Number(await secao(pagina).getAttribute('data-ms-geracao')));
    tentativas.push(Number(await secao(pagina).getAttribute('data-tentativas')));
  }
  console.log(`${tipo.padEnd(20)} ${mediana(ms).toFixed(1).padStart(9)} ${Math.max(...ms).toFixed(1).padStart(8)}` +
    ` ${String(mediana(tentativas)).padStart(19)} ${String(Math.max(...tentativas)).padStart(16)}`);
}
await contexto.close();
await navegador.close();
