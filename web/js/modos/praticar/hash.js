// The practice's part of the page's hash: #praticar=<kind>:<seed>, with
// the question reached after "/" when Copiar link writes it.  Other hashes
// belong to the links of sessions (ligacao.js).  Pure, for Node.

import { eh_tipo } from './exercicios.js';

export const prefixo = 'praticar=';
export const maior_semente = 0xffffffff;

export const e_da_pratica = (hash) => hash.startsWith(prefixo);

// The hash of exercise `nome` (<kind>:<seed>); with `numero`, at that
// question, as Copiar link writes it (the first one before any is reached).
export const escreve_hash = (nome, numero = null) => `${prefixo}${nome}${numero === null ? '' : `/${Math.max(numero, 1)}`}`;

// { tipo, semente, pergunta, fora (the seed asked for, when it was past the
// largest and the page took it modulo 2^32) } from a hash of the practice,
// or null when it cannot be read.  A question number may follow ("/5", as
// Copiar link writes it), 1 when it does not.
export function le_hash(hash) {
  const achado = /^praticar=([a-z-]+):([0-9]{1,20})(?:\/([0-9]{1,4}))?$/.exec(hash);
  if (!achado || !eh_tipo(achado[1])) return null;
  const pedida = BigInt(achado[2]);
  const lido = { tipo: achado[1], semente: Number(pedida % BigInt(maior_semente + 1)), pergunta: Number(achado[3] ?? 1) };
  if (pedida > BigInt(maior_semente)) lido.fora = achado[2];
  return lido;
}
