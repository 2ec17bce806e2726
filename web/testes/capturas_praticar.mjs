// Screenshots of "Praticar" for the docs: a question with "Sem dica", the
// reason given at a wrong first try, the answer at the second, the progress
// with the tally of misconceptions, and a checkpoint of Construir, at
// desktop and phone widths.  Run by hand; it tests nothing:
//
//   node web/testes/capturas_praticar.mjs [page folder] [arvore_nativa] [avl]

import { join, resolve } from 'node:path';
import { abre_pagina, gabarito, le_exercicio, le_pergunta, resposta_certa, responde, vai_ao_exercicio } from './apoio_praticar.mjs';
import { abre_navegador } from './comum.mjs';
import { define_velocidade } from './desenho/apoio_desenho.mjs';

const docs = resolve(import.meta.dirname, '..', '..', 'docs');
const navegador = await abre_navegador();
for (const [nome, viewport] of [['desktop', { width: 1280, height: 800 }], ['celular', { width: 390, height: 844 }]]) {
  const { contexto, pagina } = await abre_pagina(navegador, { viewport });
  await define_velocidade(pagina, 4);
  await vai_ao_exercicio(pagina, 'esquerda-direita:2');
  await pagina.getByRole('checkbox', { name: 'Sem dica' }).check();
  const g = gabarito(await le_exercicio(pagina));
  let anterior = '';
  let fotografada = false;
  for (;;) {
    const p = await le_pergunta(pagina, anterior);
    if (p === null) break;
    const certa = resposta_certa(g, p.chave, p.texto);
    if (p.chave === 'fb' && !fotografada) {
      fotografada = true;
      await pagina.waitForTimeout(700); // the slide, for the picture only
      await pagina.screenshot({ path: join(docs, `praticar-pergunta-${nome}.png`) });
    }
    // Wrong twice: a single rotation where the double one is needed.
    await responde(pagina, p.chave === 'giro' ? { botao: 'direita' } : certa);
    if (p.chave === 'giro') {
      await le_pergunta(pagina, p.vez);
      await pagina.waitForTimeout(700);
      await pagina.screenshot({ path: join(docs, `praticar-segunda-tentativa-${nome}.png`) });
      await responde(pagina, { botao: 'direita' });
      await le_pergunta(pagina, `${p.numero}.2`);
      await pagina.waitForTimeout(700);
      await pagina.screenshot({ path: join(docs, `praticar-retorno-${nome}.png`) });
      anterior = `${p.numero}.2`;
      continue;
    }
    anterior = p.vez;
  }
  await pagina.locator('#praticar-detalhes').scrollIntoViewIfNeeded();
  await pagina.getByRole('list', { name: 'Equívocos' }).scrollIntoViewIfNeeded();
  await pagina.screenshot({ path: join(docs, `praticar-progresso-${nome}.png`) });

  // A checkpoint of Construir: which rotation, at an insertion that turns.
  await vai_ao_exercicio(pagina, 'construir:20');
  const c = await le_pergunta(pagina);
  if (c?.chave === 'giro') {
    await pagina.locator('#praticar').scrollIntoViewIfNeeded();
    await pagina.screenshot({ path: join(docs, `praticar-construir-${nome}.png`) });
  }
  await contexto.close();
}
await navegador.close();
