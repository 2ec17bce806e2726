// Deep trees and long lessons.  Removal does not rebalance, so a lesson can
// build a chain as deep as it has values, and every walk of the engine
// recurses once per level; the page holds at most `data-limite-nodos` nodes,
// which is also the deepest tree it allows.  A chain exactly that deep must
// work to the bottom and print like the native program; lessons that go past
// the cap must print exactly what the native program prints under the same
// cap (avl_limitado), and the page must stay sound.

import { before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, abre_roteiro, botao, confere_fim, confere_sem_erros, digita, executa_nativo, gerador, limite_nodos,
  pagina_do_grupo, roteiro_corrente, telas_esperadas, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador({ limitado: true });

// What the console keeps; every lesson here prints less, so the whole output
// must be there.
const limite_console = 16 * 1024 * 1024;

// 100,000 inserts of seeded random int32 values, then a view of the tree.
function insercoes_aleatorias(quantas) {
  const proximo = gerador(20240601);
  const partes = [];
  for (let n = 0; n < quantas; n++) partes.push(`i ${proximo() | 0}\n`);
  partes.push('m\nf\n');
  return partes.join('');
}

describe('deep trees against the page cap', () => {
  const aberta = pagina_do_grupo(navegador);
  before(async () => {
    aberta.limite = await limite_nodos(aberta.pagina);
  });

  test('the page states its cap', () => {
    assert.ok(Number.isInteger(aberta.limite) && aberta.limite >= 64, `data-limite-nodos is ${aberta.limite}`);
  });

  // Each case builds its lesson from the cap the page states.
  const casos = [
    {
      nome: 'a chain exactly as deep as the cap, shown, then changed at the bottom',
      roteiro: (limite) => `${roteiro_corrente(limite)}m\nd 0\ni 0\ni 1\nf\n`,
      dentro_do_limite: (limite) => `${roteiro_corrente(limite)}m\nd 0\ni 0\nf\n`,
    },
    {
      nome: 'a chain 20,000 levels deep, shown',
      roteiro: () => `${roteiro_corrente(20_000)}i 1\nd 1\nd 0\ni 0\nm\nf\n`,
    },
    {
      nome: '100,000 random inserts, shown',
      roteiro: () => insercoes_aleatorias(100_000),
    },
  ];

  for (const [k, caso] of casos.entries()) {
    test(caso.nome, async () => {
      const { pagina, erros, limite } = aberta;
      const bytes = Buffer.from(caso.roteiro(limite));
      const esperado = executa_nativo(bytes, { limite });
      assert.ok(esperado.length < limite_console, `the lesson prints ${esperado.length} bytes, more than the console keeps`);
      if (caso.dentro_do_limite) {
        // Up to the cap the page's program and the unbounded one agree.
        const dentro = Buffer.from(caso.dentro_do_limite(limite));
        assert.deepEqual(executa_nativo(dentro, { limite }), executa_nativo(dentro), 'the chain fits under the cap');
      }
      await abre_roteiro(pagina, `profunda_${k}.txt`, bytes);
      await botao(pagina, 'Executar').click();
      await confere_fim(pagina, esperado, caso.nome);
      assert.ok(await pagina.locator('#aviso-corte').isHidden(), 'nothing was dropped from the console');
      confere_sem_erros(erros);
    });
  }
});

// Typed use listens to every step of the engine and draws the tree after each
// command, so a deep tree there also goes through the drawing.
describe('a deep tree built in Entrada', () => {
  test('one pasted line builds a chain as deep as the cap; "m" shows it', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const limite = await limite_nodos(pagina);
      const linhas = [roteiro_corrente(limite).replaceAll('\n', ' '), 'm'];
      // Some 10 MB on screen: compared once the page waits again.
      const telas = telas_esperadas(linhas, { limite });
      for (const [k, linha] of linhas.entries()) {
        await digita(pagina, linha);
        await confere_fim(pagina, telas[k], `after line ${k + 1}`, { estado: 'aguardando' });
      }
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
