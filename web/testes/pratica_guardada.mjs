// What "Praticar" keeps across a reload, and a lesson opened and left
// with Back: a wrong try stays wrong, in a question and in the rotation by
// hand, and the question resumes at the try it had reached; "Sem dica"
// stays; deciding blind, the progress table keeps the kind hidden.  And the
// storage is never trusted: a record that does not fit its exercise is
// dropped with a notice, and a full storage still counts every answer for
// the session and says at once that it could not keep them.  The answer
// key comes from the native program and core (apoio_praticar.mjs).
//
//   node pratica_guardada.mjs [page folder] [arvore_nativa] [avl]

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_exercicio, botao, confere_sem_erros, escolhe_no, espera_exercicio, espera_longa, espera_mao, faz_exercicio,
  gabarito, giros_certos, grupo_pergunta, le_exercicio, le_pergunta, responde, resposta_certa, retorno_da, secao,
  usa_navegador, vai_ao_exercicio,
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

const placar = (pagina) => pagina.locator('#placar-exercicio').textContent();
const sem_dica = (pagina) => pagina.getByRole('checkbox', { name: 'Sem dica', exact: true });
const linhas_progresso = (pagina) =>
  pagina.getByRole('table', { name: 'Progresso' }).locator('td').allTextContents();
const tally_de = (pagina, chave) => pagina.locator(`#lista-equivocos li[data-equivoco="${chave}"] span`).textContent();

// Leaves the exercise and comes back to it: by a reload, or by "Abrir como
// aula" and Back.
const saidas = {
  recarregar: async (pagina, ex) => {
    await pagina.reload();
    await espera_exercicio(pagina, ex);
  },
  aula: async (pagina, ex) => {
    await botao(pagina, 'Abrir como aula').click();
    await pagina.waitForFunction(() => document.querySelector('section#praticar').hidden, null, { timeout: espera_longa });
    await pagina.goBack();
    await espera_exercicio(pagina, ex);
  },
};

// Answers right until the question of kind `chave`, which it returns.
async function responde_ate(pagina, g, chave) {
  let anterior = '';
  for (;;) {
    const p = await le_pergunta(pagina, anterior);
    assert.ok(p, `the exercise asks ${chave}`);
    if (p.chave === chave) return p;
    await responde(pagina, resposta_certa(g, p.chave, p.texto));
    anterior = p.vez;
  }
}

// The rest of the exercise answered right: the score at its end must be
// one wrong first try out of all its questions.
async function termina_com_um_erro(pagina, g, rotulo) {
  const feitas = await faz_exercicio(pagina, g);
  const total = Number(feitas.at(-1).numero);
  assert.equal(await secao(pagina).getAttribute('data-acertos'), `${total - 1}/${total}`, rotulo);
}

describe('a wrong try is kept when the exercise is left and opened again', () => {
  for (const [ex, saida] of [['direita:3', 'recarregar'], ['esquerda:4', 'aula']]) {
    test(`the rotation by hand, a wrong move, then ${saida}: still wrong, its misconception counted once`, em_pagina(ex, async (pagina) => {
      const g = gabarito(await le_exercicio(pagina));
      await responde_ate(pagina, g, 'rotacao_mao');
      // The right node turned the wrong way: a misconception, kept with
      // the try when the move is made, and counted, once, when the
      // rotation is over; until then the tally would name it.
      const [x, direcao] = giros_certos(g).at(-1);
      await espera_mao(pagina, 'giro', 1);
      await escolhe_no(pagina, x);
      await grupo_pergunta(pagina).getByRole('button', { name: `Girar à ${direcao === 'direita' ? 'esquerda' : 'direita'}`, exact: true }).click();
      await pagina.waitForFunction(() => document.querySelector('#retorno').dataset.certo === 'false', null, { timeout: espera_longa });
      assert.equal(await pagina.locator('#lista-equivocos li[data-equivoco]').count(), 0, 'not counted at the first miss');
      assert.match(await pagina.evaluate(() => localStorage.getItem('avl.exercicios')), /"equivoco":"direcao"/,
        'kept with the try when the move is made');
      await saidas[saida](pagina, ex);
      const retomada = await le_pergunta(pagina);
      assert.equal(retomada.chave, 'rotacao_mao', 'the rotation is asked again');
      await termina_com_um_erro(pagina, g, `${ex}: the rotation counts wrong`);
      assert.match(await tally_de(pagina, 'direcao'), /: 1 vez$/);
    }));
  }
  for (const saida of Object.keys(saidas)) {
    test(`a question wrong at its first try, then ${saida}: it comes back at its second try`, em_pagina('direita:2', async (pagina) => {
      const g = gabarito(await le_exercicio(pagina));
      const p1 = await le_pergunta(pagina);
      const errada = p1.chave === 'lugar_pai'
        ? { no: [...g.antes.por_valor.keys()].find((v) => v !== g.caminho.at(-1)) }
        : { botao: '0' };
      await responde(pagina, errada);
      await le_pergunta(pagina, p1.vez);
      await saidas[saida](pagina, 'direita:2');
      const retomada = await le_pergunta(pagina);
      assert.deepEqual([retomada.numero, retomada.tentativa], [p1.numero, 2], 'the same question, at its second try');
      assert.match(await placar(pagina), /0 de 1\./);
      await termina_com_um_erro(pagina, g, 'the first try stays wrong');
    }));
  }
});

describe('the choices and the blind decision survive a reload', () => {
  for (const [ex, ligado] of [['direita:2', true], ['misturado:21', false]]) {
    test(`"Sem dica" ${ligado ? 'on' : 'off'} in ${ex} stays so`, em_pagina(ex, async (pagina) => {
      await sem_dica(pagina).setChecked(ligado);
      await le_pergunta(pagina);
      await pagina.reload();
      await espera_exercicio(pagina, ex);
      assert.equal(await sem_dica(pagina).isChecked(), ligado);
      const nome = await pagina.locator(`#tipo-exercicio option[value="${(await le_exercicio(pagina)).tipo}"]`).textContent();
      assert.equal((await pagina.locator('#enunciado-exercicio').textContent()).startsWith(`${nome}:`), !ligado);
    }));
  }
  test('in Misturado, a reload halfway shows no row of the kind drawn', em_pagina('misturado:135623', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    const p = await le_pergunta(pagina);
    await responde(pagina, resposta_certa(g, p.chave, p.texto));
    await le_pergunta(pagina, p.vez);
    await pagina.reload();
    await espera_exercicio(pagina, 'misturado:135623');
    await le_pergunta(pagina);
    assert.deepEqual(new Set(await linhas_progresso(pagina)), new Set(['—']), 'no row counts yet');
    await faz_exercicio(pagina, g);
    assert.ok((await linhas_progresso(pagina)).some((t) => t !== '—'), 'the end shows the row');
  }));
});

describe('the storage and the link are never trusted', () => {
  test('a link to question 4 in a fresh browser says nothing was counted', em_pagina('direita:2', async (pagina) => {
    await pagina.evaluate(() => { location.hash = 'praticar=esquerda:5/4'; });
    await espera_exercicio(pagina, 'esquerda:5');
    const p = await le_pergunta(pagina);
    assert.equal(p.numero, '4');
    const texto = await retorno_da(pagina).textContent();
    assert.match(texto, /pergunta 4/);
    assert.doesNotMatch(texto, /já contaram/);
  }));
  const registros = [
    ['done, with 60 answers', { certas: Array(60).fill(true), fim: true }],
    ['halfway, with 200000 answers', { certas: Array(200_000).fill(false), fim: false }],
  ];
  for (const [rotulo, registro] of registros) {
    test(`a record edited by hand, ${rotulo}, is dropped with a notice`, em_pagina('direita:12', async (pagina) => {
      await pagina.evaluate((r) => localStorage.setItem('avl.exercicios', JSON.stringify({ 'direita:12': r })), registro);
      await pagina.reload();
      await espera_exercicio(pagina, 'direita:12');
      const p = await le_pergunta(pagina);
      assert.equal(p.numero, '1', 'asked from the start');
      assert.match(await retorno_da(pagina).textContent(), /não cabia nele .* e foi descartado/);
      const g = gabarito(await le_exercicio(pagina));
      const feitas = await faz_exercicio(pagina, g);
      const n = feitas.length;
      assert.equal(await secao(pagina).getAttribute('data-acertos'), `${n}/${n}`);
    }));
  }
  test('a full storage: every answer counts for the session, and the page says at once it is not kept', em_pagina('direita:4', async (pagina) => {
    await pagina.evaluate(() => {
      Storage.prototype.setItem = () => { throw new DOMException('cheio', 'QuotaExceededError'); };
    });
    await vai_ao_exercicio(pagina, 'direita:12');
    const g = gabarito(await le_exercicio(pagina));
    const aviso = pagina.getByRole('alert').filter({ hasText: 'não deixou guardar' });
    const p = await le_pergunta(pagina);
    assert.equal(await aviso.count(), 0, 'nothing said before a write');
    await responde(pagina, resposta_certa(g, p.chave, p.texto));
    await assert.doesNotReject(aviso.waitFor({ timeout: espera_longa }), 'said at the first answer');
    const feitas = await faz_exercicio(pagina, g);
    const n = feitas.length + 1;
    assert.equal(await secao(pagina).getAttribute('data-acertos'), `${n}/${n}`);
    assert.match(await placar(pagina), new RegExp(`${n} de ${n} perguntas`));
  }));
});
