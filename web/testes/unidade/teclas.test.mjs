// The keys that walk the drawn tree (teclas.js): where each key takes the
// focus from a node, and which keys zoom.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { destino_da_tecla, fator_da_tecla } from '../../js/vistas/desenho/teclas.js';

//        20
//      /    \
//    10      30
//      \
//       15
const no15 = { id: 15, esq: null, dir: null };
const no10 = { id: 10, esq: null, dir: no15 };
const no30 = { id: 30, esq: null, dir: null };
const no20 = { id: 20, esq: no10, dir: no30 };
const lugar = { 20: { no: no20, pai: null }, 10: { no: no10, pai: no20 }, 15: { no: no15, pai: no10 }, 30: { no: no30, pai: no20 } };

test('the arrows walk to the parent and the children, Home to the root', () => {
  const casos = [
    // de, tecla, para (null: the focus stays)
    [20, 'ArrowUp', null],
    [20, 'ArrowLeft', 10],
    [20, 'ArrowRight', 30],
    [20, 'ArrowDown', 10],
    // Down goes to the only child, left or right.
    [10, 'ArrowDown', 15],
    [10, 'ArrowLeft', null],
    [15, 'ArrowUp', 10],
    [15, 'ArrowDown', null],
    [15, 'Home', 20],
    [30, 'Enter', null],
    [30, 'a', null],
  ];
  for (const [de, tecla, para] of casos) {
    assert.equal(destino_da_tecla(tecla, lugar[de], no20)?.id ?? null, para, `${tecla} from ${de}`);
  }
});

test('+ and = zoom in, - zooms out, other keys not at all', () => {
  const casos = [['+', 1.25], ['=', 1.25], ['-', 0.8], ['ArrowUp', null], ['0', null], ['toString', null]];
  for (const [tecla, fator] of casos) assert.equal(fator_da_tecla(tecla), fator, tecla);
});
