// Screenshots of the page after a short typed session (a few inserts, one of
// them rotating), at desktop and at phone width, for a person to look at.
// Not a test: it checks nothing beyond the session reaching its prompts.
//
//   node web/testes/capturas.mjs [page folder] [avl] [transcripts]
//
// Writes /tmp/capturas/{mesa,celular}{,_inteira}.png.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { abre_navegador, abre_pagina, digita_e_confere, exige_ferramentas } from './apoio.mjs';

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
    const { contexto, pagina, erros } = await abre_pagina(navegador, { ...opcoes, reducedMotion: 'reduce' });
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
} finally {
  await navegador.close();
}
