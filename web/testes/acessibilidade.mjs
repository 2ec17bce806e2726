// The page and the guide, measured by axe-core against its WCAG 2.1 A and AA
// rules, in each state a learner meets: the page on load, after a session
// that leaves marked nodes, in the middle of step mode, with a lesson open,
// in practice mode, and the guide; at desktop and at phone width.  Any violation fails, named
// with the elements it was found on.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  abre_pagina, abre_roteiro, botao, caminhos, confere_sem_erros, digita_e_confere, espera_console, espera_longa,
  executa_nativo, fins_de_prompt, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();
const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const regras = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

async function mede(pagina) {
  await pagina.addScriptTag({ path: axe });
  const resultado = await pagina.evaluate(
    (tags) => window.axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] }),
    regras,
  );
  return resultado.violations.map((v) =>
    `${v.id} (${v.impact}): ${v.help}\n${v.nodes.map((n) => `    ${n.target.join(' ')}: ${n.failureSummary.replaceAll('\n', ' ')}`).join('\n')}`);
}

// Each state: how to reach it from a page just opened.
const estados = [
  ['on load', async () => {}],
  ['after a session with marked nodes', async (pagina) => {
    await digita_e_confere(pagina, ['i 4 i 5 i 7 i 2 i 1 i 3 i 6', 'd 4', 'd 1', 'd 3']);
    await pagina.locator('svg g.no[data-marcado]').first().waitFor({ timeout: espera_longa });
  }],
  ['in step mode, a step waiting', async (pagina) => {
    await digita_e_confere(pagina, ['i 10', 'i 20']);
    await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
    await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).fill('i 15');
    await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).press('Enter');
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'pausa', null,
      { timeout: espera_longa });
    await botao(pagina, 'Próximo').click();
  }],
  ['in step mode, m under way, with the algorithm shown', async (pagina) => {
    await digita_e_confere(pagina, ['i 10', 'i 20']);
    await pagina.getByRole('switch', { name: 'Passo a passo' }).click();
    await pagina.getByRole('switch', { name: 'Algoritmo' }).click();
    await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).fill('m');
    await pagina.getByRole('textbox', { name: 'Entrada', exact: true }).press('Enter');
    await pagina.waitForFunction(() => document.getElementById('principal').dataset.estado === 'pausa', null,
      { timeout: espera_longa });
    await botao(pagina, 'Próximo').click();
    await pagina.locator('#algoritmo [aria-current="step"]').waitFor({ timeout: espera_longa });
  }],
  ['with a lesson open, one step in', async (pagina) => {
    const licao = 'i 10\ni 20\n\ni 30\nm\nf\n';
    const completa = executa_nativo(Buffer.from(licao)).toString('utf8');
    await abre_roteiro(pagina, 'aula.txt', Buffer.from(licao));
    await botao(pagina, 'Próximo').click();
    await espera_console(pagina, completa.slice(0, fins_de_prompt(completa)[1]), { estado: 'pausa' });
  }],
  ['in practice mode, a question waiting', async (pagina) => {
    await pagina.getByRole('button', { name: 'Praticar', exact: true }).click();
    await pagina.getByRole('group', { name: 'Pergunta', exact: true }).waitFor({ timeout: espera_longa });
  }],
  ['in practice mode, after a wrong answer, with nodes chosen', async (pagina) => {
    await pagina.evaluate(() => { location.hash = 'praticar=remocao:7'; });
    const grupo = pagina.getByRole('group', { name: 'Pergunta', exact: true });
    // The same answer at each try, until the question is over: a wrong
    // first try gets a second.
    const insiste = async (nome, numero) => {
      await pagina.locator(`section#praticar[data-pergunta="${numero}"]`).waitFor({ timeout: espera_longa });
      for (let tentativa = 1; tentativa <= 2; tentativa++) {
        const vez = await pagina.evaluate(() => {
          const s = document.querySelector('section#praticar');
          return `${s.dataset.pergunta}.${s.dataset.tentativa}`;
        });
        if (!vez.startsWith(`${numero}.`)) return;
        await grupo.getByRole('button', { name: nome, exact: true }).click();
        await pagina.waitForFunction((v) => {
          const s = document.querySelector('section#praticar');
          return `${s.dataset.pergunta}.${s.dataset.tentativa}` !== v;
        }, vez, { timeout: espera_longa });
      }
    };
    await insiste('nenhum', 1);
    await insiste('sim', 2);
    await pagina.locator('section#praticar[data-pergunta="3"]').waitFor({ timeout: espera_longa });
    await pagina.locator('svg g.no[role="img"] text.valor').first().click();
    await pagina.locator('svg g.no[data-escolhido]').waitFor({ timeout: espera_longa });
  }],
];

const tamanhos = [['desktop', { width: 1280, height: 800 }], ['phone', { width: 390, height: 844 }]];

describe('axe-core finds no WCAG 2.1 A or AA violation', () => {
  for (const [tamanho, viewport] of tamanhos) {
    for (const [nome, prepara] of estados) {
      test(`${tamanho}: the page ${nome}`, async () => {
        const { contexto, pagina, erros } = await abre_pagina(navegador(), { viewport });
        try {
          await prepara(pagina);
          const violacoes = await mede(pagina);
          assert.deepEqual(violacoes, [], violacoes.join('\n'));
          confere_sem_erros(erros);
        } finally {
          await contexto.close();
        }
      });
    }

    test(`${tamanho}: the guide`, async () => {
      const contexto = await navegador().newContext({ viewport });
      try {
        const pagina = await contexto.newPage();
        await pagina.goto(pathToFileURL(join(caminhos.pagina, 'guia.html')).href);
        const violacoes = await mede(pagina);
        assert.deepEqual(violacoes, [], violacoes.join('\n'));
      } finally {
        await contexto.close();
      }
    });
  }
});
