// Screenshots of "Praticar" for the docs: a question with "Sem dica"; the
// rotation done by hand (a node picked; then a wrong move, a single
// rotation where the double one is needed, on screen before it is undone);
// a factor after the rotation wrong twice, the reason at the first try and
// the answer at the second; the progress with the tally of misconceptions;
// and a checkpoint of Construir, at desktop and phone widths.  Run by hand;
// it tests nothing:
//
//   node web/testes/capturas_praticar.mjs [page folder] [arvore_nativa] [avl]

import { join, resolve } from 'node:path';
import {
  abre_pagina, escolhe_no, espera_mao, gabarito, giros_certos, grupo_pergunta, le_exercicio, le_pergunta, resposta_certa,
  responde, vai_ao_exercicio,
} from './apoio_praticar.mjs';
import { abre_navegador } from './comum.mjs';
import { define_velocidade } from './desenho/apoio_desenho.mjs';

const docs = resolve(import.meta.dirname, '..', '..', 'docs');
const navegador = await abre_navegador();
for (const [nome, viewport] of [['desktop', { width: 1280, height: 800 }], ['celular', { width: 390, height: 844 }]]) {
  const { contexto, pagina } = await abre_pagina(navegador, { viewport }, { velocidade: null });
  await define_velocidade(pagina, 4);
  await vai_ao_exercicio(pagina, 'esquerda-direita:2');
  await pagina.getByRole('checkbox', { name: 'Sem dica' }).check();
  const g = gabarito(await le_exercicio(pagina));
  let anterior = '';
  let fotografada = false;
  let girados = 0;
  for (;;) {
    const p = await le_pergunta(pagina, anterior);
    if (p === null) break;
    const certa = resposta_certa(g, p.chave, p.texto);
    if (p.chave === 'fb' && !fotografada) {
      fotografada = true;
      await pagina.waitForTimeout(700); // the slide, for the picture only
      await pagina.screenshot({ path: join(docs, `praticar-pergunta-${nome}.png`) });
    }
    if (p.chave === 'rotacao_mao') {
      const giros = giros_certos(g);
      const x = giros[1][0];
      await espera_mao(pagina, 'giro', 1);
      await escolhe_no(pagina, x);
      await pagina.waitForTimeout(300); // the focus ring, for the picture only
      await pagina.screenshot({ path: join(docs, `praticar-rotacao-${nome}.png`) });
      // One wrong move: a single rotation where the double one is needed.
      await grupo_pergunta(pagina).getByRole('button', { name: `Girar à ${giros[1][1]}`, exact: true }).click();
      await espera_mao(pagina, 'desfazer', 1);
      await pagina.waitForTimeout(700); // the slide, for the picture only
      if (nome === 'celular') await pagina.locator('#retorno').scrollIntoViewIfNeeded();
      await pagina.screenshot({ path: join(docs, `praticar-retorno-${nome}.png`) });
      await grupo_pergunta(pagina).getByRole('button', { name: 'Desfazer o giro', exact: true }).click();
    }
    // Wrong twice: the factor of X after the double rotation, the second
    // node asked, which follows from the grandchild's old factor.
    if (p.chave === 'fb_girado' && ++girados === 2) {
      const errada = { botao: certa.botao === '0' ? '+1' : '0' };
      await responde(pagina, errada);
      await le_pergunta(pagina, p.vez);
      await pagina.waitForTimeout(700);
      if (nome === 'celular') await pagina.locator('#retorno').scrollIntoViewIfNeeded();
      await pagina.screenshot({ path: join(docs, `praticar-segunda-tentativa-${nome}.png`) });
      await responde(pagina, errada);
      await le_pergunta(pagina, `${p.numero}.2`);
      await pagina.waitForTimeout(700);
      if (nome === 'celular') await pagina.locator('#retorno').scrollIntoViewIfNeeded();
      await pagina.screenshot({ path: join(docs, `praticar-resposta-${nome}.png`) });
      anterior = `${p.numero}.2`;
      continue;
    }
    await responde(pagina, certa);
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
