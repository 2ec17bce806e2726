// The rotation done by hand in "Praticar", in its four cases, with the
// pointer and with the keyboard alone: each right half leaves on the
// drawing the tree the textbook rotation gives; a wrong move shows the
// tree that move gives, made by the engine, and is undone back to the tree
// before it; the rotation counts as one question, wrong after a wrong
// move; and axe-core finds nothing in any of its states, at desktop and
// phone widths.  The answer key comes from the native program and core
// (apoio_praticar.mjs); the textbook rotation is written here alone.
//
//   node rotacao_mao.mjs [page folder] [arvore_nativa] [avl]

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import {
  abre_exercicio, confere_sem_erros, escolhe_no, espera_longa, espera_mao, faz_exercicio, gabarito, gira_com_teclado,
  giros_certos, grupo_pergunta, le_exercicio, resposta_certa, retorno_da, secao, usa_navegador, vai_ao_exercicio,
} from './apoio_praticar.mjs';
import { arvore_desenhada, espera_desenho_parado, le_desenho } from './desenho/apoio_desenho.mjs';

const navegador = usa_navegador();
const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// One exercise of each case, and a wrong move for it that the engine can
// make (the node has a child to bring up): below X on the heavy side for a
// single rotation, the single rotation at X for a double one.
const casos = [
  ['direita:3', (t, x) => [t.por_valor.get(x).esq, 'direita']],
  ['esquerda:4', (t, x) => [t.por_valor.get(x).dir, 'esquerda']],
  ['esquerda-direita:5', (t, x) => [x, 'direita']],
  ['direita-esquerda:6', (t, x) => [x, 'esquerda']],
];

const forma = (t, v = t.raiz) => {
  if (v === null) return '-';
  const n = t.por_valor.get(v);
  return n.esq === null && n.dir === null ? `${v}` : `${v}(${forma(t, n.esq)},${forma(t, n.dir)})`;
};

// The textbook single rotation at `valor`, on a copy of a drawn tree.
function gira(t, valor, direcao) {
  const por_valor = new Map([...t.por_valor].map(([v, n]) => [v, { esq: n.esq, dir: n.dir, pai: n.pai }]));
  const x = por_valor.get(valor);
  const [sobe, desce] = direcao === 'direita' ? ['esq', 'dir'] : ['dir', 'esq'];
  const c = x[sobe];
  x[sobe] = por_valor.get(c)[desce];
  por_valor.get(c)[desce] = valor;
  let raiz = t.raiz;
  if (x.pai === null) raiz = c;
  else {
    const pai = por_valor.get(x.pai);
    if (pai.esq === valor) pai.esq = c;
    else pai.dir = c;
  }
  return { raiz, por_valor };
}

const desenhada = async (pagina, quantos) => {
  await espera_desenho_parado(pagina, quantos);
  return arvore_desenhada(await le_desenho(pagina));
};

const linha_do_passo = (pagina) => pagina.locator('#passo-atual').textContent();

describe('the rotation by hand', () => {
  test('with the pointer, in the four cases: each half and each wrong move drawn as the rotation gives it', async () => {
    const { contexto, pagina, erros } = await abre_exercicio(navegador(), casos[0][0]);
    try {
      for (const [ex, errada] of casos) {
        await vai_ao_exercicio(pagina, ex);
        const g = gabarito(await le_exercicio(pagina));
        const nos = g.antes.por_valor.size + 1;
        const giros = giros_certos(g);
        const x = giros.at(-1)[0];
        const grupo = grupo_pergunta(pagina);
        let rotacoes = 0;
        const feitas = await faz_exercicio(pagina, g, (gab, p) => {
          if (p.chave !== 'rotacao_mao') return resposta_certa(gab, p.chave, p.texto);
          rotacoes++;
          return {
            async faz() {
              await espera_mao(pagina, 'giro', 1);
              const antes = await desenhada(pagina, nos);
              const [no_errado, direcao_errada] = errada(antes, x);
              await escolhe_no(pagina, no_errado);
              await grupo.getByRole('button', { name: `Girar à ${direcao_errada}`, exact: true }).click();
              await espera_mao(pagina, 'desfazer', 1);
              const mostrada = await desenhada(pagina, nos);
              assert.equal(forma(mostrada), forma(gira(antes, no_errado, direcao_errada)),
                `${ex}: the wrong move, ${direcao_errada} at ${no_errado}, is drawn as it turns`);
              assert.match(await retorno_da(pagina).textContent(), new RegExp(`Girar à ${direcao_errada} no ${no_errado} faria`));
              // The step line tells what the drawing shows, not the engine's
              // last step before the rotation.
              assert.match(await linha_do_passo(pagina), /feito pelo programa para comparar/, `${ex}: the step line`);
              await grupo.getByRole('button', { name: 'Desfazer o giro', exact: true }).click();
              await espera_mao(pagina, 'giro', 1);
              assert.equal(forma(await desenhada(pagina, nos)), forma(antes), `${ex}: undone, the tree is as before`);
              assert.match(await linha_do_passo(pagina), /desfeito/, `${ex}: the step line, undone`);
              let atual = antes;
              for (let i = 0; i < giros.length; i++) {
                const [no, direcao, sub] = giros[i];
                await espera_mao(pagina, 'giro', i + 1);
                await escolhe_no(pagina, no);
                await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
                await espera_mao(pagina, 'subarvore', i + 1);
                const esperada = gira(atual, no, direcao);
                atual = await desenhada(pagina, nos);
                assert.equal(forma(atual), forma(esperada), `${ex}: half ${i + 1}, ${direcao} at ${no}`);
                assert.match(await linha_do_passo(pagina), new RegExp(`girar à ${direcao} no ${no}, feito\\.$`),
                  `${ex}: the step line, half ${i + 1}`);
                // A wrong subtree first: the node that turned.
                await escolhe_no(pagina, no);
                await pagina.waitForFunction(() => document.querySelector('#retorno').textContent.startsWith('Não.'),
                  null, { timeout: espera_longa });
                if (sub === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
                else await escolhe_no(pagina, sub);
              }
              assert.equal(forma(atual), forma({ raiz: g.depois.raiz, por_valor: g.depois.por_valor }),
                `${ex}: the last half leaves the native tree`);
            },
          };
        });
        assert.equal(rotacoes, 1, `${ex}: one rotation by hand`);
        const n = feitas.length;
        assert.equal(await secao(pagina).getAttribute('data-acertos'), `${n - 1}/${n}`, `${ex}: the rotation counts wrong`);
        const rotacao = feitas.find((f) => f.chave === 'rotacao_mao');
        assert.match(rotacao.retorno, new RegExp(`o programa gira ${giros.map(([v, d]) => `à ${d} no ${v}`).join(', depois ')}`));
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('with the keyboard alone, in the four cases, a wrong move undone in each', async () => {
    const { contexto, pagina, erros } = await abre_exercicio(navegador(), 'direita:21');
    try {
      for (const [ex, errada] of [['direita:21', casos[0][1]], ['esquerda:22', casos[1][1]],
        ['esquerda-direita:23', casos[2][1]], ['direita-esquerda:24', casos[3][1]]]) {
        await vai_ao_exercicio(pagina, ex);
        const g = gabarito(await le_exercicio(pagina));
        const giros = giros_certos(g);
        const x = giros.at(-1)[0];
        const feitas = await faz_exercicio(pagina, g, (gab, p) => {
          if (p.chave !== 'rotacao_mao') return resposta_certa(gab, p.chave, p.texto);
          return {
            async faz() {
              const arvore = { raiz: null, por_valor: new Map() };
              for (const [v, n] of g.antes.por_valor) arvore.por_valor.set(v, { ...n });
              // X and its heavy child are in the tree before the leaf.
              await gira_com_teclado(pagina, giros, [errada(arvore, x)]);
            },
          };
        });
        const n = feitas.length;
        assert.equal(await secao(pagina).getAttribute('data-acertos'), `${n - 1}/${n}`, ex);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('the last subtree missed twice: its answer stays in the feedback on the rotation', async () => {
    const { contexto, pagina, erros } = await abre_exercicio(navegador(), 'direita:3');
    try {
      for (const ex of ['direita:3', 'esquerda-direita:5']) {
        await vai_ao_exercicio(pagina, ex);
        const g = gabarito(await le_exercicio(pagina));
        const giros = giros_certos(g);
        const grupo = grupo_pergunta(pagina);
        const feitas = await faz_exercicio(pagina, g, (gab, p) => {
          if (p.chave !== 'rotacao_mao') return resposta_certa(gab, p.chave, p.texto);
          return {
            async faz() {
              for (let i = 0; i < giros.length; i++) {
                const [no, direcao, sub] = giros[i];
                await espera_mao(pagina, 'giro', i + 1);
                await escolhe_no(pagina, no);
                await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
                await espera_mao(pagina, 'subarvore', i + 1);
                if (i < giros.length - 1) {
                  if (sub === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
                  else await escolhe_no(pagina, sub);
                  continue;
                }
                // The node that went down is never the subtree's top.
                await escolhe_no(pagina, no);
                await pagina.waitForFunction(() => document.querySelector('#retorno').textContent.startsWith('Não.'),
                  null, { timeout: espera_longa });
                await escolhe_no(pagina, no);
              }
            },
          };
        });
        const rotacao = feitas.find((f) => f.chave === 'rotacao_mao');
        assert.match(rotacao.retorno, /^Não\. A resposta é .*Rotação feita, com 2 erros/, `${ex}: ${rotacao.retorno}`);
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  for (const [nome, viewport] of [['desktop', { width: 1280, height: 800 }], ['phone', { width: 390, height: 844 }]]) {
    test(`axe-core finds nothing in its states, at ${nome} width`, async () => {
      const { contexto, pagina, erros } = await abre_exercicio(navegador(), 'esquerda-direita:5', { viewport });
      const mede = async (estado) => {
        await pagina.addScriptTag({ path: axe });
        const resultado = await pagina.evaluate(() => window.axe.run(document, {
          runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] }, resultTypes: ['violations'],
        }));
        const falhas = resultado.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join('; ')})`);
        assert.deepEqual(falhas, [], `${estado} at ${nome} width`);
      };
      try {
        const g = gabarito(await le_exercicio(pagina));
        const giros = giros_certos(g);
        const grupo = grupo_pergunta(pagina);
        await faz_exercicio(pagina, g, (gab, p) => {
          if (p.chave !== 'rotacao_mao') return resposta_certa(gab, p.chave, p.texto);
          return {
            async faz() {
              await espera_mao(pagina, 'giro', 1);
              await escolhe_no(pagina, giros[1][0]);
              await mede('choosing the direction');
              await grupo.getByRole('button', { name: 'Girar à direita', exact: true }).click();
              await espera_mao(pagina, 'desfazer', 1);
              await mede('a wrong move on screen');
              await grupo.getByRole('button', { name: 'Desfazer o giro', exact: true }).click();
              const [no, direcao] = giros[0];
              await espera_mao(pagina, 'giro', 1);
              await escolhe_no(pagina, no);
              await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
              await espera_mao(pagina, 'subarvore', 1);
              await mede('naming the subtree');
              const sub = giros[0][2];
              if (sub === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
              else await escolhe_no(pagina, sub);
              const [no2, direcao2, sub2] = giros[1];
              await espera_mao(pagina, 'giro', 2);
              await mede('the second half');
              await escolhe_no(pagina, no2);
              await grupo.getByRole('button', { name: `Girar à ${direcao2}`, exact: true }).click();
              await espera_mao(pagina, 'subarvore', 2);
              if (sub2 === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
              else await escolhe_no(pagina, sub2);
            },
          };
        });
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
