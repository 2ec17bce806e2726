// Links that carry a session.  A session's state is its input, so a link
// holds the input and where it stands, in the page's hash:
//
//   #aula=<bytes>&passo=<k>   a lesson as given (captions included), held
//                             after command k; passo=fim: run whole (Executar)
//   #aula=<bytes>&passo=<k>&etapa=<j>
//                             held at step j (from 0) of command k
//   #digitado=<bytes>         the lines typed in Entrada, each ended by LF,
//                             the session at its end
//   #digitado=<bytes>&passo=<k>[&etapa=<j>]
//                             held at command k (and step j), short of its end
//
// Either may go on with &passo_a_passo=<0|1> and &velocidade=<0..4>, the
// drawing's controls, where they are not what reading supposes: step mode on
// only at a step within a command, and the middle speed (registro_tela.js).
//
// <bytes> is the input compressed as raw deflate (the browser's own
// CompressionStream) and written in base64url.  Reading a link checks every
// step and fails with ErroLigacao, whose message says why for the learner;
// the inflated input may not pass `limite_descompactado`, so that a small
// link cannot grow into gigabytes.  What comes out is only ever input for
// the engine: nothing in a link is run, evaluated or put in as markup.

import { cria_respiro } from '../../motor/respiro.js';
import { escreve_parametros, le_parametros } from './registro_tela.js';

export const limite_descompactado = 16 * 1024 * 1024;
// The longest link handed out: 32 KiB characters.  Chromium opens up to
// 2 MiB, but its address bar shows only the first 32 KiB of an address
// (kMaxURLDisplayChars), and a link goes through mail and chat and other
// browsers on its way: Slack keeps 40,000 characters of a message, Firefox
// shows 65,536 in its address bar, Safari opens about 80,000.  A link this
// long passes all of them whole.  A longer session is saved as a file
// instead (Salvar roteiro).
export const maior_endereco = 32 * 1024;

const em_mib = (n) => (n / (1024 * 1024)).toLocaleString('pt-BR', { maximumFractionDigits: 1 });

// Why a link could not be opened again: `tamanho` bytes of input, at an
// address of `comprimento` characters (unknown before compressing); or null
// when it can.  A link is refused rather than handed out to fail later.
export function recusa_ligacao(tamanho, comprimento = 0) {
  if (tamanho > limite_descompactado)
    return `a entrada tem ${em_mib(tamanho)} MiB, e um link guarda no máximo ${em_mib(limite_descompactado)} MiB`;
  if (comprimento > maior_endereco)
    return `o link teria ${comprimento.toLocaleString('pt-BR')} caracteres, e um link de mais de ` +
      `${maior_endereco.toLocaleString('pt-BR')} não passa inteiro por todo navegador, e-mail ou chat`;
  return null;
}

// Raw deflate, as zlib.deflateRawSync writes it for the guide's links.
const formato = 'deflate-raw';
// Compressed input goes to the inflater in pieces this small, so that
// inflating runs at most one piece ahead of the check on the size.
const pedaco_entrada = 1024;

export class ErroLigacao extends Error {}

const alfabeto = /^[A-Za-z0-9_-]*$/;

export function para_base64url(bytes) {
  let binario = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binario += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binario).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

export function de_base64url(texto) {
  if (!alfabeto.test(texto) || texto.length % 4 === 1)
    throw new ErroLigacao('o link não está no formato do demonstrador');
  const binario = atob(texto.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(binario.length);
  for (let i = 0; i < binario.length; i++) bytes[i] = binario.charCodeAt(i);
  return bytes;
}

// Inflating runs in the stream's promises, which never let the browser in
// between: megabytes would make one long task.  The reading gives the page
// a turn now and then (respiro.js).
async function junta(leitor, limite) {
  const partes = [];
  let total = 0;
  const respiro = cria_respiro();
  for (;;) {
    await respiro();
    const { done, value } = await leitor.read();
    if (done) break;
    total += value.length;
    if (total > limite) {
      leitor.cancel().catch(() => {});
      throw new ErroLigacao(`a entrada passaria de ${limite / (1024 * 1024)} MiB`);
    }
    partes.push(value);
  }
  const bytes = new Uint8Array(total);
  let pos = 0;
  for (const p of partes) {
    bytes.set(p, pos);
    pos += p.length;
  }
  return bytes;
}

export async function compacta(bytes) {
  const fluxo = new CompressionStream(formato);
  const escritor = fluxo.writable.getWriter();
  escritor.write(bytes).catch(() => {});
  escritor.close().catch(() => {});
  return junta(fluxo.readable.getReader(), Infinity);
}

// Inflates `bytes`, stopping as soon as more than `limite` bytes come out.
export async function descompacta(bytes, limite = limite_descompactado) {
  const fluxo = new DecompressionStream(formato);
  const escritor = fluxo.writable.getWriter();
  const leitura = junta(fluxo.readable.getReader(), limite);
  // Fed a piece at a time, each once the inflater takes more: a piece ends
  // the feeding when the read side has given up.
  const escrita = (async () => {
    for (let i = 0; i < bytes.length; i += pedaco_entrada) {
      await escritor.ready;
      escritor.write(bytes.subarray(i, i + pedaco_entrada)).catch(() => {});
    }
    await escritor.close();
  })().catch(() => {});
  try {
    const saida = await leitura;
    await escrita;
    return saida;
  } catch (erro) {
    escritor.abort().catch(() => {});
    if (erro instanceof ErroLigacao) throw erro;
    throw new ErroLigacao('o link está incompleto ou foi alterado');
  }
}

// The hash (without "#") for `estado`: { tipo: 'aula' | 'digitado', bytes }
// with the position and controls as registro_tela.js describes them.
export async function escreve_ligacao(estado) {
  const dados = para_base64url(await compacta(estado.bytes));
  return `${estado.tipo}=${dados}${escreve_parametros(estado)}`;
}

// What the hash `hash` (without "#") holds, as escreve_ligacao takes it:
// the fields the link leaves out are left out here too.
export async function le_ligacao(hash) {
  const campos = new Map();
  for (const parte of hash.split('&')) {
    const igual = parte.indexOf('=');
    const nome = igual < 0 ? parte : parte.slice(0, igual);
    if (campos.has(nome)) throw new ErroLigacao('o link não está no formato do demonstrador');
    campos.set(nome, igual < 0 ? null : parte.slice(igual + 1));
  }
  const tipo = campos.has('aula') ? 'aula' : 'digitado';
  const dados = campos.get(tipo);
  if (dados === undefined || dados === null || (campos.has('aula') && campos.has('digitado'))) {
    throw new ErroLigacao('o link não está no formato do demonstrador');
  }
  campos.delete(tipo);
  const lido = le_parametros(tipo, campos);
  if (lido.recusa) throw new ErroLigacao(lido.recusa);
  const bytes = await descompacta(de_base64url(dados));
  return { tipo, bytes, ...lido.estado };
}
