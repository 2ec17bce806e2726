// Screenshots of "Praticar" for the docs: a question, the feedback on a
// wrong answer, and the progress summary, at desktop and phone widths.  Run
// by hand; it tests nothing:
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
    // One wrong answer: a single rotation where the double one is needed.
    await responde(pagina, p.chave === 'giro' ? { botao: 'direita' } : certa);
    if (p.chave === 'giro') {
      await le_pergunta(pagina, p.numero);
      await pagina.waitForTimeout(700);
      await pagina.screenshot({ path: join(docs, `praticar-retorno-${nome}.png`) });
    }
    anterior = p.vez;
  }
  await pagina.locator('#praticar-detalhes').scrollIntoViewIfNeeded();
  await pagina.getByRole('table', { name: 'Progresso' }).scrollIntoViewIfNeeded();
  await pagina.screenshot({ path: join(docs, `praticar-progresso-${nome}.png`) });
  await contexto.close();
}
await navegador.close();
