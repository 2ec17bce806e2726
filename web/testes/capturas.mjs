// Screenshots of the page after a short typed session (a few inserts, one of
// them rotating), at desktop and at phone width, and of "Apresentar" on a
// lesson's captioned step at a projector's 1024×768 (at 100% and at 150%
// zoom) and at 1920×1080, for a person to look at.  Not a test: it checks
// nothing beyond the session reaching its prompts.
//
//   node web/testes/capturas.mjs [page folder] [avl] [transcripts]
//
// Writes /tmp/capturas/{mesa,celular}{,_inteira}.png and
// /tmp/capturas/apresentar_{1024,1024_150,1920}.png.  The pictures of the
// README and the guide are imagens_docs.mjs's (`make imagens`).

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { abre_navegador, abre_pagina, digita_e_confere, espera_longa, exige_ferramentas } from './apoio.mjs';

exige_ferramentas();

const pasta = '/tmp/capturas';
mkdirSync(pasta, { recursive: true });

// 30 after 10 and 20 makes a left rotation at 10; 5 and 25 fill the levels.
const linhas = ['i 10', 'i 20', 'i 30', 'i 5', 'i 25'];

const telas = [
  { nome: 'mesa', opcoes: { viewport: { width: 1280, height: 800 } } },
  {
    nome: 'celular',
    opcoes: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  },
];

const navegador = await abre_navegador();
try {
  for (const { nome, opcoes } of telas) {
    // Without motion the drawing goes straight to each tree.
    const { contexto, pagina, erros } = await abre_pagina(navegador, { ...opcoes, reducedMotion: 'reduce' }, { velocidade: null });
    await digita_e_confere(pagina, linhas);
    // Let the drawing's queue of steps play out: its line of explanation
    // stops changing.
    let antes = null;
    for (let n = 0; n < 40; n++) {
      const agora = await pagina.locator('#passo-atual').textContent();
      if (agora === antes) break;
      antes = agora;
      await pagina.waitForTimeout(1500);
    }
    await pagina.screenshot({ path: join(pasta, `${nome}.png`) });
    await pagina.screenshot({ path: join(pasta, `${nome}_inteira.png`), fullPage: true });
    if (erros.length > 0) console.error(`${nome}: the page threw:\n${erros.join('\n')}`);
    console.log(`${join(pasta, nome)}.png, ${join(pasta, nome)}_inteira.png`);
    await contexto.close();
  }

  // Apresentar: the double rotation's lesson from the library, at the step
  // whose caption tells what the next insert does (a zoom is a smaller
  // viewport at a larger device scale).
  const projetores = [
    { nome: 'apresentar_1024', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1 },
    { nome: 'apresentar_1024_150', viewport: { width: 683, height: 512 }, deviceScaleFactor: 1.5 },
    { nome: 'apresentar_1920', viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 },
  ];
  const licao = 'Rotação dupla esquerda-direita, h = 1: 50, 20, 70, 10, 30 e depois 25';
  for (const { nome, ...opcoes } of projetores) {
    const { contexto, pagina, erros } = await abre_pagina(navegador, { ...opcoes, reducedMotion: 'reduce' }, { velocidade: null });
    // At full speed the drawing never lags the step it shows.
    await pagina.getByRole('slider', { name: 'Velocidade' }).fill('4');
    await pagina.getByRole('combobox', { name: 'Lições' }).selectOption({ label: licao });
    await pagina.getByRole('button', { name: 'Apresentar', exact: true }).click();
    // Stepped until the caption about the double rotation shows, and the
    // drawing has caught up with the step.
    for (let n = 0; n < 12; n++) {
      const legenda = await pagina.locator('#legenda-aula').textContent();
      if (/rotação dupla/.test(legenda)) break;
      await pagina.getByRole('button', { name: 'Próximo', exact: true }).click();
      await pagina.locator('main#principal[data-estado="pausa"]').waitFor({ state: 'attached', timeout: espera_longa });
    }
    await pagina.waitForFunction(() => document.querySelector('svg.arvore')?.getAttribute('aria-busy') === 'false',
      null, { timeout: espera_longa });
    await pagina.waitForTimeout(1500);
    await pagina.screenshot({ path: join(pasta, `${nome}.png`) });
    if (erros.length > 0) console.error(`${nome}: the page threw:\n${erros.join('\n')}`);
    console.log(`${join(pasta, nome)}.png`);
    await contexto.close();
  }
} finally {
  await navegador.close();
}
