// The trace of a session: what the engine said of each command, kept in
// order, so that any moment of the session can be shown again without
// running anything.  One entry per position: the opening (banner and first
// prompt) is position 0, and each command after it one more.  An entry
// holds the command's input span and output span, its step reports (each
// with the span of its message), and the engine's walk of the tree after
// it, with the page's lasting names for the nodes (modelo.js).
//
// The output itself is kept too, with the lines the learner typed and
// where they came, so that the console can be brought to any position.
//
// A long lesson may hold more trees than is worth keeping: past
// `orcamento` numbers held, the entries keep their spans only, and
// `quadros(k)` answers null for them (the page then asks the engine again).
//
// Nothing here touches the page: it is tested in Node.

import { abre_sessao, arvore_do_percurso, e_fim } from './motor.js';
import { cria_nomes, nomeia_relatos, quadros_do_comando } from './modelo.js';
import { cria_respiro } from './respiro.js';

// About 32 MiB of trees and reports in one trace.
export const orcamento_padrao = 8 * 1024 * 1024;
// The output kept for bringing the console back; the console itself shows
// no more than 16 MiB.
export const maior_saida_padrao = 32 * 1024 * 1024;
const fim_da_entrada = -1;
const tamanho_bloco = 64 * 1024;

// A named tree as pre-order numbers: id, value, factor, children (1 left,
// 2 right), four per node.  A tree too large to walk stays as it is.
export function compacta(arvore) {
  if (arvore === null || arvore.grande) return arvore;
  const numeros = [];
  const pilha = [arvore];
  while (pilha.length > 0) {
    const no = pilha.pop();
    numeros.push(no.id, no.valor, no.fb, (no.esq ? 1 : 0) | (no.dir ? 2 : 0));
    if (no.dir) pilha.push(no.dir);
    if (no.esq) pilha.push(no.esq);
  }
  return Int32Array.from(numeros);
}

// And back: the layout is the engine's walk's, read by motor.js.
export const descompacta = (guardada) => (guardada instanceof Int32Array ? arvore_do_percurso(guardada, 'id') : guardada);

// How many positions a window brought back holds, the pieces the input is
// fed in, and the output one call of the engine may print: a view of a deep
// tree prints gigabytes from one letter, and the breath between two calls
// must come well within a task.
const largura_janela = 64;
const pedaco_janela = 16 * 1024;
const orcamento_janela = 4 * 1024 * 1024;

// Brings back the reports and trees of the positions around `k` that
// `traco` does not hold, by running `bytes` (the input the trace was made
// from, or more of it than the last time) unseen, up to the window's end.
// Windows are brought back one at a time.  While the trace goes on (a typed
// session following its end), the replay is kept, and the next window
// further on goes on from where it stopped: following a long line past the
// budget then costs the line once, not once per window.
export function refaz_janela(traco, bytes, k, maximo_arvore = Infinity) {
  return traco.em_fila(() => refaz_agora(traco, bytes, k, maximo_arvore));
}

async function refaz_agora(traco, bytes, k, maximo_arvore) {
  // A window brought back meanwhile may hold it already.
  if (k >= traco.tamanho || traco.quadros(k)) return;
  const inicio = Math.max(0, k - 1);
  const fim = Math.min(traco.tamanho - 1, inicio + largura_janela);
  // Only a trace that is over has its end fed whole: its last command may
  // end with the input.
  const tudo = fim === traco.tamanho - 1 && traco.acabou;
  const ate = tudo ? bytes.length : Math.min(bytes.length, traco.entrada(fim).entrada[1] + 1);
  let r = traco.toma_reprise();
  // Gone on from only when it has not passed the window, or kept every
  // position it passed since the window's start.
  const serve = (x) => x.lidos <= ate &&
    (x.posicao <= inicio || (x.desde <= inicio && x.desde + x.guardadas.length === x.posicao));
  if (r && !serve(r)) {
    r.sessao.libera();
    r = null;
  }
  r ??= await abre_reprise(maximo_arvore);
  try {
    // What it brought of the last window that this one holds too is kept.
    if (r.posicao <= inicio) {
      r.desde = inicio;
      r.guardadas = [];
    } else {
      r.guardadas = r.guardadas.slice(inicio - r.desde);
      r.desde = inicio;
    }
    // Fed whole, the input may run on past the window: those go.  Fed up
    // to the window's end, the byte that ends its last value may end one
    // more command, which is kept.
    r.ultima_guardada = tudo ? fim : Infinity;
    const respiro = cria_respiro();
    while (r.lidos < ate) {
      const ate_aqui = Math.min(ate, r.lidos + pedaco_janela);
      r.sessao.alimenta(bytes.subarray(r.lidos, ate_aqui), orcamento_janela);
      r.lidos = ate_aqui;
      while (r.sessao.resta_trabalho()) {
        await respiro();
        r.sessao.alimenta(vazio, orcamento_janela);
      }
      await respiro();
    }
    if (tudo) r.sessao.encerra();
    traco.poe_janela(r.desde, r.guardadas);
  } catch (erro) {
    // A replay that failed is not gone on from.
    r.sessao.libera();
    r = null;
    throw erro;
  } finally {
    if (r) traco.deixa_reprise(r);
  }
}

const vazio = new Uint8Array(0);

// A fresh unseen session for bringing windows back, at its opening:
// `posicao` positions run, `lidos` bytes of input fed, and what it keeps
// of positions `desde` on, named by `nomes` (within what it keeps, names
// agree).
async function abre_reprise(maximo_arvore) {
  const r = {
    sessao: null, posicao: 0, lidos: 0, desde: 0, guardadas: [], ultima_guardada: Infinity, nomes: cria_nomes(),
  };
  r.sessao = await abre_sessao({
    ouvir: true,
    fonte: async () => vazio,
    saida: () => {},
    ao_comando: (registro) => {
      if (registro.letra === fim_da_entrada) return;
      const aqui = r.posicao++;
      if (aqui < r.desde || aqui > r.ultima_guardada) {
        r.sessao.descarta_relatos();
        return;
      }
      const relatos = r.sessao.tira_relatos();
      nomeia_relatos(relatos, r.nomes);
      r.guardadas.push({ relatos, arvore: nomeia_percurso(r.sessao.le_percurso(maximo_arvore), r.nomes) });
    },
  });
  r.sessao.alimenta(vazio);
  return r;
}

// The engine's walk (motor.js `le_percurso`), already in the compact
// layout, with each address replaced by the page's name for the node.
function nomeia_percurso(numeros, nomes) {
  if (!(numeros instanceof Int32Array)) return numeros;
  for (let i = 0; i < numeros.length; i += 4) numeros[i] = nomes.nome(numeros[i] >>> 0);
  return numeros;
}

// The spans of every position, five numbers each (the letter, where its
// input starts and ends, where its output starts and ends), in one array
// that grows: a session of millions of commands then holds no object per
// command, which the browser would stop the page to sweep.
const campos_posicao = 5;
function cria_posicoes() {
  let numeros = new Float64Array(campos_posicao * 1024);
  let tamanho = 0;
  return {
    get tamanho() {
      return tamanho;
    },
    // A command's record (motor.js).
    poe(registro) {
      if ((tamanho + 1) * campos_posicao > numeros.length) {
        const maior = new Float64Array(numeros.length * 2);
        maior.set(numeros);
        numeros = maior;
      }
      const i = tamanho * campos_posicao;
      numeros[i] = registro.letra;
      numeros[i + 1] = registro.inicio_entrada;
      numeros[i + 2] = registro.fim_entrada;
      numeros[i + 3] = registro.inicio_saida;
      numeros[i + 4] = registro.fim_saida;
      tamanho++;
    },
    // The last position's output goes on to `ate` (the end of the input's).
    estende_saida(ate) {
      if (tamanho > 0) numeros[(tamanho - 1) * campos_posicao + 4] = ate;
    },
    fim_saida: (k) => numeros[k * campos_posicao + 4],
    // Position k as { letra, entrada, saida }, or undefined.
    le(k) {
      if (!(k >= 0 && k < tamanho)) return undefined;
      const i = k * campos_posicao;
      return { letra: numeros[i], entrada: [numeros[i + 1], numeros[i + 2]], saida: [numeros[i + 3], numeros[i + 4]] };
    },
  };
}

// `le_percurso(maximo)` and `tira_relatos()` are the session's (motor.js).
export function cria_traco({ orcamento = orcamento_padrao, maior_saida = maior_saida_padrao } = {}) {
  const posicoes = cria_posicoes();
  const guardadas = new Map(); // position -> { relatos, arvore }: what is held of it
  const nomes = cria_nomes();
  let guardados = 0;
  let acabou = false;
  let fim_saida = 0;        // bytes of output so far
  // The output kept, in blocks that only grow at their end: [{ de, buf, n }],
  // the block's first `n` bytes being output bytes `de` on.  A write is
  // copied into the last block, so that a command's few bytes cost no
  // allocation of their own.
  let partes = [];
  let descartado = 0;       // output bytes no longer kept, from the start
  const ecos = [];          // { pos, texto }: a typed line, after `pos` output bytes
  const ouvintes = [];
  let memo = { k: -1, quadros: null };
  let janela = new Map(); // position -> { relatos, arvore } brought back
  let fila_janelas = Promise.resolve(); // the windows being brought back, in turn
  let reprise = null;     // the replay kept for the next window (refaz_janela)
  // While a session is replayed unseen (a link, a detour's lesson), its
  // commands keep their spans and name their nodes, but neither the tree
  // walk nor the reports' texts are taken: nothing shows them, and a window
  // brings them back if one is ever shown.
  let leve = false;

  // The tree as it stands in `sessao`, named, counted against the budget.
  const guarda_arvore = (sessao, maximo_arvore) => {
    const arvore = nomeia_percurso(sessao.le_percurso(maximo_arvore), nomes);
    guardados += arvore instanceof Int32Array ? arvore.length : 4;
    return arvore;
  };

  const avisa = () => {
    for (const ouvinte of ouvintes) ouvinte();
  };

  return {
    // The engine's output, as it comes (copied).  The blocks start at
    // multiples of their size and the start kept is the last `maior_saida`
    // bytes exactly, so that what is kept never depends on how the output
    // came in pieces.
    escreve(bytes) {
      if (bytes.length === 0) return;
      for (let i = 0; i < bytes.length;) {
        let ultima = partes[partes.length - 1];
        if (!ultima || ultima.n === ultima.buf.length) {
          ultima = { de: fim_saida, buf: new Uint8Array(tamanho_bloco), n: 0 };
          partes.push(ultima);
        }
        const n = Math.min(bytes.length - i, ultima.buf.length - ultima.n);
        ultima.buf.set(bytes.subarray(i, i + n), ultima.n);
        ultima.n += n;
        fim_saida += n;
        i += n;
      }
      descartado = Math.max(0, fim_saida - maior_saida);
      while (partes.length > 1 && partes[0].de + partes[0].n <= descartado) partes.shift();
      avisa();
    },
    // A line the learner typed, echoed after the output so far.
    eco(texto) {
      ecos.push({ pos: fim_saida, texto });
    },
    // One command's record (motor.js), with its reports and the tree after
    // it, from the session `sessao`.
    anota(registro, sessao, maximo_arvore) {
      const relatos = sessao.tira_relatos({ textos: !leve });
      if (registro.letra === fim_da_entrada) {
        // The end of the input: its output, if any, is the last position's.
        posicoes.estende_saida(registro.fim_saida);
        acabou = true;
        avisa();
        return;
      }
      nomeia_relatos(relatos, nomes);
      if (!leve && guardados < orcamento) {
        guardadas.set(posicoes.tamanho, { relatos, arvore: guarda_arvore(sessao, maximo_arvore) });
        guardados += 8 + relatos.length * 12;
      }
      posicoes.poe(registro);
      if (e_fim(registro)) acabou = true;
      avisa();
    },
    // Traces the commands from now on lightly (`sim`), or whole again.
    // Back to whole, the last position gets the tree as it stands in
    // `sessao` (its reports stay unknown), so that the next command has the
    // tree it starts from.
    define_leve(sim, sessao = null, maximo_arvore = Infinity) {
      const era = leve;
      leve = sim;
      if (sim || !era) return;
      const ultima = posicoes.tamanho - 1;
      if (ultima < 0 || guardadas.has(ultima) || guardados >= orcamento || sessao === null) return;
      guardadas.set(ultima, { relatos: undefined, arvore: guarda_arvore(sessao, maximo_arvore) });
      memo = { k: -1, quadros: null };
    },
    // A session run whole with its commands unheard (a script run by
    // Executar): one position stands for all of it, with the output so far
    // and the tree as it stands in `sessao` (none without a session: one
    // that failed).
    poe_inteira(sessao, maximo_arvore) {
      if (posicoes.tamanho > 0) return;
      posicoes.poe({ letra: fim_da_entrada, inicio_entrada: 0, fim_entrada: 0, inicio_saida: 0, fim_saida });
      guardadas.set(0, { relatos: undefined, arvore: sessao ? guarda_arvore(sessao, maximo_arvore) : null });
      memo = { k: -1, quadros: null };
    },
    // The session is over (or given up): nothing more comes, and no
    // replay is kept for it any more.
    encerra() {
      acabou = true;
      reprise?.sessao.libera();
      reprise = null;
      avisa();
    },
    ouve: (ouvinte) => ouvintes.push(ouvinte),
    get acabou() {
      return acabou;
    },
    // Positions held: the opening and each command since.
    get tamanho() {
      return posicoes.tamanho;
    },
    get fim_saida() {
      return fim_saida;
    },
    // The first output byte still kept.
    get inicio_saida() {
      return descartado;
    },
    // Position k: { letra, entrada: [from, to], saida: [from, to], and
    // when held, relatos and arvore }, or undefined past the end.
    entrada(k) {
      const e = posicoes.le(k);
      const g = guardadas.get(k);
      if (e && g) Object.assign(e, g);
      return e;
    },
    // Whether position k's trees and reports are held.
    guardada: (k) => guardadas.get(k)?.relatos !== undefined,
    // Runs `tarefa` (which brings a window back) once those asked for
    // before it are done.
    em_fila(tarefa) {
      const feita = fila_janelas.then(tarefa);
      fila_janelas = feita.catch(() => {});
      return feita;
    },
    // The replay kept for the next window, taken (or null); and given back
    // once used, to be kept while the trace goes on.
    toma_reprise() {
      const r = reprise;
      reprise = null;
      return r;
    },
    deixa_reprise(r) {
      if (acabou) r.sessao.libera();
      else reprise = r;
    },
    // The reports and trees of positions `inicio` on, brought back
    // (refaz_janela); they replace the last ones brought.
    poe_janela(inicio, lista) {
      janela = new Map(lista.map((d, i) => [inicio + i, d]));
      memo = { k: -1, quadros: null };
    },
    // The tree after position k, named; null when empty.
    arvore: (k) => (k < 0 ? null : descompacta(guardadas.get(k)?.arvore)),
    // The frames from position k-1 to k (modelo.js), the way there
    // included (`caminho`), each with `ate`: how
    // much output it stands for.  The last is the command's end, with all
    // its output, up to the next prompt.  Null when not held.  Both
    // positions come from the trace or both from the window, so that the
    // names agree.
    quadros(k) {
      if (memo.k === k && memo.n === posicoes.tamanho) return memo.quadros;
      if (k < 0 || k >= posicoes.tamanho) return null;
      let antes;
      let agora;
      const aqui = guardadas.get(k);
      if (aqui?.relatos !== undefined && (k === 0 || guardadas.get(k - 1)?.arvore !== undefined)) {
        agora = aqui;
        antes = guardadas.get(k - 1);
      } else if (janela.has(k) && (k === 0 || janela.has(k - 1))) {
        agora = janela.get(k);
        antes = janela.get(k - 1);
      } else {
        return null;
      }
      const quadros = k === 0
        ? [{ arvore: null, destaque: null, fb: new Map(), relato: null, final: true, comando: {} }]
        : quadros_do_comando(descompacta(antes.arvore), agora.relatos, descompacta(agora.arvore), { caminho: true });
      const fim = posicoes.fim_saida(k);
      for (const q of quadros) q.ate = q.relato ? q.relato.posicao : fim;
      memo = { k, n: posicoes.tamanho, quadros };
      return quadros;
    },
    // The output from byte `de` to `ate`, with the typed lines that came in
    // between, from the `desde_eco`-th on: { pedacos: [{ bytes } | { eco }]
    // in order, ecos: how many typed lines are then shown }.  The lines typed
    // at `ate` itself come only with `eco_fim`.  Output no longer kept
    // starts later.
    trecho(de, ate, desde_eco, eco_fim = false) {
      const pedacos = [];
      let pos = Math.max(de, descartado);
      // The parts are in the order of the output: the first that holds
      // `pos` is found by halving, and the copy goes on from there, so that
      // a stretch with many typed lines costs no more than its own bytes.
      const primeira_parte = (desde) => {
        let baixo = 0;
        let alto = partes.length;
        while (baixo < alto) {
          const meio = (baixo + alto) >> 1;
          if (partes[meio].de + partes[meio].n <= desde) baixo = meio + 1;
          else alto = meio;
        }
        return baixo;
      };
      let parte = primeira_parte(pos);
      const poe_bytes = (ate_aqui) => {
        if (ate_aqui <= pos) return;
        // A stretch within one block is shown as it lies there: a block's
        // bytes never change once written.
        const p0 = partes[parte];
        if (p0 && p0.de <= pos && ate_aqui <= p0.de + p0.n) {
          pedacos.push({ bytes: p0.buf.subarray(pos - p0.de, ate_aqui - p0.de) });
          if (ate_aqui === p0.de + p0.n) parte++;
          pos = ate_aqui;
          return;
        }
        const junto = new Uint8Array(ate_aqui - pos);
        for (; parte < partes.length && partes[parte].de < ate_aqui; parte++) {
          const p = partes[parte];
          const fim = p.de + p.n;
          const desde = Math.max(pos, p.de);
          junto.set(p.buf.subarray(desde - p.de, Math.min(fim, ate_aqui) - p.de), desde - pos);
          // A part that goes on past this stretch is taken up again by the
          // next one.
          if (fim > ate_aqui) break;
        }
        pedacos.push({ bytes: junto });
        pos = ate_aqui;
      };
      let i = desde_eco;
      for (; i < ecos.length && (ecos[i].pos < ate || (eco_fim && ecos[i].pos === ate)); i++) {
        poe_bytes(ecos[i].pos);
        pedacos.push({ eco: ecos[i].texto });
      }
      poe_bytes(ate);
      return { pedacos, ecos: i };
    },
    // How many typed lines came before output byte `pos`.
    ecos_antes(pos) {
      let baixo = 0;
      let alto = ecos.length;
      while (baixo < alto) {
        const meio = (baixo + alto) >> 1;
        if (ecos[meio].pos < pos) baixo = meio + 1;
        else alto = meio;
      }
      return baixo;
    },
  };
}
