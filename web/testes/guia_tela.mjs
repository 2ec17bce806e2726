// The guide fits every screen: at phone, projector and desktop widths the
// page never scrolls sideways, every picture stays inside the text column,
// and each diagram of a rotation (a plain block, not a session) is read
// whole without scrolling it, its before above its after.
//
//   node guia_tela.mjs [page folder] [avl] [transcripts]

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { caminhos, usa_navegador } from './apoio.mjs';

const navegador = usa_navegador();
const guia = pathToFileURL(join(caminhos.pagina, 'guia.html')).href;

for (const largura of [390, 1024, 1280]) {
  test(`the guide fits ${largura} px`, async () => {
    const contexto = await navegador().newContext({ viewport: { width: largura, height: 800 } });
    try {
      const pagina = await contexto.newPage();
      await pagina.goto(guia);
      await pagina.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0));
      const medida = await pagina.evaluate(() => {
        const coluna = document.querySelector('main').getBoundingClientRect();
        const fora = (e) => {
          const r = e.getBoundingClientRect();
          return r.left < coluna.left - 0.5 || r.right > coluna.right + 0.5;
        };
        return {
          rolagem: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          imagens: document.images.length,
          imagens_fora: [...document.images].filter(fora).map((i) => i.getAttribute('src')),
          diagramas: [...document.querySelectorAll('pre')].filter((p) => !p.querySelector('code[class]'))
            .filter((p) => /^(antes|depois|rotação|1\.|2\.)/.test(p.textContent.trim()))
            .map((p) => ({ inicio: p.textContent.trim().split('\n')[0], excesso: p.scrollWidth - p.clientWidth })),
        };
      });
      assert.equal(medida.rolagem, 0, `no sideways scroll at ${largura} px`);
      assert.ok(medida.imagens >= 10, `the guide's pictures are there (${medida.imagens})`);
      assert.deepEqual(medida.imagens_fora, [], 'every picture inside the text column');
      assert.ok(medida.diagramas.length >= 12, `the rotation diagrams are found (${medida.diagramas.length})`);
      for (const d of medida.diagramas) assert.ok(d.excesso <= 0, `the diagram "${d.inicio}" is read whole (${d.excesso} px over)`);
    } finally {
      await contexto.close();
    }
  });
}
