// "Praticar" as a learner uses it: every question answered right gives full
// marks; each misconception's wrong answer gets the reason for that
// misconception, with a link to the guide's section that exists; a link
// gives the same exercise and Novo exercício new values; the progress is
// kept; and a whole exercise can be done from the keyboard.  The right
// answers come from the native program and core (apoio_praticar.mjs).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  abre_exercicio, botao, caminhos, casos_equivocos as equivocos, confere_sem_erros, espera_longa, faz_exercicio, gabarito,
  gira_com_teclado, giros_certos, grupo_pergunta, le_exercicio, le_pergunta, responde, resposta_certa, secao, usa_navegador,
  vai_ao_exercicio,
} from './apoio_praticar.mjs';

const navegador = usa_navegador();

const em_pagina = (ex, corpo) => async () => {
  const { contexto, pagina, erros } = await abre_exercicio(navegador(), ex);
  try {
    await corpo(pagina);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
};

describe('answering every question right gives full marks', () => {
  const exercicios = ['sem-rotacao:11', 'direita:12', 'esquerda:13', 'esquerda-direita:14', 'direita-esquerda:15',
    'desatualizado:16', 'remocao:17', 'remocao:18', 'remocao:19', 'construir:20', 'misturado:21', 'percursos:22', 'descida:23'];
  test('one exercise of each kind, one after another, and the progress adds up', em_pagina(exercicios[0], async (pagina) => {
    const por_tipo = new Map();
    for (const ex of exercicios) {
      if (ex !== exercicios[0]) await vai_ao_exercicio(pagina, ex);
      const g = gabarito(await le_exercicio(pagina));
      const feitas = await faz_exercicio(pagina, g);
      const erradas = feitas.filter((f) => !f.retorno.startsWith('Certo'));
      assert.deepEqual(erradas, [], `${ex}: every right answer is taken as right`);
      assert.equal(await secao(pagina).getAttribute('data-acertos'), `${feitas.length}/${feitas.length}`, ex);
      const menos = { construir: 1, percursos: 2 };
      assert.ok(feitas.length >= (menos[g.tipo] ?? 3), `${ex}: asked ${feitas.length} questions`);
      por_tipo.set(g.tipo, (por_tipo.get(g.tipo) ?? 0) + feitas.length);
    }
    const tabela = pagina.getByRole('table', { name: 'Progresso' });
    for (const [tipo, n] of por_tipo) {
      const nome = await pagina.locator(`#tipo-exercicio option[value="${tipo}"]`).textContent();
      await assert.doesNotReject(
        tabela.getByRole('row', { name: `${nome} ${n} de ${n}`, exact: true }).waitFor({ timeout: espera_longa }),
        `progress of ${tipo}: ${n} of ${n}`,
      );
    }
    assert.match(await pagina.locator('#resumo-progresso').textContent(), /Nenhum tipo com erros/);
  }));
});

const ancoras = [...readFileSync(join(caminhos.pagina, 'guia.html'), 'utf8').matchAll(/ id="([^"]+)"/g)].map((m) => m[1]);

describe('a wrong answer gets the reason for the misconception it shows, then a second try', () => {
  test('each misconception, in the first exercise of its kind where it can show, wrong twice', em_pagina('sem-rotacao:1', async (pagina) => {
    for (const e of equivocos) {
      let visto = null;
      for (let semente = 1; semente <= 40 && !visto; semente++) {
        await vai_ao_exercicio(pagina, `${e.tipo}:${semente}`);
        const g = gabarito(await le_exercicio(pagina));
        const feitas = await faz_exercicio(pagina, g, (gab, p) => {
          if (!visto && p.chave === e.chave && (e.quando?.(gab, p) ?? true)) visto = { semente, p };
          // The same wrong answer at both tries.
          if (visto && p.numero === visto.p.numero) return e.errada(gab, p);
          return resposta_certa(gab, p.chave, p.texto);
        });
        if (visto) {
          const tries = feitas.filter((f) => f.numero === visto.p.numero);
          const onde = `${e.tipo}:${semente}, "${visto.p.texto}"`;
          const certa = resposta_certa(g, visto.p.chave, visto.p.texto);
          for (const { retorno, guia } of tries) {
            assert.ok(guia && ancoras.includes(guia.replace('guia.html#', '')), `${onde}: the link ${guia} leads to a section of the guide`);
          }
          // The name narrows the answer: it comes with the question's end.
          const [ultima, ...antes] = [...tries].reverse();
          assert.ok(ultima.retorno.includes(e.nome), `${onde}: the last feedback names "${e.nome}", got: ${ultima.retorno}`);
          for (const { retorno } of antes) {
            assert.ok(!retorno.includes(e.nome), `${onde}: a first miss does not name "${e.nome}", got: ${retorno}`);
          }
          if (certa.giros) {
            // The rotation by hand gives its second try move by move
            // (rotacao_mao.mjs): to the score it is one question, whose
            // outcome names the misconception and the program's moves.
            assert.deepEqual(tries.map((f) => f.tentativa), [1], `${onde}: one question`);
            const dada = `o programa gira ${certa.giros.map(([n, d]) => `à ${d} no ${n}`).join(', depois ')}`;
            assert.ok(tries[0].retorno.includes(dada), `${onde}: the program's moves are given: ${tries[0].retorno}`);
            continue;
          }
          assert.deepEqual(tries.map((f) => f.tentativa), [1, 2], `${onde}: asked twice`);
          const resposta = `${certa.botao ?? certa.no ?? certa.texto}`;
          const [primeira, segunda] = tries;
          // The feedback writes a factor with a true minus sign.
          assert.ok(!primeira.retorno.includes('A resposta é') && !primeira.retorno.includes(` ${resposta}.`) &&
            !primeira.retorno.includes(` ${resposta.replace('-', '\u2212')}.`),
            `${onde}: the first wrong try does not give the answer ${resposta}: ${primeira.retorno}`);
          assert.ok(segunda.retorno.includes(`A resposta é ${resposta}`), `${onde}: the second gives it: ${segunda.retorno}`);
        }
      }
      assert.ok(visto, `${e.nome}: no exercise of ${e.tipo} among 40 seeds asks where it shows`);
    }
  }));
});

describe('links and new exercises', () => {
  test('the same link gives the same exercise, and Novo exercício new values of the same kind', async () => {
    const ex = 'esquerda-direita:4821';
    const vistos = [];
    for (let i = 0; i < 2; i++) {
      const { contexto, pagina, erros } = await abre_exercicio(navegador(), ex);
      try {
        vistos.push((await le_exercicio(pagina)).roteiro);
        if (i === 1) {
          await botao(pagina, 'Novo exercício').click();
          await pagina.waitForFunction(
            (e) => { const d = document.querySelector('section#praticar').dataset.exercicio; return d && d !== e; },
            ex, { timeout: espera_longa },
          );
          const outro = await secao(pagina).getAttribute('data-exercicio');
          assert.match(outro, /^esquerda-direita:\d+$/);
          assert.ok(new URL(pagina.url()).hash === `#praticar=${outro}`, 'the new exercise is in the address bar');
          const novo = await le_exercicio(pagina);
          assert.notEqual(novo.roteiro, vistos[0], 'new values');
          assert.equal(gabarito(novo).giro, 'esquerda_direita');
        }
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    }
    assert.equal(vistos[1], vistos[0], 'the same link gives the same lesson');
  });
});

describe('Percursos', () => {
  test('the console shows nothing of m before the listing is given, then m under way up to the values said written', em_pagina('percursos:5', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    const p1 = await le_pergunta(pagina);
    assert.equal(p1.chave, 'percurso');
    const console_agora = () => pagina.getByRole('log', { name: 'Console' }).evaluate((e) => e.textContent);
    assert.doesNotMatch(await console_agora(), /Visao em Arvore|-order/, 'the listings are not in the console yet');
    // From the keyboard: the field has the first focus, an empty Enter
    // answers nothing, and the listing typed with commas is taken.
    assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'resposta-preordem');
    await pagina.keyboard.press('Enter');
    await pagina.keyboard.type(resposta_certa(g, p1.chave, p1.texto).texto.split(' ').join(', '));
    await pagina.keyboard.press('Enter');
    const p2 = await le_pergunta(pagina, p1.vez);
    assert.match(await pagina.locator('#retorno').textContent(), /^Certo/);
    assert.equal(p2.chave, 'percurso_proximo');
    const [, cabecalho, ja] = /“(\w+-order)”, e já escreveu ([-0-9 ]+)\./.exec(p2.texto);
    await pagina.waitForFunction(([c, v]) => {
      const texto = document.querySelector('[role="log"][aria-label="Console"]')?.textContent ?? '';
      return texto.replace(/\s+/g, ' ').trimEnd().endsWith(`${c} ${v}`);
    }, [cabecalho, ja], { timeout: espera_longa }).catch(async () => {
      assert.fail(`the console stops after ${ja} of ${cabecalho}: ${(await console_agora()).slice(-120)}`);
    });
    await responde(pagina, resposta_certa(g, p2.chave, p2.texto));
    await pagina.waitForFunction(() => document.querySelector('section#praticar').dataset.fim !== undefined, null,
      { timeout: espera_longa });
    assert.equal(await secao(pagina).getAttribute('data-acertos'), '2/2');
    assert.match(await console_agora(), /Post-order/, 'at the end, all of m');
  }));
});

describe('the keyboard alone', () => {
  test('a double rotation, every answer given with Tab, the arrows, Enter and Space', em_pagina('direita-esquerda:8', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    // Walks from the root to `valor` by the search order, which every tree
    // drawn keeps.
    const escolhe_no = async (valor) => {
      await grupo_pergunta(pagina).getByRole('button', { name: 'Escolher no desenho' }).focus();
      await pagina.keyboard.press('Enter');
      await pagina.keyboard.press('Home');
      for (;;) {
        const v = Number(await pagina.evaluate(() => document.activeElement?.dataset?.valor));
        if (v === valor) break;
        await pagina.keyboard.press(valor < v ? 'ArrowLeft' : 'ArrowRight');
      }
      await pagina.keyboard.press('Enter');
    };
    let anterior = '';
    let feitas = 0;
    for (;;) {
      const p = await le_pergunta(pagina, anterior);
      if (p === null) break;
      const r = resposta_certa(g, p.chave, p.texto);
      if (r.giros !== undefined) {
        await gira_com_teclado(pagina, r.giros);
      } else if (r.no !== undefined) {
        await escolhe_no(r.no);
      } else {
        // The focus starts on the question, not on an answer: one Tab to
        // the first option, then on to the right one.
        const nomes = await grupo_pergunta(pagina).getByRole('button').allTextContents();
        assert.equal(await pagina.evaluate(() => document.activeElement.id), 'texto-pergunta', 'the question has the focus');
        for (let i = 0; i <= nomes.indexOf(r.botao); i++) await pagina.keyboard.press('Tab');
        await pagina.keyboard.press(feitas % 2 === 0 ? 'Enter' : 'Space');
      }
      feitas++;
      anterior = p.vez;
    }
    assert.equal(await secao(pagina).getAttribute('data-acertos'), `${feitas}/${feitas}`);
    assert.ok(feitas >= 6);
  }));
});
