// The practice's link: what a pasted or hand-edited #praticar= hash opens.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { e_da_pratica, escreve_hash, le_hash } from '../../js/modos/praticar/hash.js';
import { tipos } from '../../js/modos/praticar/exercicios.js';

test('a practice hash is read as its kind, its seed and the question reached', () => {
  const casos = [
    ['praticar=esquerda:5', { tipo: 'esquerda', semente: 5, pergunta: 1 }],
    ['praticar=esquerda-direita:0/4', { tipo: 'esquerda-direita', semente: 0, pergunta: 4 }],
    ['praticar=misturado:4294967295', { tipo: 'misturado', semente: 4294967295, pergunta: 1 }],
    // Past the largest seed, the page takes it modulo 2^32 and says so.
    ['praticar=direita:4294967296', { tipo: 'direita', semente: 0, pergunta: 1, fora: '4294967296' }],
    ['praticar=direita:99999999999999999999/9999',
      { tipo: 'direita', semente: Number(99999999999999999999n % 4294967296n), pergunta: 9999, fora: '99999999999999999999' }],
  ];
  for (const [hash, esperado] of casos) assert.deepEqual(le_hash(hash), esperado, hash);
});

test('a hash that is not a practice link, or is malformed, opens nothing', () => {
  for (const hash of [
    '', 'praticar=', 'praticar=esquerda', 'praticar=esquerda:', 'praticar=nada:5', 'praticar=Esquerda:5',
    'praticar=esquerda:-5', 'praticar=esquerda:5/', 'praticar=esquerda:5/x', 'praticar=esquerda:5/12345',
    'praticar=esquerda:123456789012345678901', 'xpraticar=esquerda:5', 'praticar=esquerda:5 ', 'aula=abc&passo=1',
  ]) assert.equal(le_hash(hash), null, JSON.stringify(hash));
});

test('only hashes that start with the practice\'s prefix belong to it', () => {
  const casos = [['praticar=esquerda:5', true], ['praticar=', true], ['aula=x', false], ['digitado=x', false],
    [' praticar=esquerda:5', false], ['Praticar=esquerda:5', false]];
  for (const [hash, dela] of casos) assert.equal(e_da_pratica(hash), dela, hash);
});

test('the hash the page writes for an exercise reads back as that exercise, at the question reached', () => {
  // Before any question is reached (0), the link names the first.
  const casos = [[null, 1], [0, 1], [1, 1], [7, 7], [9999, 9999]];
  for (const [t] of tipos) {
    for (const semente of [0, 1, 4294967295]) {
      for (const [numero, pergunta] of casos) {
        const hash = escreve_hash(`${t}:${semente}`, numero);
        assert.ok(e_da_pratica(hash), hash);
        assert.deepEqual(le_hash(hash), { tipo: t, semente, pergunta }, hash);
      }
    }
  }
});
