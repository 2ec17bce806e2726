// Deep and large trees.  Removal does not rebalance, so a lesson can build a
// chain as deep as it has values; the engine walks every tree without
// recursion and holds as many nodes as memory allows.  Each lesson must print
// exactly what the native program prints (the console keeps the last 16 MiB
// of it, and says so when it drops the rest), and the page must stay sound.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_pagina, abre_roteiro, botao, confere_fim, confere_sem_erros, digita, espera_longa, executa_nativo, gerador,
  le_console, pagina_do_grupo, roteiro_corrente, telas_esperadas, usa_navegador,
} from './apoio.mjs';

const navegador = usa_navegador();

// What the console keeps.
const limite_console = 16 * 1024 * 1024;

// Seeded random int32 inserts, then a view of the tree.
function insercoes_aleatorias(quantas) {
  const proximo = gerador(20240601);
  const partes = [];
  for (let n = 0; n < quantas; n++) partes.push(`i ${proximo() | 0}\n`);
  partes.push('m\nf\n');
  return partes.join('');
}

// The console holds the whole output when it fits, else exactly its last
// 16 MiB, however the output came, with the notice that the rest was dropped.
async function confere_saida(pagina, esperado, rotulo) {
  if (esperado.length < limite_console) {
    await confere_fim(pagina, esperado, rotulo);
    assert.ok(await pagina.locator('#aviso-corte').isHidden(), `${rotulo}: nothing was dropped`);
    return;
  }
  await pagina.waitForFunction(
    () => document.querySelector('main#principal')?.dataset.estado === 'encerrada',
    null, { timeout: espera_longa, polling: 200 });
  const texto = Buffer.from(await le_console(pagina), 'utf8');
  assert.equal(texto.length, limite_console, `${rotulo}: the console keeps ${texto.length} bytes`);
  assert.ok(esperado.subarray(esperado.length - texto.length).equals(texto),
    `${rotulo}: the console is not the end of the native output`);
  assert.ok(await pagina.locator('#aviso-corte').isVisible(), `${rotulo}: the cut is not said`);
}

describe('deep and large trees, run as lessons', () => {
  const aberta = pagina_do_grupo(navegador);

  const casos = [
    {
      nome: 'a chain 100,000 levels deep, then a removal at its bottom, a clear and a small tree shown',
      roteiro: () => `${roteiro_corrente(100_000)}i 1\nd 1\nd 0\ni 0\nl\ni 2\ni 1\ni 3\nm\nf\n`,
    },
    {
      nome: '1,000,000 random inserts, shown',
      roteiro: () => insercoes_aleatorias(1_000_000),
    },
  ];

  for (const [k, caso] of casos.entries()) {
    test(caso.nome, async () => {
      const { pagina, erros } = aberta;
      const bytes = Buffer.from(caso.roteiro());
      const esperado = executa_nativo(bytes);
      await abre_roteiro(pagina, `profunda_${k}.txt`, bytes);
      await botao(pagina, 'Executar').click();
      await confere_saida(pagina, esperado, caso.nome);
      confere_sem_erros(erros);
    });
  }
});

// Typed use listens to every step of the engine and draws the tree after each
// command, so a large tree there goes through the drawing, which says it is
// too large to draw and keeps the console going.
describe('a deep tree built in Entrada', () => {
  test('one pasted line builds a chain 1,500 levels deep; "m" shows it', async () => {
    const { contexto, pagina, erros } = await abre_pagina(navegador());
    try {
      const linhas = [roteiro_corrente(1_500).replaceAll('\n', ' '), 'm'];
      const telas = telas_esperadas(linhas);
      for (const [k, linha] of linhas.entries()) {
        await digita(pagina, linha);
        await confere_fim(pagina, telas[k], `after line ${k + 1}`, { estado: 'aguardando' });
      }
      const aviso = await pagina.locator('#desenho').textContent();
      assert.match(aviso, /A árvore tem 1500 nós e altura \d+: é grande demais para desenhar \(o desenho vai até 1000 nós\)/);
      confere_sem_erros(erros);
    } finally {
      await contexto.close();
    }
  });
});
