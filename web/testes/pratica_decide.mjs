// "Praticar" makes the learner decide: the statement gives nothing away in
// Misturado or with "Sem dica"; a wrong first try gets the reason and a
// second try; the score counts first tries once, across a reload and a
// replayed link; the one child clicked is right in a removal; the tally of
// misconceptions and "Praticar este ponto", which opens an exercise where
// each misconception can show; Construir's checkpoints with partial credit; and
// axe-core in each of these states, at 1280 and 390 px.  The answer key
// comes from the native program and core (apoio_praticar.mjs).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import {
  abre_exercicio, botao, casos_equivocos, confere_sem_erros, espera_exercicio, espera_longa, faz_exercicio, gabarito,
  grupo_pergunta, le_exercicio, le_pergunta, responde, resposta_certa, retorno_da, secao, usa_navegador,
  vai_ao_exercicio,
} from './apoio_praticar.mjs';

const navegador = usa_navegador();
const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const em_pagina = (ex, corpo, opcoes = {}) => async () => {
  const { contexto, pagina, erros } = await abre_exercicio(navegador(), ex, opcoes);
  try {
    await corpo(pagina);
    confere_sem_erros(erros);
  } finally {
    await contexto.close();
  }
};

const enunciado = (pagina) => pagina.locator('#enunciado-exercicio').textContent();
const placar = (pagina) => pagina.locator('#placar-exercicio').textContent();
const sem_dica = (pagina) => pagina.getByRole('checkbox', { name: 'Sem dica', exact: true });
// A statement that names no kind: the operation alone (Construir's is its
// list of insertions).
const so_a_operacao = /^(Insira|Remova) \d+\.$|^Insira [0-9, ]+, nessa ordem|^Os percursos da árvore, como o comando m os escreve\.$/;
const nomes_tipos = ['Inserção sem rotação', 'Rotação à direita', 'Rotação à esquerda', 'Rotação dupla', 'fb desatualizado',
  'Remoção', 'Construir', 'sorteado'];

async function sem_violacoes(pagina, estado) {
  await pagina.addScriptTag({ path: axe });
  const violacoes = await pagina.evaluate(async () => {
    const r = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] }, resultTypes: ['violations'],
    });
    return r.violations.map((v) => `${v.id}: ${v.help} — ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violacoes, [], `axe-core, ${estado}`);
}

// The progress table's row of `nome` ("3 de 4", or "—").
const linha_progresso = (pagina, nome) =>
  pagina.getByRole('table', { name: 'Progresso' }).getByRole('row', { name: new RegExp(`^${nome} `) }).locator('td').textContent();

describe('decide blind', () => {
  test('Misturado gives only the operation, and no count of the questions left', em_pagina('misturado:135623', async (pagina) => {
    assert.equal(await sem_dica(pagina).isChecked(), true, 'Sem dica is on for Misturado');
    const texto = await enunciado(pagina);
    assert.match(texto, /^(Insira|Remova) \d+\.$/, texto);
    const g = gabarito(await le_exercicio(pagina));
    let anterior = '';
    for (;;) {
      const p = await le_pergunta(pagina, anterior);
      if (p === null) break;
      const visto = `${await enunciado(pagina)} ${await placar(pagina)} ${p.texto}`;
      for (const nome of nomes_tipos) assert.ok(!visto.includes(nome), `no kind named: ${visto}`);
      assert.match(await placar(pagina), /^Pergunta \d+\. Acertos/, 'no "de N"');
      // Nor the progress table, whose row would name the kind drawn.
      const linhas = await pagina.getByRole('table', { name: 'Progresso' }).locator('tbody td').allTextContents();
      assert.ok(linhas.every((t) => t === '—'), `the table waits for the end: ${linhas}`);
      await responde(pagina, resposta_certa(g, p.chave, p.texto));
      anterior = p.vez;
    }
    const contadas = await pagina.getByRole('table', { name: 'Progresso' }).locator('tbody td').allTextContents();
    assert.equal(contadas.filter((t) => t !== '—').length, 1, 'at the end, the kind drawn is counted');
  }));

  test('"Sem dica" in a named kind leaves only the operation, at once', em_pagina('esquerda-direita:14', async (pagina) => {
    assert.equal(await sem_dica(pagina).isChecked(), false, 'off by default for a named kind');
    assert.match(await enunciado(pagina), /^Rotação dupla esquerda-direita: Insira \d+\.$/);
    await sem_dica(pagina).check();
    assert.match(await enunciado(pagina), /^Insira \d+\.$/);
    // A wrong parent: the feedback does not tell the side, the next question.
    const g = gabarito(await le_exercicio(pagina));
    const feitas = await faz_exercicio(pagina, g, (gab, p) => {
      if (p.chave === 'lugar_pai') {
        const outro = [...gab.antes.por_valor.keys()].find((v) => v !== gab.caminho.at(-1));
        return { no: outro };
      }
      return resposta_certa(gab, p.chave, p.texto);
    });
    for (const f of feitas.filter((x) => x.chave === 'lugar_pai')) {
      assert.doesNotMatch(f.retorno, /fica à (esquerda|direita) do/, f.retorno);
    }
  }));

  test('Misturado chosen in the list turns "Sem dica" on, and a named kind back to its own choice', em_pagina('direita:3', async (pagina) => {
    const lista = pagina.getByRole('combobox', { name: 'Tipo de exercício' });
    const abre = async (tipo) => {
      const antes = await secao(pagina).getAttribute('data-exercicio');
      await lista.selectOption(tipo);
      await pagina.waitForFunction((a) => {
        const s = document.querySelector('section#praticar');
        return s.dataset.exercicio && s.dataset.exercicio !== a && s.dataset.pergunta;
      }, antes, { timeout: espera_longa });
    };
    assert.equal(await sem_dica(pagina).isChecked(), false);
    for (const tipo of ['misturado', 'remocao', 'misturado']) {
      await abre(tipo);
      assert.equal(await sem_dica(pagina).isChecked(), tipo === 'misturado', tipo);
      if (tipo === 'misturado') assert.match(await enunciado(pagina), so_a_operacao);
    }
  }));

  // A habitual Enter at the first focus must cost no try: the focus is
  // never on an answer, and the whole exercise is then right at the first
  // try.
  for (const ex of ['sem-rotacao:1', 'remocao:1', 'construir:1', 'direita:2']) {
    test(`${ex}: no first focus is an answer, and Enter there answers nothing`, em_pagina(ex, async (pagina) => {
      const g = gabarito(await le_exercicio(pagina));
      let anterior = '';
      let feitas = 0;
      for (;;) {
        const p = await le_pergunta(pagina, anterior);
        if (p === null) break;
        const foco = await pagina.evaluate(() => {
          const a = document.activeElement;
          return { id: a?.id, texto: a?.textContent, marca: a?.tagName };
        });
        const livre = foco.id === 'texto-pergunta' || foco.id === 'resposta-preordem' ||
          ['Escolher no desenho', 'Escolher o nó no desenho'].includes(foco.texto);
        assert.ok(livre, `${ex}, "${p.texto}": the first focus is on ${foco.marca} "${foco.texto}"`);
        await pagina.keyboard.press('Enter');
        // Enter on "Escolher no desenho" goes into the drawing; Tab comes back.
        if (await pagina.evaluate(() => document.activeElement?.closest('svg') !== null)) await pagina.keyboard.press('Tab');
        await responde(pagina, resposta_certa(g, p.chave, p.texto));
        feitas++;
        anterior = p.vez;
      }
      assert.equal(await secao(pagina).getAttribute('data-acertos'), `${feitas}/${feitas}`, `${ex}: every answer at the first try`);
    }));
  }

  test('while Praticar is on, no hint names the controls it hides or disables', em_pagina('construir:1', async (pagina) => {
    const dica_roteiro = pagina.locator('#dica-roteiro');
    const vazia = pagina.locator('#desenho p.vazia');
    await le_pergunta(pagina);
    assert.equal(await pagina.locator('#passo-a-passo').isVisible(), false, 'Passo a passo is hidden');
    assert.equal(await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).isDisabled(), true, 'the Entrada is disabled');
    assert.doesNotMatch(await dica_roteiro.textContent(), /Passo a passo|Entrada/);
    assert.doesNotMatch(await vazia.textContent(), /Entrada/);
    await pagina.locator('#modo-praticar').click();
    await pagina.waitForFunction(() => document.querySelector('main').dataset.modo === undefined, null, { timeout: espera_longa });
    assert.match(await dica_roteiro.textContent(), /ou uma etapa, com Passo a passo/);
    assert.match(await dica_roteiro.textContent(), /Uma linha digitada na Entrada/);
    assert.match(await vazia.textContent(), /digite na Entrada/);
  }));

  test('choosing a kind starts an exercise of it', em_pagina('direita:3', async (pagina) => {
    await pagina.getByRole('combobox', { name: 'Tipo de exercício' }).selectOption('remocao');
    await pagina.waitForFunction(() => /^remocao:\d+$/.test(document.querySelector('section#praticar').dataset.exercicio ?? ''),
      null, { timeout: espera_longa });
    assert.match(new URL(pagina.url()).hash, /^#praticar=remocao:\d+$/);
  }));
});

describe('a second try, and the score counted once', () => {
  test('wrong, then right: asked twice, counted wrong; a reload resumes; a replay counts nothing', em_pagina('direita:2', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    // The first question wrong once, then right; the second right; then reload.
    const p1 = await le_pergunta(pagina);
    const errada = p1.chave === 'lugar_pai'
      ? { no: [...g.antes.por_valor.keys()].find((v) => v !== g.caminho.at(-1)) }
      : { botao: '0' };
    await responde(pagina, errada);
    const p1b = await le_pergunta(pagina, p1.vez);
    assert.equal(p1b.numero, p1.numero, 'the same question');
    assert.equal(p1b.tentativa, 2);
    assert.equal(p1b.texto, p1.texto);
    assert.match(await retorno_da(pagina).textContent(), /^Primeira tentativa errada\./);
    await responde(pagina, resposta_certa(g, p1b.chave, p1b.texto));
    const p2 = await le_pergunta(pagina, p1b.vez);
    assert.match(await retorno_da(pagina).textContent(), /^Certo/);
    await responde(pagina, resposta_certa(g, p2.chave, p2.texto));
    const p3 = await le_pergunta(pagina, p2.vez);
    assert.match(await placar(pagina), /Acertos na primeira tentativa: 1 de 2\./);
    assert.equal(await linha_progresso(pagina, 'Rotação à direita'), '1 de 2');

    await pagina.reload();
    await espera_exercicio(pagina, 'direita:2');
    const retomada = await le_pergunta(pagina);
    assert.equal(retomada.numero, p3.numero, 'the reload resumes at the question left');
    assert.match(await retorno_da(pagina).textContent(), new RegExp(`retomado na pergunta ${p3.numero}`));
    assert.match(await placar(pagina), /1 de 2\./);
    const resto = await faz_exercicio(pagina, g);
    const total = 2 + resto.length;
    assert.equal(await secao(pagina).getAttribute('data-acertos'), `${total - 1}/${total}`);
    assert.equal(await linha_progresso(pagina, 'Rotação à direita'), `${total - 1} de ${total}`);

    // The same link again: asked whole, counted not at all.
    await vai_ao_exercicio(pagina, 'direita:4');
    await vai_ao_exercicio(pagina, 'direita:2');
    assert.match(await retorno_da(pagina).textContent(), /já feito/);
    await faz_exercicio(pagina, g);
    assert.equal(await linha_progresso(pagina, 'Rotação à direita'), `${total - 1} de ${total}`, 'the replay counts nothing');
    assert.equal(await secao(pagina).getAttribute('data-acertos'), `${total - 1}/${total}`);
  }));
});

test('the arrow keys move one kind of exercise per press, the focus staying on the list', em_pagina('direita:3',
  async (pagina) => {
    const lista = pagina.getByLabel('Tipo de exercício');
    await lista.focus();
    const antes = await lista.evaluate((e) => e.selectedIndex);
    for (let n = 1; n <= 3; n++) {
      await pagina.keyboard.press('ArrowDown');
      await pagina.waitForFunction((i) => {
        const s = document.querySelector('section#praticar');
        return document.getElementById('tipo-exercicio').selectedIndex === i && s.dataset.pergunta !== undefined;
      }, antes + n, { timeout: espera_longa, polling: 50 });
      assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'tipo-exercicio', `after ${n} presses`);
    }
  }));

describe('removals', () => {
  test('in a removal of a node with one child, the child clicked is right', em_pagina('remocao:1', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    const alvo = g.antes.por_valor.get(g.valor);
    const filho = alvo.esq ?? alvo.dir;
    assert.ok((alvo.esq === null) !== (alvo.dir === null), 'remocao:1 removes a node with one child');
    const p = await le_pergunta(pagina);
    assert.equal(p.chave, 'substituto');
    assert.equal(await pagina.evaluate(() => document.activeElement?.textContent), 'Escolher no desenho',
      'the first focus is not an answer');
    await responde(pagina, { no: filho });
    await le_pergunta(pagina, p.vez);
    assert.match(await retorno_da(pagina).textContent(), /^Certo/);
  }));
});

describe('the tally of misconceptions and "Praticar este ponto"', () => {
  const todos = Object.fromEntries(casos_equivocos.map((e) => [e.chave_equivoco, 1]));
  test('each misconception opens an exercise where it shows, and a wrong answer adds to its count', em_pagina('sem-rotacao:1', async (pagina) => {
    await pagina.evaluate((t) => localStorage.setItem('avl.equivocos', JSON.stringify(t)), todos);
    // Every fresh seed is 1: the exercises aimed at each misconception are
    // then those procura_alvo(chave, 1) finds (unidade/praticar.test.mjs),
    // here checked against the native program.
    await pagina.addInitScript(() => {
      crypto.getRandomValues = (a) => {
        a.fill(1);
        return a;
      };
    });
    await pagina.reload();
    await espera_exercicio(pagina, 'sem-rotacao:1');
    const lista = pagina.getByRole('list', { name: 'Equívocos' });
    assert.equal(await lista.getByRole('listitem').count(), casos_equivocos.length);
    for (const e of casos_equivocos) {
      const item = lista.locator(`li[data-equivoco="${e.chave_equivoco}"]`);
      assert.match(await item.textContent(), new RegExp(`^${e.nome}: 1 vez`));
      const antes = await secao(pagina).getAttribute('data-exercicio');
      await item.getByRole('button', { name: 'Praticar este ponto' }).click();
      await pagina.waitForFunction((a) => {
        const s = document.querySelector('section#praticar');
        return s.dataset.exercicio && s.dataset.exercicio !== a && s.dataset.pergunta;
      }, antes, { timeout: espera_longa });
      const ex = await secao(pagina).getAttribute('data-exercicio');
      // Aimed at a misconception, the exercise must not say its case.
      assert.equal(await sem_dica(pagina).isChecked(), true, `${ex}: Sem dica is on`);
      assert.match(await enunciado(pagina), so_a_operacao, ex);
      const g = gabarito(await le_exercicio(pagina));
      let visto = null;
      const feitas = await faz_exercicio(pagina, g, (gab, p) => {
        if (!visto && p.chave === e.chave && (e.quando?.(gab, p) ?? true)) visto = p;
        if (visto && p.numero === visto.numero && p.tentativa === 1) return e.errada(gab, p);
        return resposta_certa(gab, p.chave, p.texto);
      });
      assert.ok(visto, `${e.chave_equivoco}: #praticar=${ex} asks where it shows`);
      // Named, and counted, once the question is over: right at the second
      // try, its feedback names the first's misconception; the first miss
      // names none, since the name narrows the answer.
      const tries = feitas.filter((x) => x.numero === visto.numero);
      assert.ok(tries.at(-1).retorno.includes(e.nome), `${ex}: ${tries.at(-1).retorno}`);
      for (const f of tries.slice(0, -1)) assert.ok(!f.retorno.includes(e.nome), `${ex}: ${f.retorno}`);
      await assert.doesNotReject(
        lista.locator(`li[data-equivoco="${e.chave_equivoco}"]`).getByText(`${e.nome}: 2 vezes`).waitFor({ timeout: espera_longa }),
        `${e.chave_equivoco}: counted`,
      );
      console.log(`# ${e.chave_equivoco}: #praticar=${ex}`);
    }
  }));

  test('Zerar progresso asks, and Cancelar keeps everything', em_pagina('sem-rotacao:1', async (pagina) => {
    await pagina.evaluate((t) => localStorage.setItem('avl.equivocos', JSON.stringify(t)), todos);
    await pagina.reload();
    await espera_exercicio(pagina, 'sem-rotacao:1');
    const lista = pagina.getByRole('list', { name: 'Equívocos' });
    await botao(pagina, 'Zerar progresso').click();
    await botao(pagina, 'Cancelar').click();
    assert.equal(await lista.getByRole('button', { name: 'Praticar este ponto' }).count(), casos_equivocos.length);
    assert.equal(await pagina.evaluate(() => document.activeElement?.id), 'zerar-progresso');
    await botao(pagina, 'Zerar progresso').click();
    await botao(pagina, 'Zerar tudo').click();
    assert.equal(await lista.getByRole('button').count(), 0);
    assert.equal(await pagina.evaluate(() => localStorage.getItem('avl.equivocos')), null);
  }));
});

describe('Construir', () => {
  test('a checkpoint at each insertion that turns, with partial credit', em_pagina('construir:20', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    let primeira = null;
    const feitas = await faz_exercicio(pagina, g, (gab, p) => {
      const certa = resposta_certa(gab, p.chave, p.texto);
      if (p.chave === 'giro' && (primeira === null || primeira === p.numero)) {
        primeira = p.numero;
        return { botao: certa.botao === 'direita' ? 'esquerda' : 'direita' };
      }
      return certa;
    });
    const perguntas = new Set(feitas.map((f) => f.numero)).size;
    const giros = feitas.filter((f) => f.chave === 'giro' && f.tentativa === 1).length;
    assert.ok(giros >= 1, 'a rotation is asked');
    assert.equal(feitas.filter((f) => f.chave === 'nova_raiz' && f.tentativa === 1).length, giros);
    assert.equal(perguntas, 2 * giros + 1, 'two per rotation and the pre-order');
    assert.equal(await secao(pagina).getAttribute('data-acertos'), `${perguntas - 1}/${perguntas}`);
    assert.match(await placar(pagina), new RegExp(`${perguntas - 1} de ${perguntas} pontos`));
  }));
});

describe('axe-core in the new states', () => {
  for (const [largura, altura] of [[1280, 900], [390, 844]]) {
    test(`at ${largura} px: Sem dica, a second try, the tally, Zerar's question`, em_pagina('esquerda:13', async (pagina) => {
      await sem_dica(pagina).check();
      const g = gabarito(await le_exercicio(pagina));
      const p = await le_pergunta(pagina);
      await responde(pagina, p.chave === 'lugar_pai' ? { no: [...g.antes.por_valor.keys()].find((v) => v !== g.caminho.at(-1)) } : { botao: '0' });
      await le_pergunta(pagina, p.vez);
      await sem_violacoes(pagina, 'a second try');
      await pagina.evaluate(() => localStorage.setItem('avl.equivocos', JSON.stringify({ sinal: 2, sucessor: 1 })));
      await pagina.reload();
      await espera_exercicio(pagina, 'esquerda:13');
      await pagina.getByRole('list', { name: 'Equívocos' }).getByRole('button').first().waitFor();
      await sem_violacoes(pagina, 'the tally');
      await botao(pagina, 'Zerar progresso').click();
      await sem_violacoes(pagina, 'Zerar asks');
    }, { viewport: { width: largura, height: altura } }));
  }
});

describe('the smaller faults, mended', () => {
  test('keyboard: Confirmar is one Tab from the drawing; Reiniciar asks, and Continuar keeps the exercise', em_pagina('remocao:1', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    let anterior = '';
    for (;;) {
      const p = await le_pergunta(pagina, anterior);
      assert.ok(p, 'a question on the stale nodes comes');
      if (p.chave === 'desatualizados') break;
      await responde(pagina, resposta_certa(g, p.chave, p.texto));
      anterior = p.vez;
    }
    await grupo_pergunta(pagina).getByRole('button', { name: 'Escolher no desenho' }).press('Enter');
    assert.equal(await pagina.evaluate(() => document.activeElement?.closest('svg') !== null), true, 'in the drawing');
    await pagina.keyboard.press('Tab');
    assert.equal(await pagina.evaluate(() => document.activeElement?.textContent), 'Confirmar');

    await botao(pagina, 'Reiniciar').click();
    await botao(pagina, 'Continuar o exercício').click();
    assert.equal(await secao(pagina).getAttribute('data-exercicio'), 'remocao:1', 'the exercise stays');
    assert.equal(await grupo_pergunta(pagina).getAttribute('data-chave'), 'desatualizados');
    await botao(pagina, 'Reiniciar').click();
    await botao(pagina, 'Sair do exercício').click();
    await pagina.waitForFunction(() => document.querySelector('section#praticar').hidden, null, { timeout: espera_longa });
  }));

  test('Copiar link gives the exercise and the question reached; an out-of-range seed keeps its kind and says so', em_pagina('direita:3', async (pagina) => {
    const ex = `direita:${99999999999 % 2 ** 32}`;
    await pagina.evaluate(() => { location.hash = 'praticar=direita:99999999999'; });
    await espera_exercicio(pagina, ex);
    assert.match(await retorno_da(pagina).textContent(), /A semente 99999999999 passa da maior .* usou .* 1215752191, no mesmo tipo\./);
    const g = gabarito(await le_exercicio(pagina));
    assert.equal(g.giro, 'direita');
    const p = await le_pergunta(pagina);
    await responde(pagina, resposta_certa(g, p.chave, p.texto));
    await le_pergunta(pagina, p.vez);
    await botao(pagina, 'Copiar link').click();
    const aviso = pagina.locator('#aviso-link');
    await assert.doesNotReject(aviso.getByText(new RegExp(`#praticar=${ex}/2$`)).waitFor({ timeout: espera_longa }));
  }));

  test('Back from "Abrir como aula" returns to the same exercise, where it was', em_pagina('esquerda:13', async (pagina) => {
    const g = gabarito(await le_exercicio(pagina));
    const p = await le_pergunta(pagina);
    await responde(pagina, resposta_certa(g, p.chave, p.texto));
    await le_pergunta(pagina, p.vez);
    await botao(pagina, 'Abrir como aula').click();
    await pagina.waitForFunction(() => document.querySelector('section#praticar').hidden, null, { timeout: espera_longa });
    await pagina.goBack();
    await espera_exercicio(pagina, 'esquerda:13');
    const retomada = await le_pergunta(pagina);
    assert.equal(retomada.numero, '2', 'resumed at the question reached');
  }));

  test('the lesson shows every line; the hints of hidden controls are not shown', em_pagina('desatualizado:1000', async (pagina) => {
    const roteiro = pagina.getByRole('textbox', { name: 'Roteiro do exercício' });
    const linhas = (await roteiro.inputValue()).split('\n').length;
    assert.ok(await roteiro.evaluate((t) => t.scrollHeight <= t.clientHeight + 1), `${linhas} lines, all in view`);
    for (const dica of ['#dica-entrada', '.painel-arvore > .dica']) {
      assert.equal(await pagina.locator(dica).isVisible(), false, `${dica} is hidden in Praticar`);
    }
  }));
});
