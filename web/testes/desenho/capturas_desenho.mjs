// Screenshots of the drawing for review by eye (this checks nothing):
//
//   node capturas_desenho.mjs [page folder] [arvore_nativa] [avl] [output folder]
//
// On a desktop screen (1280×800), a classroom projector (1024×768) and a
// phone (390×844), into the output folder (default /tmp/capturas), as
// desenho_<what>_<screen>.png:
//   vazia     the page on load: the empty tree says how to start;
//   rotacao   a double rotation caught during its slide, at the slowest speed;
//   meio      "Passo a passo" on the first half of a double rotation: X's
//             child turned, the factors as they stood;
//   passo     "Passo a passo" held on an examined node: the node and its
//             console line lit;
//   marcas    the marks that removals leave, each with its stored and real
//             factor, and the keyboard focus on the root with its box;
//   grande    40 nodes at the smallest readable scale, from the root.

import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  abre_navegador, abre_pagina, anda_ate, arvore_desenhada, botao, define_velocidade, digita_comando,
  entra_no_desenho, entrada_da, espera_desenho_parado, executa_roteiro, exige_ferramentas, le_desenho,
  liga_passo_a_passo, monta_arvore,
} from './apoio_desenho.mjs';

exige_ferramentas();
const destino = resolve(process.argv[5] ?? '/tmp/capturas');
mkdirSync(destino, { recursive: true });

const telas = [
  ['desktop', { viewport: { width: 1280, height: 800 } }],
  ['projetor', { viewport: { width: 1024, height: 768 } }],
  ['celular', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
];

// 50 over 30 and 70, 30 over 20 and 40: inserting 45 then turns 50 with a
// double rotation that moves most of the tree.
const base = ['i 50', 'i 30', 'i 70', 'i 20', 'i 40'];

const lugares = async (pagina) => new Map((await le_desenho(pagina)).nos.map((n) => [n.valor, `${n.x.toFixed(1)},${n.y.toFixed(1)}`]));

// The drawing brought on screen (on a phone it sits under the console).
async function fotografa(pagina, caminho) {
  await pagina.locator('#desenho').evaluate((e) => e.scrollIntoView({ block: 'center' }));
  await pagina.screenshot({ path: caminho });
}

const espera_passo = (pagina) => pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'pausa');

const navegador = await abre_navegador();
try {
  for (const [nome, opcoes] of telas) {
    const arquivo = (o_que) => join(destino, `desenho_${o_que}_${nome}.png`);
    const abre = () => abre_pagina(navegador, opcoes);

    {
      const { contexto, pagina } = await abre();
      await fotografa(pagina, arquivo('vazia'));
      console.log(arquivo('vazia'));
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre();
      await monta_arvore(pagina, base);
      await define_velocidade(pagina, 0);
      await digita_comando(pagina, 'i 45');
      await pagina.waitForFunction(() => /rotação/i.test(document.getElementById('passo-atual').textContent),
        null, { polling: 'raf', timeout: 60_000 });
      // About a third into the slowest slide (600 ms).
      await pagina.waitForTimeout(200);
      await fotografa(pagina, arquivo('rotacao'));
      const durante = await lugares(pagina);
      await espera_desenho_parado(pagina, 6);
      const depois = await lugares(pagina);
      const em_movimento = [...durante].filter(([v, l]) => depois.get(v) !== l).map(([v]) => v);
      console.log(`${arquivo('rotacao')}: nodes still sliding right after the shot: ${em_movimento.join(' ') || 'none'}`);
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre();
      await monta_arvore(pagina, base);
      await define_velocidade(pagina, 2);
      await liga_passo_a_passo(pagina);
      await entrada_da(pagina).fill('i 45');
      await entrada_da(pagina).press('Enter');
      // New leaf, 40, 30, then 50 whose fb goes to -2.
      for (let k = 0; k < 3; k++) {
        await espera_passo(pagina);
        await botao(pagina, 'Próximo').click();
      }
      await pagina.waitForFunction(() => document.querySelector('g[data-destaque]')?.dataset.valor === '50');
      await espera_desenho_parado(pagina, 6);
      await fotografa(pagina, arquivo('passo'));
      console.log(arquivo('passo'));
      // Then the first half of the double rotation, at 30.
      await espera_passo(pagina);
      await botao(pagina, 'Próximo').click();
      await pagina.waitForFunction(() => /parte 1 de 2/.test(document.getElementById('passo-atual').textContent));
      await espera_desenho_parado(pagina, 6);
      await fotografa(pagina, arquivo('meio'));
      console.log(arquivo('meio'));
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre();
      await monta_arvore(pagina, ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6', 'd 4', 'd 1', 'd 3']);
      const arvore = arvore_desenhada(await le_desenho(pagina));
      await entra_no_desenho(pagina);
      await anda_ate(pagina, arvore, 2);
      await fotografa(pagina, arquivo('marcas'));
      const marcados = (await le_desenho(pagina)).nos.filter((n) => n.marcado).map((n) => n.valor);
      console.log(`${arquivo('marcas')}: marked ${marcados.join(' ')}`);
      await contexto.close();
    }

    {
      const { contexto, pagina } = await abre();
      const linhas = Array.from({ length: 40 }, (_, i) => `i ${(i * 37) % 1009}`).concat(['d 37', 'd 74', 'd 111']);
      await executa_roteiro(pagina, linhas.join('\n') + '\n');
      await espera_desenho_parado(pagina, 37);
      await fotografa(pagina, arquivo('grande'));
      console.log(arquivo('grande'));
      await contexto.close();
    }
  }
} finally {
  await navegador.close();
}
