// Seeded random sequences of insertions and removals over a small range of
// values, so that removals hit and leave stale factors behind for later
// insertions to meet.  Whether run as a lesson (Executar) or typed line by
// line, the drawing must be the tree the real core holds for the same input:
// the same values, the same stored factors, the same children, read back
// from the drawn places and edges alone; the marks must sit exactly on the
// nodes whose stored factor differs from their heights; and the text
// alternative must read the same tree.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arvore_da, arvore_desenhada, arvore_do_nucleo, comandos_aleatorios, confere_sem_erros, define_velocidade,
  desatualizados, digita_comando, espera_desenho_parado, executa_roteiro, le_desenho, pagina_do_grupo,
  percurso_desenhado, usa_navegador,
} from './apoio_desenho.mjs';

const navegador = usa_navegador();

const fb_lido = (texto) => Number(texto.replace('\u2212', '-'));

// Compares what is on screen now with the core's tree after `entrada`.
async function confere_com_nucleo(pagina, entrada, rotulo) {
  const nucleo = arvore_do_nucleo(entrada);
  await espera_desenho_parado(pagina, nucleo.linhas.length);
  const desenho = await le_desenho(pagina);
  assert.deepEqual(percurso_desenhado(arvore_desenhada(desenho)), nucleo.linhas, `${rotulo}: the drawn tree`);
  const marcados = desenho.nos.filter((n) => n.marcado).map((n) => n.valor).sort((a, b) => a - b);
  assert.deepEqual(marcados, desatualizados(nucleo), `${rotulo}: the marked nodes`);
  assert.deepEqual(desenho.nos.filter((n) => n.destaque), [], `${rotulo}: nothing lit`);

  const descricao = await pagina.locator(`[id="${await arvore_da(pagina).getAttribute('aria-describedby')}"]`).textContent();
  const preordem = descricao.slice(Math.max(0, descricao.indexOf('Pré-ordem')));
  const lidos = [...preordem.matchAll(/(-?\d+) \(fb ([+\u2212-]?\d+)\)/g)].map((m) => `${m[1]} ${fb_lido(m[2])}`);
  assert.deepEqual(lidos, nucleo.linhas.map((l) => l.split(' ').slice(0, 2).join(' ')), `${rotulo}: the text alternative`);
  return { nucleo, marcados };
}

describe('random lessons run with Executar', () => {
  const aberta = pagina_do_grupo(navegador);

  // seed, commands, range of values
  const casos = [
    [7, 300, 24],
    [2024, 300, 24],
    [99, 300, 60],
  ];

  for (const [semente, quantos, faixa] of casos) {
    test(`seed ${semente}: ${quantos} commands over ${faixa} values`, async () => {
      const { pagina, erros } = aberta;
      const texto = comandos_aleatorios(semente, quantos, faixa).join('\n') + '\n';
      const enviado = await executa_roteiro(pagina, texto);
      const { nucleo, marcados } = await confere_com_nucleo(pagina, enviado, `seed ${semente}`);
      // The case means something only if it left a tree with stale factors.
      assert.ok(nucleo.linhas.length >= 5, 'the lesson leaves a tree of some size');
      assert.ok(marcados.length > 0, 'the lesson leaves stale factors to mark');
      confere_sem_erros(erros);
    });
  }
});

describe('a random session typed line by line', () => {
  const aberta = pagina_do_grupo(navegador);
  before(() => define_velocidade(aberta.pagina, 4));

  test('after every line the drawing is the core\'s tree, marks included', async () => {
    const { pagina, erros } = aberta;
    const comandos = comandos_aleatorios(31, 45, 14);
    let algum_marcado = false;
    for (const [k, linha] of comandos.entries()) {
      await digita_comando(pagina, linha);
      const entrada = comandos.slice(0, k + 1).map((l) => `${l}\n`).join('');
      const { marcados } = await confere_com_nucleo(pagina, entrada, `after line ${k + 1} (${linha})`);
      algum_marcado ||= marcados.length > 0;
    }
    assert.ok(algum_marcado, 'the session met stale factors on the way');
    confere_sem_erros(erros);
  });
});
