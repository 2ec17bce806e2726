// The rotation by hand on a phone 390 px wide: every wrong move the learner
// can make (any node with a child on that side, either way but the right
// one) shows the tree it gives, and that tree is drawn whole inside the
// drawing's box, in the four cases; so is every half of the right moves.
//
//   node rotacao_mao_enquadrada.mjs [page folder] [arvore_nativa] [avl]

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_exercicio, confere_sem_erros, escolhe_no, espera_mao, faz_exercicio, gabarito, giros_certos, grupo_pergunta,
  le_exercicio, resposta_certa, usa_navegador, vai_ao_exercicio,
} from './apoio_praticar.mjs';
import { arvore_desenhada, espera_desenho_parado, le_desenho } from './desenho/apoio_desenho.mjs';

const navegador = usa_navegador();
const casos = ['direita:3', 'esquerda:4', 'esquerda-direita:5', 'direita-esquerda:6'];

// The drawn nodes outside the drawing's box, once it stands still.
async function fora_do_desenho(pagina, quantos) {
  await espera_desenho_parado(pagina, quantos);
  return pagina.evaluate(() => {
    const svg = document.querySelector('svg.arvore');
    const r = svg.getBoundingClientRect();
    return [...svg.querySelectorAll('g.no[data-valor]')].filter((g) => {
      const c = g.querySelector('circle.corpo').getBoundingClientRect();
      return c.left < r.left - 0.5 || c.right > r.right + 0.5 || c.top < r.top - 0.5 || c.bottom > r.bottom + 0.5;
    }).map((g) => g.dataset.valor);
  });
}

test('at 390 px, every wrong move and every half of the rotation by hand is drawn whole', async () => {
  const { contexto, pagina, erros } = await abre_exercicio(navegador(), casos[0],
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  try {
    let erradas = 0;
    for (const ex of casos) {
      await vai_ao_exercicio(pagina, ex);
      const g = gabarito(await le_exercicio(pagina));
      const nos = g.antes.por_valor.size + 1;
      const giros = giros_certos(g);
      const grupo = grupo_pergunta(pagina);
      await faz_exercicio(pagina, g, (gab, p) => {
        if (p.chave !== 'rotacao_mao') return resposta_certa(gab, p.chave, p.texto);
        return {
          async faz() {
            await espera_mao(pagina, 'giro', 1);
            const antes = arvore_desenhada(await le_desenho(pagina));
            for (const [v, n] of antes.por_valor) {
              for (const [lado, direcao] of [['esq', 'direita'], ['dir', 'esquerda']]) {
                if (n[lado] === null || (v === giros[0][0] && direcao === giros[0][1])) continue;
                erradas++;
                await escolhe_no(pagina, v);
                await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
                await espera_mao(pagina, 'desfazer', 1);
                assert.deepEqual(await fora_do_desenho(pagina, nos), [], `${ex}: ${direcao} at ${v}, drawn whole`);
                await grupo.getByRole('button', { name: 'Desfazer o giro', exact: true }).click();
                await espera_mao(pagina, 'giro', 1);
              }
            }
            for (let i = 0; i < giros.length; i++) {
              const [no, direcao, sub] = giros[i];
              await espera_mao(pagina, 'giro', i + 1);
              await escolhe_no(pagina, no);
              await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
              await espera_mao(pagina, 'subarvore', i + 1);
              assert.deepEqual(await fora_do_desenho(pagina, nos), [], `${ex}: half ${i + 1}, drawn whole`);
              if (sub === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
              else await escolhe_no(pagina, sub);
            }
          },
        };
      });
    }
    assert.ok(erradas >= casos.length, `${erradas} wrong moves tried`);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
});
