// Every picture of the README and the guide, made by the page as built:
// each from a named state, on a named screen, at the zoom its caption
// claims (a zoom is a smaller viewport at a larger device scale, as the
// browser does it).  `make imagens` runs this to write them into docs/;
// the test figuras_docs.mjs makes them afresh into a folder of its own and
// compares them with those in docs/.
//
//   node web/testes/imagens_docs.mjs [page folder] [arvore_nativa] [avl]
//
// writes every picture into docs/, or into $AVL_PASTA_IMAGENS; with
// $AVL_IMAGENS (file names, separated by spaces), only those.  The test
// scripts' helpers read the arguments as the page folder and the binaries
// (by default those of build/), hence the environment for the rest.
//
// Every page is opened with reduced motion and at "sem pausa", and each
// picture is taken once the page says it is at rest (the drawing's
// aria-busy, the step's state), so that the same page gives the same
// pixels.

import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  escolhe_no, espera_mao, gabarito, giros_certos, grupo_pergunta, le_exercicio, le_pergunta, resposta_certa,
  responde, vai_ao_exercicio,
} from './apoio_praticar.mjs';
import {
  abre_pagina, anda_ate, arvore_desenhada, botao, define_velocidade, entra_no_desenho, entrada_da,
  espera_desenho_parado, espera_longa, le_desenho, liga_passo_a_passo, monta_arvore,
} from './desenho/apoio_desenho.mjs';

export const pasta_docs = resolve(import.meta.dirname, '..', '..', 'docs');

// The screens: a desktop, a phone (at twice the pixels, as phones draw),
// and a projector at 100% and 150% zoom, and a large screen.
export const telas = {
  desktop: { viewport: { width: 1280, height: 800 } },
  celular: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  projetor: { viewport: { width: 1024, height: 768 } },
  projetor_150: { viewport: { width: 683, height: 512 }, deviceScaleFactor: 1.5 },
  tela_grande: { viewport: { width: 1920, height: 1080 } },
};

// The drawing and every transition of the page at rest: no slide under
// way, and two frames painted since.
async function espera_quieta(pagina) {
  await pagina.waitForFunction(() => {
    const svg = document.querySelector('svg.arvore');
    return !svg || svg.getAttribute('aria-busy') !== 'true';
  }, null, { timeout: espera_longa });
  await pagina.evaluate(() => new Promise((pronto) => requestAnimationFrame(() => requestAnimationFrame(pronto))));
}

const espera_passo = (pagina) =>
  pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'pausa', null,
    { timeout: espera_longa });

// The drawing brought on screen (on a phone it sits under the console).
const mostra_desenho = (pagina) => pagina.locator('#desenho').evaluate((e) => e.scrollIntoView({ block: 'center' }));

// 50 over 30 and 70, 30 over 20 and 40: inserting 45 then turns 50 with a
// double rotation, whose steps are held in step mode.
const base_dupla = ['i 50', 'i 30', 'i 70', 'i 20', 'i 40'];

async function passo_a_passo_ate(pagina, { meio }) {
  await monta_arvore(pagina, base_dupla);
  await liga_passo_a_passo(pagina);
  await entrada_da(pagina).fill('i 45');
  await entrada_da(pagina).press('Enter');
  // The way down (50, 30, 40), the new leaf, 40, 30, then 50, whose fb
  // goes to -2: stepped until the step line says so.
  const desbalanceado = () => /^Nó 50:.*Desbalanceado/.test(document.getElementById('passo-atual').textContent);
  for (let k = 0; k < 12 && !(await pagina.evaluate(desbalanceado)); k++) {
    await espera_passo(pagina);
    await botao(pagina, 'Próximo').click();
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.estado !== 'executando' &&
      document.querySelector('svg.arvore')?.getAttribute('aria-busy') !== 'true', null, { timeout: espera_longa });
  }
  await pagina.waitForFunction(desbalanceado, null, { timeout: espera_longa });
  if (meio) {
    // The first single rotation of the double one, at 30.
    await espera_passo(pagina);
    await botao(pagina, 'Próximo').click();
    await pagina.waitForFunction(() => /parte 1 de 2/.test(document.getElementById('passo-atual').textContent),
      null, { timeout: espera_longa });
  }
  await espera_desenho_parado(pagina, 6);
  await mostra_desenho(pagina);
}

// Apresentar on the library's double rotation, at the step whose caption
// tells what the next insert does.
async function apresenta(pagina) {
  await pagina.getByRole('combobox', { name: 'Lições' })
    .selectOption({ label: 'Rotação dupla esquerda-direita, h = 1: 50, 20, 70, 10, 30 e depois 25' });
  await botao(pagina, 'Apresentar').click();
  for (let n = 0; n < 12; n++) {
    if (/rotação dupla/.test(await pagina.locator('#legenda-aula').textContent())) break;
    await botao(pagina, 'Próximo').click();
    await espera_passo(pagina);
  }
}

// The guide's trees: a session typed, and the drawing alone, at a fixed
// height, centred, with no node lit by the focus.
const arvore_do_guia = (linhas, nos) => ({
  tela: 'celular',
  recorte: '#desenho',
  async prepara(pagina) {
    await monta_arvore(pagina, linhas);
    await pagina.locator('#desenho').evaluate((d) => { d.style.height = '15rem'; });
    await botao(pagina, 'Centralizar').click();
    await espera_desenho_parado(pagina, nos);
    await pagina.locator('#titulo-arvore').click();
  },
});

// Praticar: the double rotation's exercise esquerda-direita:2 with Sem
// dica, answered right but where `ate` stops it: at the first factor's
// question ('pergunta'), at the rotation by hand with its node picked
// ('rotacao'), after a wrong single rotation ('retorno'), at a factor after
// the rotation answered wrong once ('segunda') and twice ('resposta'), or
// at the end, on the progress and the tally of misconceptions
// ('progresso').  `ao_perguntar(pagina)` runs at each question.
export async function praticar_ate(pagina, ate, tela, ao_perguntar = async () => {}) {
  const no_retorno = async () => {
    if (tela === 'celular') await pagina.locator('#retorno').scrollIntoViewIfNeeded();
  };
  await vai_ao_exercicio(pagina, 'esquerda-direita:2');
  await pagina.getByRole('checkbox', { name: 'Sem dica' }).check();
  const g = gabarito(await le_exercicio(pagina));
  let anterior = '';
  let girados = 0;
  for (;;) {
    const p = await le_pergunta(pagina, anterior);
    if (p === null) break;
    await ao_perguntar(pagina);
    const certa = resposta_certa(g, p.chave, p.texto);
    if (p.chave === 'fb' && ate === 'pergunta') return;
    if (p.chave === 'rotacao_mao') {
      const giros = giros_certos(g);
      await espera_mao(pagina, 'giro', 1);
      await escolhe_no(pagina, giros[1][0]);
      if (ate === 'rotacao') return;
      // One wrong move: a single rotation where the double one is needed.
      await grupo_pergunta(pagina).getByRole('button', { name: `Girar à ${giros[1][1]}`, exact: true }).click();
      await espera_mao(pagina, 'desfazer', 1);
      if (ate === 'retorno') return no_retorno();
      await grupo_pergunta(pagina).getByRole('button', { name: 'Desfazer o giro', exact: true }).click();
    }
    // Wrong twice: the factor of X after the double rotation, the second
    // node asked, which follows from the grandchild's old factor.
    if (p.chave === 'fb_girado' && ++girados === 2) {
      const errada = { botao: certa.botao === '0' ? '+1' : '0' };
      await responde(pagina, errada);
      await le_pergunta(pagina, p.vez);
      if (ate === 'segunda') return no_retorno();
      await responde(pagina, errada);
      await le_pergunta(pagina, `${p.numero}.2`);
      if (ate === 'resposta') return no_retorno();
      anterior = `${p.numero}.2`;
      continue;
    }
    await responde(pagina, certa);
    anterior = p.vez;
  }
  await pagina.locator('#praticar-detalhes').scrollIntoViewIfNeeded();
  await pagina.getByRole('list', { name: 'Equívocos' }).scrollIntoViewIfNeeded();
}

// A checkpoint of Construir: which rotation, at an insertion that turns.
async function construir(pagina) {
  await vai_ao_exercicio(pagina, 'construir:20');
  const c = await le_pergunta(pagina);
  if (c?.chave !== 'giro') throw new Error(`construir:20 opens on ${c?.chave}, not on the rotation's question`);
  await pagina.locator('#praticar').scrollIntoViewIfNeeded();
}

const praticar = (ate, tela) => ({ tela, prepara: (pagina) => praticar_ate(pagina, ate, tela) });

// file → { tela, estado (what the picture shows), prepara(pagina), recorte
// (a selector, or the whole screen) }.
export const figuras = {
  'pagina-desktop.png': {
    tela: 'desktop',
    estado: '4, 5, 7, 2, 1, 3 and 6 typed into Entrada',
    prepara: async (pagina) => {
      await monta_arvore(pagina, ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6']);
    },
  },
  'pagina-apresentar-1024.png': { tela: 'projetor', estado: 'Apresentar, a double rotation\'s lesson', prepara: apresenta },
  'pagina-apresentar-1024-150.png': { tela: 'projetor_150', estado: 'the same at 150% zoom', prepara: apresenta },
  'pagina-apresentar-1920.png': { tela: 'tela_grande', estado: 'the same at 1920×1080', prepara: apresenta },
  'pagina-rotacao.png': {
    tela: 'desktop',
    estado: 'step mode, 45 into 50 (30 (20, 40), 70): the double rotation\'s first half',
    prepara: (pagina) => passo_a_passo_ate(pagina, { meio: true }),
  },
  'pagina-passo.png': {
    tela: 'desktop',
    estado: 'step mode, 45 into the same tree: 50 examined, its fb -2',
    prepara: (pagina) => passo_a_passo_ate(pagina, { meio: false }),
  },
  'pagina-descida.png': {
    tela: 'desktop',
    estado: 'step mode and Algoritmo, 45 into the same tree: the way down at 30',
    prepara: async (pagina) => {
      await monta_arvore(pagina, base_dupla);
      await liga_passo_a_passo(pagina);
      await pagina.getByRole('switch', { name: 'Algoritmo' }).click();
      await entrada_da(pagina).fill('i 45');
      await entrada_da(pagina).press('Enter');
      // The first step compares 45 with 50; the next, with 30.
      for (let k = 0; k < 4; k++) {
        await espera_passo(pagina);
        if (await pagina.evaluate(() => document.getElementById('passo-atual').textContent.startsWith('45 > 30'))) break;
        await botao(pagina, 'Próximo').click();
      }
      await pagina.waitForFunction(() => document.getElementById('passo-atual').textContent.startsWith('45 > 30'),
        null, { timeout: espera_longa });
      await espera_desenho_parado(pagina, 5);
      await mostra_desenho(pagina);
    },
  },
  'pagina-marcas.png': {
    tela: 'desktop',
    estado: '4, 5, 7, 2, 1, 3, 6 inserted, 4, 1 and 3 removed, the focus on 2',
    prepara: async (pagina) => {
      await monta_arvore(pagina, ['i 4', 'i 5', 'i 7', 'i 2', 'i 1', 'i 3', 'i 6', 'd 4', 'd 1', 'd 3']);
      const arvore = arvore_desenhada(await le_desenho(pagina));
      await entra_no_desenho(pagina);
      await anda_ate(pagina, arvore, 2);
      await mostra_desenho(pagina);
    },
  },
  'guia-remocao-antes.png': { estado: '20, 10, 30, 5', ...arvore_do_guia(['i 20', 'i 10', 'i 30', 'i 5'], 4) },
  'guia-remocao-programa.png': {
    estado: '20, 10, 30, 5, then 30 removed', ...arvore_do_guia(['i 20', 'i 10', 'i 30', 'i 5', 'd 30'], 3),
  },
  // A textbook AVL turns 20 to the right after the removal: the tree that
  // this program's own right rotation at 20 makes.
  'guia-remocao-livro.png': { estado: '20, 10, 5', ...arvore_do_guia(['i 20', 'i 10', 'i 5'], 3) },
  'guia-desatualizado-1.png': { estado: '20, 10', ...arvore_do_guia(['i 20', 'i 10'], 2) },
  'guia-desatualizado-2.png': { estado: '20, 10, 10 removed', ...arvore_do_guia(['i 20', 'i 10', 'd 10'], 1) },
  'guia-desatualizado-3.png': { estado: 'then 5', ...arvore_do_guia(['i 20', 'i 10', 'd 10', 'i 5'], 2) },
  'guia-desatualizado-4.png': {
    estado: 'then 30', ...arvore_do_guia(['i 20', 'i 10', 'd 10', 'i 5', 'i 30'], 3),
  },
};
for (const tela of ['desktop', 'celular']) {
  Object.assign(figuras, {
    [`praticar-pergunta-${tela}.png`]: { estado: 'esquerda-direita:2, Sem dica, the first factor asked', ...praticar('pergunta', tela) },
    [`praticar-rotacao-${tela}.png`]: { estado: 'the rotation by hand, its node picked', ...praticar('rotacao', tela) },
    [`praticar-retorno-${tela}.png`]: { estado: 'a single rotation where the double is due', ...praticar('retorno', tela) },
    [`praticar-segunda-tentativa-${tela}.png`]: { estado: 'a factor answered wrong once', ...praticar('segunda', tela) },
    [`praticar-resposta-${tela}.png`]: { estado: 'the same factor wrong twice', ...praticar('resposta', tela) },
    [`praticar-progresso-${tela}.png`]: { estado: 'the exercise done: progress and tally', ...praticar('progresso', tela) },
    [`praticar-construir-${tela}.png`]: { tela, estado: 'construir:20 at its first rotation', prepara: construir },
  });
}

// Makes the picture `arquivo` into `pasta`; returns its path.
export async function faz_figura(navegador, arquivo, pasta) {
  const figura = figuras[arquivo];
  const { contexto, pagina, erros } = await abre_pagina(navegador,
    { ...telas[figura.tela], reducedMotion: 'reduce' });
  try {
    await define_velocidade(pagina, 4);
    await figura.prepara(pagina);
    await espera_quieta(pagina);
    const caminho = join(pasta, arquivo);
    const opcoes = { path: caminho, animations: 'disabled', caret: 'hide' };
    if (figura.recorte) await pagina.locator(figura.recorte).screenshot(opcoes);
    else await pagina.screenshot(opcoes);
    if (erros.length > 0) throw new Error(`${arquivo}: the page threw:\n${erros.join('\n')}`);
    return caminho;
  } finally {
    await contexto.close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { abre_navegador } = await import('./comum.mjs');
  const pasta = resolve(process.env.AVL_PASTA_IMAGENS || pasta_docs);
  const pedidas = (process.env.AVL_IMAGENS ?? '').split(' ').filter(Boolean);
  mkdirSync(pasta, { recursive: true });
  const navegador = await abre_navegador();
  try {
    for (const arquivo of pedidas.length > 0 ? pedidas : Object.keys(figuras)) {
      console.log(`${await faz_figura(navegador, arquivo, pasta)}: ${figuras[arquivo].estado} ` +
        `(${figuras[arquivo].tela})`);
    }
  } finally {
    await navegador.close();
  }
}
