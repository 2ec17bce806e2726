// Screenshots of the drawing for review by eye (this checks nothing):
//
//   node capturas_desenho.mjs [page folder] [arvore_nativa] [avl] [output folder]
//
// On a desktop screen (1280×800) and a phone (390×844), into the output
// folder (default /tmp/capturas), as desenho_<what>_<screen>.png:
//   rotacao   a double rotation caught during its slide, at the slowest speed;
//   passo     "Passo a passo" held on an examined node: the node and its
//             console line lit;
//   marcas    the marks that two removals leave.

import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  abre_navegador, abre_pagina, botao, define_velocidade, digita_comando, espera_desenho_parado,
  exige_ferramentas, le_desenho, liga_passo_a_passo, monta_arvore,
} from './apoio_desenho.mjs';

exige_ferramentas();
const destino = resolve(process.argv[5] ?? '/tmp/capturas');
mkdirSync(destino, { recursive: true });

const telas = [
  ['desktop', { viewport: { width: 1280, height: 800 } }, false],
  ['celular', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }, true],
];

// 50 over 30 and 70, 30 over 20 and 40: inserting 45 then turns 50 with a
// double rotation that moves most of the tree.
const base = ['i 50', 'i 30', 'i 70', 'i 20', 'i 40'];

const lugares = async (pagina) => new Map((await le_desenho(pagina)).nos.map((n) => [n.valor, `${n.x.toFixed(1)},${n.y.toFixed(1)}`]));

// The phone's shots take the whole page from its top: the console's blocks
// are drawn only while on screen (content-visibility), and a page scrolled
// down would show the console empty in a whole-page shot.
async function fotografa(pagina, caminho, inteira) {
  if (inteira) await pagina.evaluate(() => window.scrollTo(0, 0));
  await pagina.screenshot({ path: caminho, fullPage: inteira });
}

const navegador = await abre_navegador();
try {
  for (const [nome, opcoes, inteira] of telas) {
    const arquivo = (o_que) => join(destino, `desenho_${o_que}_${nome}.png`);

    {
      const { contexto, pagina } = await abre_pagina(navegador, opcoes);
      await monta_arvore(pagina, base);
      await define_velocidade(pagina, 0);
      await digita_comando(pagina, 'i 45');
      await pagina.waitForFunction(() => /rotação/.test(document.getElementById('passo-atual').textContent),
        null, { polling: 'raf', timeout: 60_000 });
      // About a third into the slowest slide (600 ms).
      await pagina.waitForTimeout(200);
      await fotografa(pagina, arquivo('rotacao'), inteira);
      const durante = await lugares(pagina);
      await espera_desenho_parado(pagina, 6);
      const depois = await lugares(pagina);
      const em_movimento = [...durante].filter(([v, l]) => depois.get(v) !== l).map(([v]) => v);
      console.log(`${arquivo('rotacao')}: nodes still sliding right after the shot: ${em_movimento.join(' ') || 'none'}`);
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre_pagina(navegador, opcoes);
      await monta_arvore(pagina, base);
      await define_velocidade(pagina, 2);
      await liga_passo_a_passo(pagina);
      await digita_comando(pagina, 'i 45');
      // New leaf, 40, 30, then 50 whose fb goes to -2.
      for (let k = 0; k < 3; k++) {
        await pagina.waitForFunction(() => !document.getElementById('passo').disabled);
        await botao(pagina, 'Passo').click();
      }
      await pagina.waitForFunction(() => document.querySelector('g[data-destaque]')?.dataset.valor === '50');
      await espera_desenho_parado(pagina, 6);
      await fotografa(pagina, arquivo('passo'), inteira);
      console.log(arquivo('passo'));
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre_pagina(navegador, opcoes);
      await monta_arvore(pagina, ['i 50', 'i 30', 'i 70', 'i 20', 'i 40', 'i 80', 'i 10', 'd 80', 'd 40']);
      await fotografa(pagina, arquivo('marcas'), inteira);
      const marcados = (await le_desenho(pagina)).nos.filter((n) => n.marcado).map((n) => n.valor);
      console.log(`${arquivo('marcas')}: marked ${marcados.join(' ')}`);
      await contexto.close();
    }
  }
} finally {
  await navegador.close();
}
