// Sessions of the engine.  One instance of the WebAssembly module holds them
// all; each session starts as a fresh page load does: no nodes, `valor_lido`
// 0, the reader sound.
//
// A session is fed: the page hands it bytes and it runs every command they
// complete before the call returns, handing every byte of output to
// `saida(bytes)` and, after each command's output, telling `ao_comando`
// where the command lies (see `registro` below).  Nothing waits inside the
// engine; `executa` only pulls bytes from `fonte(tamanho)`, which resolves to
// a Uint8Array of at most `tamanho` bytes, empty once the input has ended.
//
// A view of a deep tree prints gigabytes from one letter, so `executa` gives
// the engine an output budget per call, fitted to take about
// `fatia_motor_ms`, and lets the browser run between the pieces of such a
// command; `ao_trabalho_longo(true)` is told when a command goes on past one
// piece, `ao_trabalho_longo(false)` when it is done; `segue()` false stops it
// there, as for a session given up.
//
// The layout of the reports and of the command records, and the names of
// the report kinds, come from the engine itself (`disposicao_relatos`).

import cria_motor from 'motor-avl';
import { respira as pausa_padrao } from './respiro.js';

let modulo = null;                 // the instance, once asked for
const abertas = new Map();         // session id -> its handlers
let disposicao = null;

const id_de = (ponteiro) => ponteiro >>> 0;

// A record's fields as the engine lists them, "nome,inicio_baixo,
// inicio_alto,...": each name's word within the record.
function le_campos(texto) {
  const lista = texto.split(',').slice(0, -1);
  return { indices: Object.fromEntries(lista.map((nome, i) => [nome, i])), palavras: lista.length };
}

// Reads records laid out as `campos` (le_campos): `(palavras, k)` gives
// the record at word `k` of the Int32Array `palavras` as an object with a
// number for each field, a word as a signed number, a position (its words
// `x_baixo` and `x_alto`) as one number `x`.
export function leitor_de_registro({ indices }) {
  const partes = [];
  for (const [nome, i] of Object.entries(indices)) {
    if (nome.endsWith('_alto')) continue;
    const posicao = nome.endsWith('_baixo') ? nome.slice(0, -'_baixo'.length) : null;
    if (posicao !== null && !(`${posicao}_alto` in indices)) throw new Error(`${nome} sem a palavra alta`);
    partes.push(posicao === null ? [nome, i, -1] : [posicao, i, indices[`${posicao}_alto`]]);
  }
  return (palavras, k) => {
    const registro = {};
    for (const [nome, b, a] of partes) {
      registro[nome] = a < 0 ? palavras[k + b] : (palavras[k + b] >>> 0) + (palavras[k + a] >>> 0) * 2 ** 32;
    }
    return registro;
  };
}

function le_disposicao(m) {
  const [relato, nodo, eventos, giros, comando, vistas] = m.UTF8ToString(m._disposicao_relatos()).split('|');
  const nomes = (texto) => texto.split(',').slice(0, -1);
  const campos = le_campos(relato);
  const campos_comando = le_campos(comando);
  return {
    campos: campos.indices,
    campos_relato: campos.palavras,
    campos_nodo: Number(nodo),
    eventos: nomes(eventos),
    giros: nomes(giros).map((g) => (g === 'nenhum' ? '' : g)),
    vistas: nomes(vistas).map((v) => (v === 'nenhuma' ? '' : v)),
    campos_comando,
    le_comando: leitor_de_registro(campos_comando),
  };
}

// The one instance, made at the first call.
export function abre_modulo() {
  modulo ??= cria_motor({
    saida: (id, dados, tamanho) => abertas.get(id_de(id))?.saida(dados, tamanho),
    comando: (id, registro) => abertas.get(id_de(id))?.comando(registro),
  }).then((m) => {
    disposicao = le_disposicao(m);
    return m;
  });
  return modulo;
}

// The kinds of report, and the layout, as the engine states them.
export async function le_disposicao_relatos() {
  await abre_modulo();
  return disposicao;
}

const vazio = new Uint8Array(0);

// How long one call of the engine may take, about, and the room its budget
// of output moves in.
export const fatia_motor_ms = 30;
const menor_orcamento = 1 << 16;
const maior_orcamento = 2 ** 31;

// Whether a command record is the session's end: F, f or the end of input.
export const e_fim = (registro) => registro.letra === -1 || registro.letra === 0x46 || registro.letra === 0x66;
const posicao = (m32, baixo, alto) => (m32[baixo] >>> 0) + (m32[alto] >>> 0) * 2 ** 32;

// The tree that pre-order numbers stand for, four per node (the engine's
// walk, `le_percurso`, or a trace's copy of it): the node's name, value,
// factor and children (1 left, 2 right).  Each node is { [chave]: name,
// valor, fb, esq, dir }.  Rebuilt with an explicit stack: the tree may be
// deeper than JavaScript's own recursion allows.
export function arvore_do_percurso(numeros, chave) {
  if (numeros.length === 0) return null;
  let i = 0;
  const pilha = [];  // the nodes whose children are still to come, each with them
  const le_um = () => {
    const no = { [chave]: numeros[i] >>> 0, valor: numeros[i + 1], fb: numeros[i + 2], esq: null, dir: null };
    pilha.push(no, numeros[i + 3]);
    i += 4;
    return no;
  };
  const raiz = le_um();
  while (pilha.length > 0) {
    const filhos = pilha[pilha.length - 1];
    const topo = pilha[pilha.length - 2];
    if (filhos & 1 && topo.esq === null) topo.esq = le_um();
    else if (filhos & 2 && topo.dir === null) topo.dir = le_um();
    else pilha.length -= 2;
  }
  return raiz;
}

// Past this many nodes, a view's visits are not reported: the page draws no
// larger tree (desenho.js), and a deep tree's view would make millions.
export const maximo_visitas_padrao = 1000;

// Opens a session.  With `ouvir`, every step of the tree's operations is
// reported, to be taken with `tira_relatos`, a view's visits only while the
// tree has at most `maximo_visitas` nodes.  Without `todos_comandos`,
// `ao_comando` hears only of the command that ends the session, and the
// output comes in large pieces: a lesson run whole needs no more.
export async function abre_sessao({
  fonte, saida, ouvir = false, ao_comando = null, todos_comandos = true, ao_trabalho_longo = null,
  segue = () => true, pausa = pausa_padrao, maximo_visitas = maximo_visitas_padrao,
}) {
  const m = await abre_modulo();
  const d = disposicao;
  const id = id_de(m._cria_sessao(ouvir ? 1 : 0, todos_comandos ? 1 : 0));
  if (id === 0) throw new Error('sem memória para mais uma sessão');
  m._limita_visitas(id, Number.isFinite(maximo_visitas) ? maximo_visitas : -1);
  let comandos = 0;
  let encerrada = false;
  let liberada = false;
  abertas.set(id, {
    saida: (dados, tamanho) => saida(m.HEAPU8.subarray(dados, dados + tamanho)),
    comando: (registro) => {
      comandos++;
      const r = d.le_comando(m.HEAP32, registro >>> 2);
      if (e_fim(r)) encerrada = true;
      ao_comando?.(r);
    },
  });

  // Hands `bytes` to the engine, which runs every command they complete,
  // or with an `orcamento` of output, stops once it has printed that much;
  // false once the session has ended.
  const alimenta = (bytes, orcamento = 0) => {
    if (liberada || encerrada) return false;
    const ponteiro = m._reserva_entrada(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, ponteiro);
    m._limita_saida(id, orcamento);
    return m._alimenta(id, ponteiro, bytes.length) !== 0;
  };
  // Feeds `bytes`, then carries on what they started, piece by piece, with
  // a pause between; the budget follows how fast the last piece went.
  let orcamento = 1 << 20;
  const alimenta_aos_poucos = async (bytes) => {
    let inicio = performance.now();
    let vivo = alimenta(bytes, orcamento);
    let longo = false;
    while (vivo && !liberada && m._resta(id) !== 0) {
      const ms = Math.max(0.5, performance.now() - inicio);
      orcamento = Math.min(maior_orcamento, Math.max(menor_orcamento, Math.round((orcamento * fatia_motor_ms) / ms)));
      if (!longo) {
        longo = true;
        ao_trabalho_longo?.(true);
      }
      await pausa();
      if (liberada || !segue()) break;
      inicio = performance.now();
      vivo = alimenta(vazio, orcamento);
    }
    if (longo) ao_trabalho_longo?.(false);
    return vivo && !liberada && segue();
  };
  const encerra = () => {
    if (!liberada && !encerrada) m._encerra(id);
    encerrada = true;
  };

  const le_percurso = (maximo = Infinity) => {
    if (liberada) return null;
    const limite = Number.isFinite(maximo) ? maximo : 0xffffffff;
    const quantos = m._percorre(id, limite) >>> 0;
    if (quantos > limite) return { grande: true, nos: quantos, altura: m._altura(id) >>> 0 };
    if (quantos === 0) return null;
    const base = m._percurso_dados(id) >> 2;
    const campos = d.campos_nodo;
    if (campos === 4) return m.HEAP32.slice(base, base + 4 * quantos);
    const numeros = new Int32Array(4 * quantos);
    for (let i = 0; i < quantos; i++) numeros.set(m.HEAP32.subarray(base + i * campos, base + i * campos + 4), 4 * i);
    return numeros;
  };

  return {
    alimenta,
    // Whether the last `alimenta` stopped with its budget spent: another
    // call, with no bytes, goes on.
    resta_trabalho: () => !liberada && m._resta(id) !== 0,
    encerra,
    // Prints the banner and the first prompt, then pulls from `fonte` until
    // the input ends or the session does; resolves then.
    executa: async () => {
      if (!(await alimenta_aos_poucos(vazio))) return;
      for (;;) {
        const bytes = await fonte(1 << 16);
        if (liberada) return;
        if (bytes.length === 0) {
          encerra();
          return;
        }
        if (!(await alimenta_aos_poucos(bytes))) return;
      }
    },
    // How many commands have ended, the opening (banner and first prompt)
    // counted as the first.
    get comandos() {
      return comandos;
    },
    get encerrada() {
      return encerrada;
    },
    // Gives the session's memory back; it can no longer be used.
    libera: () => {
      if (liberada) return;
      liberada = true;
      abertas.delete(id);
      m._libera_sessao(id);
    },
    // Forgets the reports made since the last call, unread.
    descarta_relatos: () => {
      if (!liberada) m._descarta_relatos(id);
    },
    // The reports made since the last call, decoded, then forgotten.
    // `inicio` and `posicao` are where the report's message begins and ends
    // in the output (a visit's: its value's digits), `texto`
    // the message itself ('' for a step that prints none); without
    // `textos`, as for a session replayed unseen, `texto` is left out.
    tira_relatos: ({ textos: com_textos = true } = {}) => {
      if (liberada) return [];
      const quantos = m._relatos_quantos(id);
      const base = m._relatos_dados(id) >> 2;
      const textos = m._relatos_textos(id);
      const w = m.HEAP32;
      const u8 = m.HEAPU8;
      const c = d.campos;
      const lista = [];
      for (let i = 0; i < quantos; i++) {
        const k = base + i * d.campos_relato;
        const texto_inicio = textos + w[k + c.texto_inicio];
        lista.push({
          tipo: d.eventos[w[k + c.tipo]],
          valor: w[k + c.valor],
          no: w[k + c.no] >>> 0,
          outro: w[k + c.outro] >>> 0,
          fb_antes: w[k + c.fb_antes],
          fb_depois: w[k + c.fb_depois],
          giro: d.giros[w[k + c.giro]],
          alvo: w[k + c.alvo],
          lado: w[k + c.lado],
          vista: d.vistas[w[k + c.parte]],
          inicio: posicao(w, k + c.inicio_baixo, k + c.inicio_alto),
          posicao: posicao(w, k + c.fim_baixo, k + c.fim_alto),
          texto: com_textos
            ? String.fromCharCode.apply(null, u8.subarray(texto_inicio, texto_inicio + w[k + c.texto_tamanho]))
            : undefined,
        });
      }
      m._descarta_relatos(id);
      return lista;
    },
    // The tree as it stands, as numbers: four per node in pre-order, the
    // node's address, value, factor and children (1 left, 2 right); null
    // when empty, or { grande: true, nos, altura } past `maximo` nodes.
    le_percurso,
    // The tree as it stands: { no, valor, fb, esq, dir } in pre-order
    // nesting, or null when empty.  A tree of more than `maximo` nodes is
    // not walked: { grande: true, nos, altura } stands for it.
    le_arvore: (maximo = Infinity) => {
      const numeros = le_percurso(maximo);
      return numeros instanceof Int32Array ? arvore_do_percurso(numeros, 'no') : numeros;
    },
  };
}
