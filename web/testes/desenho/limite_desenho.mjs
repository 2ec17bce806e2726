// The drawing goes up to 1000 nodes.  Past that it draws nothing and says
// why, with the tree's number of nodes and height; the console goes on.  A
// removal that brings the tree back to 1000 brings the drawing back.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, arvore_desenhada, arvore_do_nucleo, confere_sem_erros, desatualizados, espera_desenho_parado,
  executa_roteiro, le_desenho, pagina_do_grupo, percurso_desenhado, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

// Values in an order that makes every kind of rotation, not just a run.
const insercoes = (n) => Array.from({ length: n }, (_, i) => `i ${(i * 37) % 1009}`);

const casos = [
  ['1000 nodes are drawn', insercoes(1000), true],
  ['1001 nodes are not', insercoes(1001), false],
  ['a removal back to 1000 draws the tree again, stale factors marked', insercoes(1001).concat(['d 370']), true],
];

describe('the cap of the drawing', () => {
  const aberta = pagina_do_grupo(navegador);

  for (const [nome, comandos, desenhada] of casos) {
    test(nome, async () => {
      const { pagina, erros } = aberta;
      const enviado = await executa_roteiro(pagina, comandos.join('\n') + '\n');
      const nucleo = arvore_do_nucleo(enviado);
      const aviso = arvore_da(pagina).locator('xpath=..').getByRole('status');
      if (desenhada) {
        assert.equal(nucleo.linhas.length, 1000);
        await espera_desenho_parado(pagina, 1000);
        const desenho = await le_desenho(pagina);
        assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas);
        assert.deepEqual(desenho.nos.filter((n) => n.marcado).map((n) => n.valor).sort((a, b) => a - b),
          desatualizados(nucleo));
        if (comandos.some((c) => c.startsWith('d'))) assert.ok(desatualizados(nucleo).length > 0, 'the removal left stale factors');
        assert.equal(await aviso.count(), 0, 'no notice shows while the tree is drawn');
      } else {
        assert.equal(nucleo.linhas.length, 1001);
        await espera_desenho_parado(pagina, 0);
        await aviso.waitFor({ state: 'visible' });
        const texto = await aviso.textContent();
        assert.match(texto, /\b1001 nós\b/, texto);
        assert.match(texto, new RegExp(`altura ${nucleo.altura}\\b`), texto);
        assert.match(texto, /\b1000\b/, 'it says where the drawing stops');
      }
      confere_sem_erros(erros);
    });
  }
});
