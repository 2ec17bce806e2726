// The console's text before it reaches the page (fila.js): what comes out
// is what was written, in order, whatever the pieces; past the console's
// limit only the end comes out, and the rest is counted as dropped.  And
// where the program's bytes lie once lines are echoed among them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cria_fila, cria_lugares } from '../../js/vistas/console/fila.js';
import { limite_console } from '../../js/vistas/console/guarda.js';
import { gerador } from './apoio.mjs';

const codifica = new TextEncoder();

// Writes `pedacos` ({ texto, eco } or { bytes }) into a fresh queue, taking
// text out now and then in pieces of at most `maximo`; gives all that came
// out and all that was dropped on the way.
function passa(pedacos, proximo, maximo, sem_tirar) {
  const fila = cria_fila();
  let saiu = '';
  let cortados = 0;
  const conta = (n) => {
    if (n === null) return;
    // What goes before reaching the page takes what already came out too.
    cortados += saiu.length + n;
    saiu = '';
  };
  const tira = (ate_o_fim) => {
    for (;;) {
      const r = fila.tira(ate_o_fim ? maximo : Infinity);
      conta(r.cortados);
      saiu += r.novo;
      if (!ate_o_fim || !r.resta) return;
    }
  };
  for (const p of pedacos) {
    if (p.bytes) conta(fila.escreve_bytes(p.bytes));
    else conta(fila.escreve(p.texto, !p.eco));
    if (!sem_tirar && proximo() % 4 === 0) tira(proximo() % 2 === 0);
  }
  tira(true);
  return { saiu, cortados, fila };
}

test('text comes out in order, whatever the pieces, and past the limit only its end', () => {
  const proximo = gerador(20270104);
  const casos = [
    // name, pieces (as { texto } with `eco` or as bytes), largest take
    ['small pieces, echoed lines among them', 2000, 40, 300],
    ['pieces of up to a megabyte, taken in small takes', 60, 1 << 20, 4096],
    ['past the limit: 40 MiB in pieces of up to 2 MiB', 30, 2 << 20, 1 << 20],
    ['past the limit in one piece', 1, 40 << 20, 1 << 20],
    ['past twice the limit, never taken until the end', 3, 14 << 20, 1 << 20, true],
  ];
  for (const [nome, quantos, maior, maximo, sem_tirar = false] of casos) {
    const pedacos = [];
    const partes = [];
    for (let i = 0; i < quantos; i++) {
      // A single piece is as large as it may be.
      const n = quantos === 1 || sem_tirar ? maior : 1 + (proximo() % maior);
      const texto = String.fromCharCode(97 + (i % 26)).repeat(n - 1) + (proximo() % 3 === 0 ? '\n' : ':');
      partes.push(texto);
      if (proximo() % 5 === 0) pedacos.push({ texto, eco: true });
      else if (proximo() % 2 === 0) pedacos.push({ bytes: codifica.encode(texto) });
      else pedacos.push({ texto });
    }
    const tudo = partes.join('');
    const { saiu, cortados } = passa(pedacos, proximo, maximo, sem_tirar);
    assert.equal(cortados + saiu.length, tudo.length, `${nome}: every character came out or was dropped`);
    assert.ok(saiu.length <= limite_console || cortados === 0, `${nome}: no more than the limit once some went`);
    assert.ok(tudo.endsWith(saiu), `${nome}: what came out is the end of what was written`);
    if (tudo.length <= limite_console) assert.equal(saiu, tudo, nome);
  }
});

test('the program\'s bytes lie after the lines echoed before them, and a step back forgets the later ones', () => {
  const lugares = cria_lugares();
  lugares.anota_eco(10, 4);
  lugares.anota_eco(10, 3);
  lugares.anota_eco(25, 6);
  const casos = [
    // byte, with the lines echoed at it, the shift
    [0, true, 0], [9, true, 0], [10, false, 0], [10, true, 7], [11, false, 7], [25, false, 7], [25, true, 13],
    [40, false, 13],
  ];
  for (const [pos, com, mais] of casos) assert.equal(lugares.salto(pos, com), mais, `byte ${pos}, ${com}`);
  lugares.recua(25);
  assert.equal(lugares.salto(40, false), 7, 'the line echoed at 25 is forgotten');
  lugares.recua(10);
  assert.equal(lugares.salto(40, true), 0, 'and those at 10');
});
