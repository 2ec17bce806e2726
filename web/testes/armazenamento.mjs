// What the page keeps in the browser's storage, when the storage fails it
// and when it holds what the page never wrote.
//
// - A session that cannot be kept in the tab (the storage full, a lesson
//   too large) is said so at once, beside Copiar link: a reload would lose
//   it.  Once it can be kept again, the words go, and a reload brings it
//   back.
// - The progress of Praticar, edited by hand, is read through a check:
//   whatever fails it is dropped, with a message, and never shown as
//   "undefined de 5" or "-Infinity% de acertos".

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import {
  abre_pagina, abre_roteiro, confere_sem_erros, digita, espera_console, espera_longa, pagina_do_grupo,
  telas_esperadas, usa_navegador,
} from './apoio.mjs';
import { espera_estado } from './comum.mjs';

const navegador = usa_navegador();

const aviso_link = (pagina) => pagina.locator('#aviso-link').textContent();
const nao_guardada = /^Esta sessão não pôde ser guardada na aba \(.+\): se a página for recarregada, ela se perde\.$/;

// Fills the tab's storage until not one more character fits.
const enche = (pagina) => pagina.evaluate(() => {
  let n = 1 << 20;
  let i = 0;
  while (n >= 1) {
    try {
      sessionStorage.setItem(`enche${i}`, 'x'.repeat(n));
      i++;
    } catch {
      n >>= 1;
    }
  }
  // The room a new key's name would take, a character at a time.
  let valor = sessionStorage.getItem('enche0');
  for (;;) {
    try {
      sessionStorage.setItem('enche0', `${valor}x`);
      valor += 'x';
    } catch {
      break;
    }
  }
});
const esvazia = (pagina) => pagina.evaluate(() => {
  for (const chave of Object.keys(sessionStorage)) if (chave.startsWith('enche')) sessionStorage.removeItem(chave);
});

async function digita_e_espera(pagina, linhas, tela) {
  await digita(pagina, linhas[linhas.length - 1]);
  await espera_console(pagina, tela, { estado: 'aguardando' });
}

describe('a session that cannot be kept is said so at once', () => {
  test('typed lines with the storage full, then room again', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const linhas = ['i 5', 'i 6', 'i 7'];
      const telas = telas_esperadas(linhas);
      await digita_e_espera(pagina, linhas.slice(0, 1), telas[0]);
      assert.equal(await aviso_link(pagina), '', 'kept: nothing to say');
      await enche(pagina);
      await digita_e_espera(pagina, linhas.slice(0, 2), telas[1]);
      assert.match(await aviso_link(pagina), nao_guardada);
      await esvazia(pagina);
      await digita_e_espera(pagina, linhas, telas[2]);
      assert.equal(await aviso_link(pagina), '', 'kept again: the words are gone');
      await pagina.reload();
      await espera_console(pagina, telas[2], { estado: 'aguardando', timeout: espera_longa });
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('lines typed after a link, with the storage full', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const do_link = ['i 1', 'i 2'];
      const hash = `digitado=${deflateRawSync(Buffer.from(do_link.map((l) => `${l}\n`).join(''))).toString('base64url')}`;
      await pagina.evaluate((h) => { location.hash = h; }, hash);
      const telas = telas_esperadas([...do_link, 'i 3', 'i 4', 'i 5', 'i 6']);
      await espera_console(pagina, telas[1], { estado: 'aguardando', timeout: espera_longa });
      await enche(pagina);
      for (let k = 2; k < telas.length; k++) {
        await digita(pagina, `i ${k + 1}`);
        await espera_console(pagina, telas[k], { estado: 'aguardando' });
        assert.match(await aviso_link(pagina), nao_guardada, `after line ${k + 1}`);
      }
      await esvazia(pagina);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('a typed line past 1 MiB', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      await pagina.evaluate(() => {
        document.getElementById('entrada').value = ' '.repeat(1024 * 1024);
        document.getElementById('form-entrada').requestSubmit();
      });
      await pagina.locator('#aviso-link').filter({ hasText: nao_guardada }).waitFor({ timeout: espera_longa });
      assert.match(await aviso_link(pagina), /\(as linhas digitadas passam de 1 MiB\)/);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });

  test('a lesson past 1 MiB', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const licao = Buffer.alloc(1024 * 1024 + 1, 0x0a);
      licao.write('i 1\n');
      await abre_roteiro(pagina, 'longa.txt', licao);
      await espera_estado(pagina, 'pausa', espera_longa);
      await pagina.locator('#aviso-link').filter({ hasText: nao_guardada }).waitFor({ timeout: espera_longa });
      assert.match(await aviso_link(pagina), /\(a aula passa de 1 MiB\)/);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});

// --- the progress of Praticar ---------------------------------------------------------

// Each case: what localStorage holds, the table as it must show it (kind
// -> cell; the others show "—"), and the records dropped, or that the whole
// could not be read.
const casos_progresso = [
  {
    nome: 'a record without its answers, beside a sound one',
    guardado: '{"sem-rotacao":{"certas":1},"remocao":{"certas":2,"feitas":5}}',
    celulas: { remocao: '2 de 5' },
    descartados: ['Inserção sem rotação'],
  },
  {
    nome: 'negative, fractional, textual and infinite counts',
    guardado: '{"direita":{"certas":-1,"feitas":0},"esquerda":{"certas":0.5,"feitas":1},' +
      '"esquerda-direita":{"certas":"3","feitas":"4"},"direita-esquerda":{"certas":1e400,"feitas":1e400}}',
    celulas: {},
    descartados: ['Rotação à direita', 'Rotação à esquerda', 'Rotação dupla esquerda-direita', 'Rotação dupla direita-esquerda'],
  },
  {
    nome: 'more right than answered, an unknown kind, a record that is no object',
    guardado: '{"construir":{"certas":3,"feitas":2},"xyz":{"certas":1,"feitas":1},"remocao":null,"desatualizado":[1,2]}',
    celulas: {},
    descartados: ['Construir a árvore', 'xyz', 'Remoção', 'fb desatualizado'],
  },
  { nome: 'a list', guardado: '[1,2]', celulas: {}, ilegivel: true },
  { nome: 'a number', guardado: '42', celulas: {}, ilegivel: true },
  { nome: 'not JSON', guardado: '{"sem-rotacao":', celulas: {}, ilegivel: true },
  {
    nome: 'sound records',
    guardado: '{"construir":{"certas":1,"feitas":2},"direita":{"certas":0,"feitas":0}}',
    celulas: { construir: '1 de 2' },
    descartados: [],
  },
];

describe('the stored progress of Praticar is read through a check', () => {
  const aberta = pagina_do_grupo(navegador);

  for (const caso of casos_progresso) {
    test(caso.nome, async () => {
      const { pagina, erros } = aberta;
      await pagina.evaluate((v) => localStorage.setItem('avl.progresso', v), caso.guardado);
      // A fresh page, not the last case's exercise (its link is in the
      // address); the table is drawn when Praticar opens.
      await pagina.evaluate(() => history.replaceState(null, '', location.pathname));
      await pagina.reload();
      await espera_estado(pagina, 'aguardando', espera_longa);
      await pagina.getByRole('button', { name: 'Praticar', exact: true }).click();
      await pagina.locator('#tabela-progresso tr').first().waitFor({ timeout: espera_longa });
      const visto = await pagina.evaluate(() => ({
        linhas: [...document.querySelectorAll('#tabela-progresso tr')].map((tr) => [
          tr.querySelector('th').textContent, tr.querySelector('td').textContent,
        ]),
        tipos: [...document.querySelectorAll('#tipo-exercicio option')].map((o) => [o.value, o.textContent]),
        resumo: document.getElementById('resumo-progresso').textContent,
        guardado: localStorage.getItem('avl.progresso'),
      }));
      const nome_de = new Map(visto.tipos);
      const esperadas = visto.tipos.filter(([t]) => t !== 'misturado')
        .map(([t, nome]) => [nome, caso.celulas[t] ?? '—']);
      assert.deepEqual(visto.linhas, esperadas);
      for (const texto of [visto.resumo, ...visto.linhas.flat()])
        assert.doesNotMatch(texto, /undefined|NaN|Infinity|null|\[object/, 'nothing unread is shown');
      if (caso.ilegivel) {
        assert.ok(visto.resumo.endsWith('O progresso guardado não pôde ser lido e foi descartado.'), visto.resumo);
      } else if (caso.descartados.length > 0) {
        const nomes = caso.descartados.join(', ');
        assert.ok(visto.resumo.endsWith(`Parte do progresso guardado não era válida e foi descartada: ${nomes}.`),
          visto.resumo);
      } else {
        assert.doesNotMatch(visto.resumo, /descartada/);
      }
      // What stays kept is only what passed.
      const limpo = Object.fromEntries(Object.entries(caso.celulas).map(([t, c]) => {
        const [certas, feitas] = c.split(' de ').map(Number);
        return [t, { certas, feitas }];
      }));
      const guardado = JSON.parse(visto.guardado);
      for (const t of Object.keys(guardado)) assert.ok(nome_de.has(t), `${t} stays kept`);
      for (const [t, p] of Object.entries(limpo)) assert.deepEqual(guardado[t], p);
      confere_sem_erros(erros);
    });
  }
});

// The check itself, in Node: the page's own module.
describe('confere_progresso', async () => {
  const { confere_progresso } = await import('../js/modos/praticar/progresso.js');
  const tipos = ['a', 'b'];
  const casos = [
    [null, {}, [], false],
    [undefined, {}, [], true],
    ['texto', {}, [], true],
    [{ a: { certas: 2, feitas: 3, extra: 1 } }, { a: { certas: 2, feitas: 3 } }, [], false],
    [{ a: { certas: 2 ** 53, feitas: 2 ** 53 } }, {}, ['a'], false],
    [{ a: { certas: 0, feitas: 0 }, b: { certas: 1, feitas: -1 }, c: { certas: 0, feitas: 1 } },
      { a: { certas: 0, feitas: 0 } }, ['b', 'c'], false],
  ];
  for (const [dados, limpo, descartados, ilegivel] of casos) {
    test(JSON.stringify(dados) ?? 'undefined', () => {
      assert.deepEqual(confere_progresso(dados, tipos), { limpo, descartados, ilegivel });
    });
  }
});
