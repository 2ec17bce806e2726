// What the unit tests share: the native program as the answer key, a seeded
// generator of sessions, and a session of the engine fed in pieces.

import { spawnSync } from 'node:child_process';
import { abre_sessao } from '../../js/motor/motor.js';
import { cria_nomes, nomeia, nomeia_relatos, quadros_do_comando } from '../../js/motor/modelo.js';
import { cria_traco } from '../../js/motor/traco.js';

export const avl = process.env.AVL_BINARIO;

// What `avl` prints for `entrada`.
export function executa_nativo(entrada) {
  const r = spawnSync(avl, [], { input: entrada, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  return r.stdout;
}

// xorshift32, seeded: the same sessions on every run.
export function gerador(semente) {
  let x = semente | 0 || 1;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return x >>> 0;
  };
}

// A session of inserts, removals, views, clears and failed reads over a few
// values, so that removals find them and leave stale factors behind.
export function sessao_aleatoria(proximo, comandos, amplitude, { sem_fim = false } = {}) {
  const partes = [];
  for (let i = 0; i < comandos; i++) {
    const d = proximo() % 100;
    const v = (proximo() % (2 * amplitude + 1)) - amplitude;
    if (d < 45) partes.push(`i ${v}\n`);
    else if (d < 80) partes.push(`d ${v} `);
    else if (d < 88) partes.push('m\n');
    else if (d < 91) partes.push('l ');
    else if (d < 95) partes.push('xyz 7 ');
    else if (d < 97) partes.push('i 99999999999 ');
    else partes.push(`I\r\n+${v}.5 `);
  }
  if (proximo() % 5 !== 0 && !sem_fim) partes.push('f');
  return Buffer.from(partes.join(''));
}

// Runs `entrada` through a session, handing it over in pieces of random
// length; returns the output, the command records and the reports.
export async function executa_em_pedacos(entrada, proximo, { ouvir = true, todos_comandos = true } = {}) {
  const pedacos = [];
  const registros = [];
  const relatos = [];
  const sessao = await abre_sessao({
    ouvir,
    todos_comandos,
    fonte: null,
    saida: (bytes) => pedacos.push(Buffer.from(bytes)),
    ao_comando: (r) => {
      registros.push(r);
      relatos.push(...sessao.tira_relatos());
    },
  });
  sessao.alimenta(new Uint8Array(0));
  let pos = 0;
  while (pos < entrada.length && !sessao.encerrada) {
    const n = proximo() % 9;
    sessao.alimenta(entrada.subarray(pos, pos + n));
    pos += n;
  }
  sessao.encerra();
  relatos.push(...sessao.tira_relatos());
  const arvore = sessao.le_arvore();
  sessao.libera();
  return { saida: Buffer.concat(pedacos), registros, relatos, arvore };
}

// Runs `texto` as the page's typed use does and returns each command as the
// page sees it: { registro, relatos, antes, depois, quadros }, the reports
// and trees named as the page names them.  With `encerra`, the end of the
// input is run too, and is the last command.
export async function comandos_da_pagina(texto, { encerra = true } = {}) {
  const nomes = cria_nomes();
  const comandos = [];
  let antes = null;
  const sessao = await abre_sessao({
    ouvir: true,
    fonte: null,
    saida: () => {},
    ao_comando: (registro) => {
      const relatos = sessao.tira_relatos();
      nomeia_relatos(relatos, nomes);
      const depois = nomeia(sessao.le_arvore(), nomes);
      comandos.push({ registro, relatos, antes, depois, quadros: quadros_do_comando(antes, relatos, depois) });
      antes = depois;
    },
  });
  sessao.alimenta(Buffer.from(texto));
  if (encerra) sessao.encerra();
  sessao.libera();
  return comandos;
}

// Runs `entrada` whole in one session, fed in one piece, into a trace (with
// `opcoes` for cria_traco), as the page traces a lesson.  Returns the trace
// and the engine's tree after each command.
export async function traca(entrada, opcoes) {
  const traco = cria_traco(opcoes);
  let sessao = null;
  const arvores = [];
  sessao = await abre_sessao({
    ouvir: true,
    fonte: async () => new Uint8Array(0),
    saida: (bytes) => traco.escreve(bytes),
    ao_comando: (registro) => {
      traco.anota(registro, sessao, Infinity);
      if (registro.letra !== -1) arvores.push(sessao.le_arvore());
    },
  });
  sessao.alimenta(new Uint8Array(0));
  sessao.alimenta(entrada);
  sessao.encerra();
  sessao.libera();
  return { traco, arvores };
}

// Every node of a left subtree left of its ancestor, every node of a right
// subtree right of it: the order a learner reads a search tree in.  Returns
// the first node found out of order, or null.
// `nos`: the layout's { no, x } for each node.
export function fora_de_ordem(nos) {
  const x_de = new Map(nos.map((p) => [p.no, p.x]));
  for (const p of nos) {
    for (const [lado, filho] of [['left', p.no.esq], ['right', p.no.dir]]) {
      const pilha = filho ? [filho] : [];
      while (pilha.length > 0) {
        const d = pilha.pop();
        if (lado === 'left' ? x_de.get(d) >= p.x : x_de.get(d) <= p.x) return `${d.valor} in the ${lado} subtree of ${p.no.valor}`;
        if (d.esq) pilha.push(d.esq);
        if (d.dir) pilha.push(d.dir);
      }
    }
  }
  return null;
}
