// What the browser tests of "Praticar" share: opening an exercise as a
// teacher's link does, reading what the page shows of it (the lesson beside
// it, the question, the feedback), and the answer key, worked out from what
// the native program prints and the tree the native core holds
// (`arvore_nativa`), never from the page.
//
//   node <test>.mjs [page folder] [arvore_nativa] [avl]

import assert from 'node:assert/strict';
import {
  abre_pagina, arvore_do_nucleo, botao, define_velocidade, espera_longa, no_desenhado, saida_nativa,
} from './desenho/apoio_desenho.mjs';

export {
  abre_pagina, arvore_do_nucleo, botao, caminhos, confere_sem_erros, espera_longa, saida_nativa, usa_navegador,
} from './desenho/apoio_desenho.mjs';

export const secao = (pagina) => pagina.locator('section#praticar');
export const grupo_pergunta = (pagina) => pagina.getByRole('group', { name: 'Pergunta', exact: true });
export const retorno_da = (pagina) => pagina.getByRole('status', { name: 'Retorno', exact: true });
export const roteiro_exercicio = (pagina) => pagina.getByRole('textbox', { name: 'Roteiro do exercício', exact: true });

// Opens the page on `#praticar=<exercicio>` at full pace, and waits until
// the exercise is open.
export async function abre_exercicio(navegador, exercicio, opcoes_contexto = {}) {
  const aberta = await abre_pagina(navegador, opcoes_contexto);
  await define_velocidade(aberta.pagina, 4);
  await vai_ao_exercicio(aberta.pagina, exercicio);
  return aberta;
}

// In the open page, as a link pasted into the address bar.
export async function vai_ao_exercicio(pagina, exercicio) {
  await pagina.evaluate((h) => { location.hash = h; }, `praticar=${exercicio}`);
  await espera_exercicio(pagina, exercicio);
}

export async function espera_exercicio(pagina, exercicio) {
  await pagina.waitForFunction(
    (e) => document.querySelector('section#praticar')?.dataset.exercicio === e,
    exercicio, { timeout: espera_longa, polling: 50 },
  );
}

// What the exercise is, as the page shows it: its lesson, and the kind
// drawn for it.
export async function le_exercicio(pagina) {
  const roteiro = await roteiro_exercicio(pagina).inputValue();
  const tipo = await secao(pagina).getAttribute('data-tipo-real');
  return { roteiro, tipo, linhas: roteiro.split('\n') };
}

// The answer key of an exercise, from the native program alone.
export function gabarito({ linhas, tipo }) {
  if (tipo === 'percursos') {
    // The lesson ends with m: its listings, by heading.
    const saida = saida_nativa(`${linhas.join('\n')}\n`);
    const listas = {};
    for (const cabecalho of ['Pre-order', 'In-order', 'Post-order']) {
      listas[cabecalho] = new RegExp(`${cabecalho}\n(.*)\n`).exec(saida)[1].trim().split(/\s+/).join(' ');
    }
    return { tipo, linhas, listas };
  }
  if (tipo === 'construir') {
    const saida = saida_nativa(`${linhas.join('\n')}\nm\n`);
    const pre = /Pre-order\n(.*)\n/.exec(saida)[1].trim().split(/\s+/).join(' ');
    return { tipo, linhas, preordem: pre };
  }
  const licao = linhas.slice(0, -1).map((l) => `${l}\n`).join('');
  const operacao = linhas[linhas.length - 1];
  const valor = Number(operacao.slice(2));
  const antes = arvore_do_nucleo(licao);
  const depois = arvore_do_nucleo(`${licao}${operacao}\n`);
  const saida = saida_nativa(`${licao}${operacao}\n`);
  // The operation's narration: what follows the prompt of its value.
  const narracao = saida.slice(saida.lastIndexOf(operacao[0] === 'i' ? 'Valor: ' : 'deletado: '));
  const examinados = narracao.split('Atualizando fb...').length - 1;
  const giro = /Rotacao a (\w+)\.\.\./.exec(narracao)?.[1] ?? null;
  // The search path to `valor` in the tree before, root first.
  const caminho = [];
  for (let v = antes.raiz; v !== null;) {
    caminho.push(v);
    if (v === valor) break;
    v = valor < v ? antes.por_valor.get(v).esq : antes.por_valor.get(v).dir;
  }
  return { tipo, linhas, operacao, valor, antes, depois, narracao, examinados, giro, caminho };
}

const opcao_fb = (fb) => (Math.abs(fb) >= 2 ? '±2 (desbalanceou)' : fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
const pai_em = (arvore, v) => [...arvore.por_valor.values()].find((n) => n.esq === v || n.dir === v)?.valor ?? null;
// The nodes the climb examines: from the new leaf's parent up, as many as
// the narration has "Atualizando fb...".
const subida = (g) => [...g.caminho].reverse().slice(0, g.examinados);

// A checkpoint of "Construir": the insertion the question is about (the
// last one named "Ao inserir V", or the one before the question on the new
// top), its rotation and the node that came up in X's place, from the
// native program and core.
function ponto_de_controle(g, texto) {
  const inserir = /Ao inserir (-?\d+), o nó (-?\d+)/.exec(texto);
  if (inserir) g.ultimo_ponto = { valor: Number(inserir[1]), x: Number(inserir[2]) };
  const { valor, x } = g.ultimo_ponto;
  const ate = g.linhas.slice(0, g.linhas.indexOf(`i ${valor}`) + 1);
  const giros = (linhas) => [...saida_nativa(linhas.map((l) => `${l}\n`).join('')).matchAll(/Rotacao a (\w+)\.\.\./g)].map((m) => m[1]);
  const giro = giros(ate)[giros(ate.slice(0, -1)).length];
  const depois = arvore_do_nucleo(`${ate.join('\n')}\n`);
  return { giro, topo: depois.raiz === x ? null : pai_em(depois, x) };
}

// The rotation by hand, from the native trees: each single rotation as
// [node, direction, top of the subtree that changes parent or null].  X is
// the last node examined, C its child on the heavy side before; the
// subtree that changes parent is, after the rotation, the inner child of
// the node that went down.
export function giros_certos(g) {
  const x = subida(g).at(-1);
  const depois = (v) => g.depois.por_valor.get(v);
  const antes = g.antes.por_valor.get(x);
  switch (g.giro) {
    case 'direita': return [[x, 'direita', depois(x).esq]];
    case 'esquerda': return [[x, 'esquerda', depois(x).dir]];
    case 'esquerda_direita': return [[antes.esq, 'esquerda', depois(antes.esq).dir], [x, 'direita', depois(x).esq]];
    case 'direita_esquerda': return [[antes.dir, 'direita', depois(antes.dir).esq], [x, 'esquerda', depois(x).dir]];
    default: throw new Error(`no rotation in ${g.narracao}`);
  }
}

// The right answer to the question on screen: { botao } or { no } (a value
// to pick in the drawing) or { nos } (values to pick, then Confirmar) or
// { giros } (the rotation by hand, as giros_certos gives it) or { texto }.  `chave` and `texto` are the question's kind and wording; the
// node a question is about is named in its text.
export function resposta_certa(g, chave, texto) {
  const no_do_texto = () => Number(/nó (-?\d+)/.exec(texto)[1]);
  const pai = g.caminho?.[g.caminho.length - 1];
  switch (chave) {
    case 'lugar_pai': return { no: pai };
    case 'lado': return { botao: g.valor < pai ? 'esquerda' : 'direita' };
    case 'descida': return { botao: g.valor < no_do_texto() ? 'esquerda' : 'direita' };
    case 'fb': {
      const n = no_do_texto();
      return { botao: opcao_fb(g.antes.por_valor.get(n).fb + (g.valor < n ? -1 : 1)) };
    }
    case 'sobe': {
      const nos = subida(g);
      const n = no_do_texto();
      if (nos[nos.length - 1] !== n) return { botao: 'continua' };
      // The last node examined: the climb stops there, unless it is the
      // root and grew, where it reaches the root without stopping.
      const fb = g.antes.por_valor.get(n).fb + (g.valor < n ? -1 : 1);
      return { botao: n === g.antes.raiz && fb !== 0 ? 'chega à raiz sem parar' : 'para' };
    }
    case 'giro':
      if (g.tipo === 'construir') return { botao: ponto_de_controle(g, texto).giro };
      return { botao: g.giro };
    case 'rotacao_mao': return { giros: giros_certos(g) };
    case 'nova_raiz':
      if (g.tipo === 'construir') return { botao: String(ponto_de_controle(g, texto).topo) };
      return { no: pai_em(g.depois, subida(g).at(-1)) };
    case 'fb_girado': return { botao: opcao_fb(g.depois.por_valor.get(no_do_texto()).fb) };
    case 'substituto': {
      const n = g.antes.por_valor.get(g.valor);
      const filhos = (n.esq !== null ? 1 : 0) + (n.dir !== null ? 1 : 0);
      if (filhos === 0) return { botao: 'nenhum' };
      if (filhos === 1) return { botao: 'o único filho' };
      // The value now where the removed one stood: same path in the tree after.
      let v = g.depois.raiz;
      for (let i = 1; i < g.caminho.length; i++) {
        const atual = g.depois.por_valor.get(v);
        v = g.caminho[i] < g.caminho[i - 1] ? atual.esq : atual.dir;
      }
      return { no: v };
    }
    case 'gira_remocao': return { botao: /Rotacao/.test(g.narracao) ? 'sim' : 'não' };
    case 'desatualizados':
      return { nos: [...g.depois.por_valor.values()].filter((n) => n.fb !== n.real).map((n) => n.valor) };
    case 'preordem': return { texto: g.preordem };
    // The listing asked is named by its heading in the question.
    case 'percurso': return { texto: g.listas[/“(\w+-order)”/.exec(texto)[1]] };
    case 'percurso_proximo': {
      const lista = g.listas[/“(\w+-order)”/.exec(texto)[1]].split(' ');
      const ja = /já escreveu ([-0-9 ]+)\./.exec(texto)[1].split(' ');
      return { no: Number(lista[ja.length]) };
    }
    default: throw new Error(`unknown question ${chave}`);
  }
}

// The question on screen, once it is there and differs from `anterior`
// (the `vez` of the last one answered): { numero, tentativa, vez, chave,
// texto }, or null when the exercise has ended.
export async function le_pergunta(pagina, anterior = '') {
  await pagina.waitForFunction(
    (a) => {
      const s = document.querySelector('section#praticar');
      return s.dataset.fim !== undefined ||
        (s.dataset.pergunta !== undefined && `${s.dataset.pergunta}.${s.dataset.tentativa}` !== a);
    },
    anterior, { timeout: espera_longa, polling: 50 },
  );
  const numero = await secao(pagina).getAttribute('data-pergunta');
  if (numero === null) return null;
  const tentativa = Number(await secao(pagina).getAttribute('data-tentativa'));
  return {
    numero,
    tentativa,
    vez: `${numero}.${tentativa}`,
    chave: await grupo_pergunta(pagina).getAttribute('data-chave'),
    texto: await pagina.locator('#texto-pergunta').textContent(),
  };
}

// Clicks the node that holds `valor`, once the drawing holds only one: a
// node of the tree before may still be fading out.
export async function escolhe_no(pagina, valor) {
  await pagina.waitForFunction(
    (v) => document.querySelectorAll(`svg g.no[data-valor="${v}"]`).length === 1,
    valor, { timeout: espera_longa, polling: 50 },
  );
  // On its value: the node's box takes in its factor label too, and its
  // middle may fall beside the circle.
  await no_desenhado(pagina, valor).locator('text.valor').click();
}

// Waits until the rotation by hand stands at `estado` ('giro', 'desfazer',
// 'subarvore'), at its half `passo` (1 or 2).
export async function espera_mao(pagina, estado, passo) {
  await pagina.waitForFunction(
    ([e, p]) => {
      const s = document.querySelector('section#praticar');
      return s.dataset.mao === e && s.dataset.maoPasso === String(p) && document.activeElement?.closest('#opcoes-pergunta');
    },
    [estado, passo], { timeout: espera_longa, polling: 50 },
  );
}

// Makes the rotation by hand with the pointer: `giros` as giros_certos
// gives them; `erradas`, moves [node, direction, half (1 unless said)]
// made, and undone, before the right one of that half.
export async function gira_com_ponteiro(pagina, giros, erradas = []) {
  const grupo = grupo_pergunta(pagina);
  for (let i = 0; i < giros.length; i++) {
    const [no, direcao, sub] = giros[i];
    for (const [n, d] of erradas.filter((e) => (e[2] ?? 1) === i + 1)) {
      await espera_mao(pagina, 'giro', i + 1);
      await escolhe_no(pagina, n);
      await grupo.getByRole('button', { name: `Girar à ${d}`, exact: true }).click();
      const desfazer = grupo.getByRole('button', { name: 'Desfazer o giro', exact: true });
      // A node with no child on that side cannot turn: nothing to undo.
      const estado = await pagina.waitForFunction(() => {
        const s = document.querySelector('section#praticar');
        return (s.dataset.mao === 'desfazer' || document.querySelector('#retorno').textContent.includes('não é possível')) && s.dataset.mao;
      }, null, { timeout: espera_longa, polling: 50 });
      if ((await estado.jsonValue()) === 'desfazer') await desfazer.click();
    }
    await espera_mao(pagina, 'giro', i + 1);
    await escolhe_no(pagina, no);
    await grupo.getByRole('button', { name: `Girar à ${direcao}`, exact: true }).click();
    await espera_mao(pagina, 'subarvore', i + 1);
    if (sub === null) await grupo.getByRole('button', { name: 'nenhuma: era vazia', exact: true }).click();
    else await escolhe_no(pagina, sub);
  }
}

const foco = (pagina) => pagina.evaluate(() => document.activeElement?.dataset?.valor ?? document.activeElement?.textContent);

// Chooses the node that holds `valor` with the keyboard alone, from the
// focused button that leads into the drawing: Enter, Home, then down by the
// search order, which every tree drawn keeps, and Enter.
async function escolhe_com_teclado(pagina, valor) {
  await pagina.keyboard.press('Enter');
  await pagina.keyboard.press('Home');
  for (let passos = 0; ; passos++) {
    const v = Number(await foco(pagina));
    if (v === valor) break;
    assert.ok(passos < 100 && Number.isFinite(v), `the arrows reach ${valor}`);
    await pagina.keyboard.press(valor < v ? 'ArrowLeft' : 'ArrowRight');
  }
  await pagina.keyboard.press('Enter');
}

// Makes the rotation by hand with the keyboard alone, checking where the
// focus goes; `erradas` as for gira_com_ponteiro, undone with Enter.
export async function gira_com_teclado(pagina, giros, erradas = []) {
  const move = async (no, direcao, metade) => {
    await espera_mao(pagina, 'giro', metade);
    assert.equal(await foco(pagina), 'Escolher o nó no desenho', 'the focus waits on the way into the drawing');
    await escolhe_com_teclado(pagina, no);
    // Not on a direction: a habitual Enter there would answer.
    assert.equal(await foco(pagina), `Nó do giro: ${no}. Agora a direção.`, 'a node chosen, the focus goes to what was chosen');
    await pagina.keyboard.press('Enter');
    assert.equal(await pagina.evaluate(() => document.querySelector('section#praticar').dataset.mao), 'giro', 'Enter there answers nothing');
    await pagina.keyboard.press('Tab');
    assert.equal(await foco(pagina), 'Girar à esquerda', 'Tab goes on to the directions');
    if (direcao === 'direita') await pagina.keyboard.press('Tab');
    assert.equal(await foco(pagina), `Girar à ${direcao}`);
    await pagina.keyboard.press('Enter');
  };
  for (let i = 0; i < giros.length; i++) {
    const [no, direcao, sub] = giros[i];
    for (const [n, d] of erradas.filter((e) => (e[2] ?? 1) === i + 1)) {
      await move(n, d, i + 1);
      await espera_mao(pagina, 'desfazer', i + 1);
      assert.equal(await foco(pagina), 'Desfazer o giro', 'a wrong move puts the focus on undoing it');
      await pagina.keyboard.press('Enter');
    }
    await move(no, direcao, i + 1);
    await espera_mao(pagina, 'subarvore', i + 1);
    assert.equal(await foco(pagina), 'Escolher no desenho');
    if (sub === null) {
      await pagina.keyboard.press('Tab');
      assert.equal(await foco(pagina), 'nenhuma: era vazia');
      await pagina.keyboard.press('Space');
    } else {
      await escolhe_com_teclado(pagina, sub);
    }
  }
}

// Gives `resposta` with the pointer, as a person does.
export async function responde(pagina, resposta) {
  const grupo = grupo_pergunta(pagina);
  if (resposta.faz !== undefined) return resposta.faz();
  if (resposta.giros !== undefined) return gira_com_ponteiro(pagina, resposta.giros, resposta.erradas);
  if (resposta.botao !== undefined) return grupo.getByRole('button', { name: resposta.botao, exact: true }).click();
  if (resposta.no !== undefined) return escolhe_no(pagina, resposta.no);
  if (resposta.nos !== undefined) {
    for (const v of resposta.nos) await escolhe_no(pagina, v);
    return grupo.getByRole('button', { name: 'Confirmar', exact: true }).click();
  }
  const campo = grupo.getByRole('textbox');
  await campo.fill(resposta.texto);
  return campo.press('Enter');
}

// Answers every question with `escolhe(g, pergunta)` (the right answer
// unless it says otherwise; a wrong first try gets asked again, with
// `tentativa` 2) and returns the tries made, with the feedback each got.
export async function faz_exercicio(pagina, g, escolhe = (gab, p) => resposta_certa(gab, p.chave, p.texto)) {
  const feitas = [];
  let anterior = '';
  for (;;) {
    const p = await le_pergunta(pagina, anterior);
    if (p === null) return feitas;
    await responde(pagina, escolhe(g, p));
    // The feedback on this answer is out once the next try, the next
    // question, or the end, is.
    await pagina.waitForFunction(
      (v) => {
        const s = document.querySelector('section#praticar');
        return s.dataset.fim !== undefined || `${s.dataset.pergunta}.${s.dataset.tentativa}` !== v;
      },
      p.vez, { timeout: espera_longa, polling: 50 },
    );
    const retorno = retorno_da(pagina);
    const ligacoes = await retorno.getByRole('link').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    feitas.push({ ...p, retorno: await retorno.textContent(), guia: ligacoes[0] ?? null });
    anterior = p.vez;
  }
}

export const nao_vazio = (v, rotulo) => assert.ok(v !== null && v !== undefined && v !== '', rotulo);

// Each misconception: the kind of exercise that meets it, the question
// where it shows, and the wrong answer it makes, from the native answer
// key; `quando` says whether this question, in this exercise, can show it.
const no_citado = (texto) => Number(/nó (-?\d+)/.exec(texto)[1]);
const lado = (g, n) => (g.valor < n ? -1 : 1);
const desfecho = (fb) => (fb === 0 ? 'para' : Math.abs(fb) === 1 ? 'continua' : 'gira');

export const casos_equivocos = [
  {
    chave_equivoco: 'sinal',
    nome: 'O sinal do fb', tipo: 'sem-rotacao', chave: 'fb',
    quando: (g, p) => g.antes.por_valor.get(no_citado(p.texto)).fb === 0,
    errada: (g, p) => ({ botao: opcao_fb(-lado(g, no_citado(p.texto))) }),
  },
  {
    chave_equivoco: 'sobe_apos_zero',
    nome: 'A subida não continua depois de fb 0', tipo: 'sem-rotacao', chave: 'sobe',
    quando: (g, p) => {
      const n = no_citado(p.texto);
      return g.antes.por_valor.get(n).fb + lado(g, n) === 0;
    },
    errada: () => ({ botao: 'continua' }),
  },
  // The rotation is made by hand: the wrong move, made and undone, before
  // the right ones.
  {
    chave_equivoco: 'simples_por_dupla',
    nome: 'Rotação simples onde é preciso a dupla', tipo: 'esquerda-direita', chave: 'rotacao_mao',
    // At the first half, X turned the way the whole rotation goes.
    errada: (g) => {
      const giros = giros_certos(g);
      return { giros, erradas: [[giros[1][0], giros[1][1], 1]] };
    },
  },
  {
    chave_equivoco: 'direcao',
    nome: 'A direção da rotação está invertida', tipo: 'direita', chave: 'rotacao_mao',
    errada: (g) => {
      const giros = giros_certos(g);
      const [x, d] = giros[0];
      return { giros, erradas: [[x, d === 'direita' ? 'esquerda' : 'direita', 1]] };
    },
  },
  {
    chave_equivoco: 'filho_como_raiz',
    nome: 'Na rotação dupla, quem sobe é o neto', tipo: 'direita-esquerda', chave: 'rotacao_mao',
    // At the second half, the child that turned first turns again.
    errada: (g) => {
      const giros = giros_certos(g);
      return { giros, erradas: [[giros[0][0], giros[1][1], 2]] };
    },
  },
  {
    chave_equivoco: 'remocao_rebalanceia',
    nome: 'A remoção deste programa não rebalanceia', tipo: 'remocao', chave: 'gira_remocao',
    errada: () => ({ botao: 'sim' }),
  },
  {
    chave_equivoco: 'sucessor',
    nome: 'O programa não usa o sucessor', tipo: 'remocao', chave: 'substituto',
    quando: (g) => {
      const n = g.antes.por_valor.get(g.valor);
      return n.esq !== null && n.dir !== null;
    },
    errada: (g) => {
      let v = g.antes.por_valor.get(g.valor).dir;
      while (g.antes.por_valor.get(v).esq !== null) v = g.antes.por_valor.get(v).esq;
      return { no: v };
    },
  },
  {
    chave_equivoco: 'fb_real',
    nome: 'O programa decide pelo fb guardado, não pelo real', tipo: 'desatualizado', chave: 'fb',
    quando: (g, p) => {
      const n = g.antes.por_valor.get(no_citado(p.texto));
      const l = lado(g, n.valor);
      return n.fb !== n.real && opcao_fb(n.real + l) !== opcao_fb(n.fb + l) && desfecho(n.fb + l) !== desfecho(n.real + l);
    },
    errada: (g, p) => {
      const n = g.antes.por_valor.get(no_citado(p.texto));
      return { botao: opcao_fb(n.real + lado(g, n.valor)) };
    },
  },
  {
    chave_equivoco: 'compara_pai',
    nome: 'Na descida, compara-se com o nó, não com o pai dele', tipo: 'descida', chave: 'descida',
    // A node below the root whose parent would send the value the other way.
    quando: (g, p) => {
      const k = g.caminho.indexOf(no_citado(p.texto));
      return k > 0 && (g.valor < g.caminho[k - 1]) !== (g.valor < g.caminho[k]);
    },
    errada: (g, p) => ({ botao: g.valor < no_citado(p.texto) ? 'direita' : 'esquerda' }),
  },
  {
    chave_equivoco: 'percurso_trocado',
    nome: 'Um percurso tomado por outro', tipo: 'percursos', chave: 'percurso',
    // The in-order typed for a listing that is not it, else the pre-order.
    errada: (g, p) => ({ texto: g.listas[/“In-order”/.test(p.texto) ? 'Pre-order' : 'In-order'] }),
  },
];

