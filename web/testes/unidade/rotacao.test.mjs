// The rotation by hand: the halves read off the engine's frames, and the
// rotations the engine is made to do where its rules would not.  The
// answer key is the textbook's pointer moves, written here alone.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_sessao } from '../../js/motor/motor.js';
import { nomeia, procura } from '../../js/motor/modelo.js';
import { gerador } from '../../js/modos/aulas/gerar.js';
import { gira_no_motor } from '../../js/modos/praticar/giro_livre.js';
import { passos_da_rotacao } from '../../js/modos/praticar/rotacao_passos.js';
import { comandos_da_pagina } from './apoio.mjs';

const forma = (no) => (no === null ? '-' : `${no.valor}${no.esq || no.dir ? `(${forma(no.esq)},${forma(no.dir)})` : ''}`);

// The engine's tree after `texto`, its nodes named by their values.
async function arvore_de(texto) {
  const sessao = await abre_sessao({ fonte: null, saida: () => {}, ouvir: false });
  sessao.alimenta(Buffer.from(texto));
  const nomes = { nome: () => 0 };
  const arvore = nomeia(sessao.le_arvore(), nomes);
  sessao.libera();
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    no.id = no.valor;
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  return arvore;
}

// The textbook single rotation, on a copy: the answer key.
function gira_a_mao(arvore, valor, direcao) {
  const copia = structuredClone(arvore);
  const falsa = { esq: copia };
  let pai = falsa;
  let lado = 'esq';
  let x = copia;
  while (x.valor !== valor) {
    pai = x;
    lado = valor < x.valor ? 'esq' : 'dir';
    x = x[lado];
  }
  const [sobe, desce] = direcao === 'direita' ? ['esq', 'dir'] : ['dir', 'esq'];
  const c = x[sobe];
  x[sobe] = c[desce];
  c[desce] = x;
  pai[lado] = c;
  return falsa.esq;
}

const valores = (arvore) => {
  const lista = [];
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    lista.push(no.valor);
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  return lista;
};

test('the engine makes any single rotation asked, at every node, on trees with removals too', async () => {
  const proximo = gerador(20261216);
  for (let n = 0; n < 25; n++) {
    const comandos = [];
    const usados = [];
    for (let i = 0; i < 4 + (n % 12); i++) {
      const v = 1 + (proximo() % 99);
      comandos.push(`i ${v}`);
      usados.push(v);
    }
    for (let i = 0; i < n % 4; i++) comandos.push(`d ${usados[proximo() % usados.length]}`);
    const texto = `${comandos.join('\n')}\n`;
    const arvore = await arvore_de(texto);
    for (const v of valores(arvore)) {
      for (const direcao of ['direita', 'esquerda']) {
        const onde = `${JSON.stringify(texto)}, ${direcao} at ${v}`;
        const feito = await gira_no_motor(arvore, v, direcao);
        const no = procura(arvore, v);
        if (!(direcao === 'direita' ? no.esq : no.dir)) {
          assert.deepEqual(feito, { sem_filho: true }, onde);
          continue;
        }
        assert.ok(feito, `${onde}: the engine was not made to turn`);
        assert.equal(feito.relato.giro, direcao, onde);
        assert.equal(forma(feito.arvore), forma(gira_a_mao(arvore, v, direcao)), onde);
      }
    }
  }
});

// The frames of the last command of `texto`, named as the page names them.
const ultimo_comando = async (texto) => (await comandos_da_pagina(texto, { encerra: false })).at(-1);

test('the halves of each kind of rotation, with the subtree that changes parent', async () => {
  // [session, the rotation's halves as "direction at value", the top of
  // the subtree that changes parent in each half]
  const casos = [
    ['i 30\ni 20\ni 10\n', ['direita 30'], [null]],
    ['i 10\ni 20\ni 30\n', ['esquerda 10'], [null]],
    ['i 30\ni 10\ni 20\n', ['esquerda 10', 'direita 30'], [null, null]],
    ['i 10\ni 30\ni 20\n', ['direita 30', 'esquerda 10'], [null, null]],
    ['i 50\ni 20\ni 80\ni 10\ni 30\ni 5\n', ['direita 50'], [30]],
    ['i 50\ni 20\ni 80\ni 10\ni 30\ni 25\n', ['esquerda 20', 'direita 50'], [25, null]],
    ['i 50\ni 20\ni 80\ni 10\ni 30\ni 35\n', ['esquerda 20', 'direita 50'], [null, 35]],
    ['i 20\ni 10\ni 60\ni 50\ni 70\ni 40\n', ['direita 60', 'esquerda 20'], [null, 40]],
    // A stale factor: the child that grew is the new leaf, and the engine
    // makes the single rotation it names.
    ['i 20\ni 10\nd 10\ni 5\n', ['direita 20'], [null]],
  ];
  for (const [texto, giros, subarvores] of casos) {
    const c = await ultimo_comando(texto);
    const r = c.relatos.find((s) => s.tipo === 'rotacao');
    const i = c.quadros.findIndex((q) => q.relato?.tipo === 'rotacao');
    const anterior = c.quadros[i - 1];
    const proprios = c.quadros.filter((q) => q.relato?.tipo === 'rotacao');
    const passos = passos_da_rotacao(anterior, r, proprios);
    const valor = (arvore, id) => procura(arvore, id)?.valor ?? null;
    assert.deepEqual(passos.map((p) => `${p.direcao} ${valor(p.antes, p.no)}`), giros, texto);
    assert.deepEqual(passos.map((p) => (p.subarvore === null ? null : valor(p.depois, p.subarvore))), subarvores, texto);
    assert.equal(forma(passos.at(-1).depois), forma(c.depois), `${texto}: the last half ends on the engine's tree`);
  }
});
