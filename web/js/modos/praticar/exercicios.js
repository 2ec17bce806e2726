// The exercises of "Praticar", made to order.  Every kind promises a case
// (a given rotation, a stale factor that misleads, a removal of a node with
// two children, ...).  The generator does not know the AVL rules: it draws a
// candidate lesson from a seed, runs it in a throwaway session of the real
// engine, and keeps the first candidate whose reports show the promised case.
// Measuring heights (modelo.js) is the one thing done here on the engine's
// tree, to tell a stale factor and the height of the subtrees in a rotation.
//
// The same kind and seed always give the same exercise: every draw comes
// from the seed's own generator, and the engine is deterministic.

import { abre_sessao } from '../../motor/motor.js';
import { cria_nomes, mede, nomeia, nomeia_relatos, nos_em_pre_ordem } from '../../motor/modelo.js';
import { gerador } from '../aulas/gerar.js';
import { percursos } from './percursos.js';

// [kind, name shown, what the kind promises].
export const tipos = [
  ['sem-rotacao', 'Inserção sem rotação', 'uma inserção sem rotação, com pelo menos dois “Atualizando fb...”'],
  ['direita', 'Rotação à direita', 'uma inserção que faz a rotação à direita'],
  ['esquerda', 'Rotação à esquerda', 'uma inserção que faz a rotação à esquerda'],
  ['esquerda-direita', 'Rotação dupla esquerda-direita', 'uma inserção que faz a rotação dupla esquerda-direita'],
  ['direita-esquerda', 'Rotação dupla direita-esquerda', 'uma inserção que faz a rotação dupla direita-esquerda'],
  ['desatualizado', 'fb desatualizado', 'uma inserção, depois de remoções, que um fb desatualizado engana'],
  ['remocao', 'Remoção', 'uma remoção: de uma folha, de um nó com um filho ou de um com dois'],
  ['construir', 'Construir a árvore', 'de 4 a 8 inserções numa árvore vazia, com pelo menos uma rotação'],
  ['descida', 'Descida', 'uma inserção sem rotação cujo caminho desce por pelo menos três nós'],
  ['percursos', 'Percursos', 'a pré-ordem, a in-order ou a pós-ordem de uma árvore, como o comando m as escreve'],
  ['misturado', 'Misturado', 'qualquer um dos outros tipos, sorteado'],
];
export const nomes_tipos = new Map(tipos.map(([t, nome]) => [t, nome]));
export const tipos_concretos = tipos.map(([t]) => t).filter((t) => t !== 'misturado');
// Misturado hides which case an operation makes; the way down and a
// listing's question have no case to hide, so Descida and Percursos stay
// out, and the links of Misturado keep their exercises.
const tipos_do_misturado = tipos_concretos.filter((t) => t !== 'descida' && t !== 'percursos');

export const eh_tipo = (tipo) => nomes_tipos.has(tipo);

const menor_valor = 1;
const maior_valor = 99;
// A candidate that never shows the case after this many tries is a bug of
// the generator, not a rare seed: every kind finds its case in tens.
const maximo_tentativas = 20000;

const codifica = new TextEncoder();
const latin1 = new TextDecoder('latin1');

// The throwaway session: one engine instance, reused by every search, each
// candidate starting with `l` on an emptied tree.  Searches are queued, one
// at a time, since they share it.
let bancada = null;
let fila = Promise.resolve();

async function abre_bancada() {
  // Only how many bytes the engine has written is needed (reports stand at
  // byte offsets): the text itself is never kept, so that the thousandth
  // exercise costs what the first did.
  let escritos = 0;
  let guardados = null; // the bytes written, while asked to keep them
  let leitura = null; // { tamanho, entrega } while the engine waits for input
  let ao_ler = null;
  const motor = await abre_sessao({
    ouvir: true,
    fonte: (tamanho) => new Promise((entrega) => {
      leitura = { tamanho, entrega };
      ao_ler?.();
    }),
    saida: (bytes) => {
      escritos += bytes.length;
      guardados?.push(bytes.slice());
    },
  });
  const espera_leitura = () => (leitura ? Promise.resolve() : new Promise((pronto) => {
    ao_ler = () => {
      ao_ler = null;
      pronto();
    };
  }));
  motor.executa();
  await espera_leitura();
  return {
    motor,
    escritos: () => escritos,
    // Keeps what the engine writes from now on, until `texto_guardado`
    // gives it back: a listing's questions read what `m` printed.
    guarda: () => {
      guardados = [];
    },
    // What the engine wrote since `guarda`, one character per byte, so that
    // an offset in it is a byte's offset in the output.
    texto_guardado: () => {
      const texto = (guardados ?? []).map((b) => latin1.decode(b)).join('');
      guardados = null;
      return texto;
    },
    // Hands `texto` to the engine; resolves once it has read all of it and
    // waits for more, that is, once every command in it is done.
    async roda(texto) {
      let bytes = codifica.encode(texto);
      while (bytes.length > 0) {
        await espera_leitura();
        const { tamanho, entrega } = leitura;
        leitura = null;
        const n = Math.min(tamanho, bytes.length);
        entrega(bytes.subarray(0, n));
        bytes = bytes.subarray(n);
      }
      await espera_leitura();
    },
  };
}

function na_fila(trabalho) {
  const vez = fila.then(async () => {
    if (!bancada) bancada = abre_bancada();
    return trabalho(await bancada);
  });
  fila = vez.catch(() => {});
  return vez;
}

// --- drawing candidates ---------------------------------------------------------

const sorteia = (proximo, de, ate) => de + (proximo() % (ate - de + 1));

function valores_distintos(proximo, n, evita = new Set()) {
  const vistos = new Set(evita);
  const valores = [];
  while (valores.length < n) {
    const v = sorteia(proximo, menor_valor, maior_valor);
    if (vistos.has(v)) continue;
    vistos.add(v);
    valores.push(v);
  }
  return valores;
}


const acha_endereco = (arvore, endereco) => nos_em_pre_ordem(arvore).find((no) => no.no === endereco) ?? null;
const filhos = (no) => (no.esq ? 1 : 0) + (no.dir ? 1 : 0);

// How a factor after an update ends the climb: at 0 it stops, at ±1 it
// goes on, at ±2 the node turns.  Used only to tell whether a stale factor
// changed what the engine did, against what the real one would have made.
export const desfecho = (fb) => (fb === 0 ? 'para' : Math.abs(fb) === 1 ? 'continua' : 'gira');

// Runs a candidate: `l`, the lesson's commands, then the operation.  Returns
// the tree before the operation and its reports, with the raw walk (engine
// addresses) and the heights measured on it.
async function tenta(b, linhas, operacao) {
  await b.roda(`l\n${linhas.map((l) => `${l}\n`).join('')}`);
  b.motor.tira_relatos();
  const antes = b.motor.le_arvore();
  mede(antes);
  await b.roda(`${operacao}\n`);
  const relatos = b.motor.tira_relatos();
  return { antes, relatos };
}

const tamanho_de = (arvore) => nos_em_pre_ordem(arvore).length;

// What the reports show, for a kind's test: the examined nodes, the
// rotation, and for a stale factor the first examined node it misled.
function analisa(antes, relatos) {
  const examinados = relatos.filter((r) => r.tipo === 'examinado');
  const rotacao = relatos.find((r) => r.tipo === 'rotacao') ?? null;
  let enganado = null;
  for (const r of examinados) {
    const no = acha_endereco(antes, r.no);
    if (!no || no.fb === no.real) continue;
    const lado = Math.sign(r.fb_depois - r.fb_antes);
    if (desfecho(r.fb_antes + lado) !== desfecho(no.real + lado)) {
      enganado = r;
      break;
    }
  }
  const x = rotacao ? acha_endereco(antes, rotacao.no) : null;
  // The subtrees T1..T4 of a rotation at X are h high, X itself h + 2
  // before the insertion.
  const h = x ? x.altura - 2 : null;
  return { examinados, rotacao, enganado, h };
}

// Each kind: draws a candidate from `proximo` and says whether the engine's
// reports show the case.  `exige_h1` asks a rotation whose subtrees are not
// empty.
const geradores = {
  insercao(giro, proximo, exige_h1) {
    return async (b) => {
      const n = sorteia(proximo, 3, 12);
      const valores = valores_distintos(proximo, n);
      const [novo] = valores_distintos(proximo, 1, new Set(valores));
      const linhas = valores.map((v) => `i ${v}`);
      const operacao = `i ${novo}`;
      const { antes, relatos } = await tenta(b, linhas, operacao);
      const a = analisa(antes, relatos);
      const ok = giro === null
        ? a.rotacao === null && a.examinados.length >= 2
        : a.rotacao?.giro === giro && (!exige_h1 || a.h >= 1);
      return ok ? { linhas, operacao } : null;
    };
  },
  desatualizado(proximo) {
    return async (b) => {
      const n = sorteia(proximo, 5, 13);
      const valores = valores_distintos(proximo, n);
      const linhas = valores.map((v) => `i ${v}`);
      const retirados = sorteia(proximo, 1, 3);
      // A value drawn twice is removed once: the second removal would
      // only print "Dado nao esta na arvore!" and teach nothing.
      const fora = new Set();
      for (let k = 0; k < retirados; k++) {
        const v = valores[sorteia(proximo, 0, valores.length - 1)];
        if (fora.has(v)) continue;
        fora.add(v);
        linhas.push(`d ${v}`);
      }
      const [novo] = valores_distintos(proximo, 1, new Set(valores));
      const operacao = `i ${novo}`;
      const { antes, relatos } = await tenta(b, linhas, operacao);
      const tamanho = tamanho_de(antes);
      if (tamanho < 3 || tamanho > 14) return null;
      return analisa(antes, relatos).enganado ? { linhas, operacao } : null;
    };
  },
  // `caso`: 0 a leaf, 1 a node with one child, 2 one with two.
  remocao(proximo, caso) {
    return async (b) => {
      const n = sorteia(proximo, 4, 12);
      const valores = valores_distintos(proximo, n);
      const linhas = valores.map((v) => `i ${v}`);
      await b.roda(`l\n${linhas.map((l) => `${l}\n`).join('')}`);
      b.motor.tira_relatos();
      const nos = nos_em_pre_ordem(b.motor.le_arvore()).filter((no) => filhos(no) === caso);
      if (nos.length === 0) return null;
      const alvo = nos[sorteia(proximo, 0, nos.length - 1)].valor;
      const operacao = `d ${alvo}`;
      const { relatos } = await tenta(b, linhas, operacao);
      const recebe = relatos.some((r) => r.tipo === 'recebe_valor');
      const ok = relatos.some((r) => r.tipo === 'removido') && recebe === (caso === 2) &&
        !relatos.some((r) => r.tipo === 'rotacao');
      return ok ? { linhas, operacao } : null;
    };
  },
  // An insertion whose way down compares at least three nodes, and no
  // rotation after: the questions are about the way down.
  descida(proximo) {
    return async (b) => {
      const valores = valores_distintos(proximo, sorteia(proximo, 5, 14));
      const [novo] = valores_distintos(proximo, 1, new Set(valores));
      const linhas = valores.map((v) => `i ${v}`);
      const operacao = `i ${novo}`;
      const { relatos } = await tenta(b, linhas, operacao);
      const comparados = relatos.filter((r) => r.tipo === 'comparado' && r.lado !== 0).length;
      const ok = comparados >= 3 && !relatos.some((r) => r.tipo === 'rotacao');
      return ok ? { linhas, operacao } : null;
    };
  },
  // A tree of 4 to 9 nodes, its listings asked: one whole, one from the
  // middle.  From 3 nodes on the three listings differ (the pre-order
  // starts at the root and the post-order at a leaf; the in-order ends at
  // the largest value, the post-order at the root), so any tree will do.
  percursos(semente, proximo) {
    return async () => {
      const valores = valores_distintos(proximo, sorteia(proximo, 4, 9));
      const inteira = percursos[semente % 3][0];
      const seguinte = percursos[(semente + 1) % 3][0];
      // How many values of the second listing are written before its next
      // is asked: at least one, and one at least still to come.
      const escritos = sorteia(proximo, 1, valores.length - 1);
      return { linhas: valores.map((v) => `i ${v}`), operacao: 'm', percurso: { inteira, seguinte, escritos } };
    };
  },
  construir(proximo) {
    return async (b) => {
      const valores = valores_distintos(proximo, sorteia(proximo, 4, 8));
      const linhas = valores.map((v) => `i ${v}`);
      await b.roda(`l\n${linhas.map((l) => `${l}\n`).join('')}`);
      const relatos = b.motor.tira_relatos();
      return relatos.some((r) => r.tipo === 'rotacao') ? { linhas: [], operacao: null, sequencia: linhas } : null;
    };
  },
};

function escolhe_gerador(tipo, semente, proximo) {
  switch (tipo) {
    case 'sem-rotacao': return geradores.insercao(null, proximo, false);
    case 'direita':
    case 'esquerda':
    case 'esquerda-direita':
    case 'direita-esquerda':
      // Every even seed turns where the subtrees are not empty; the odd
      // ones take whatever comes first, mostly the small case.
      return geradores.insercao(tipo.replace('-', '_'), proximo, semente % 2 === 0);
    case 'desatualizado': return geradores.desatualizado(proximo);
    case 'remocao': return geradores.remocao(proximo, semente % 3);
    case 'construir': return geradores.construir(proximo);
    case 'percursos': return geradores.percursos(semente, proximo);
    case 'descida': return geradores.descida(proximo);
    default: throw new Error(`tipo de exercício desconhecido: ${tipo}`);
  }
}

// The exercise of `tipo` and `semente`: { tipo, semente, tipo_real (the kind
// drawn, for "misturado"), linhas (the lesson that builds the tree),
// operacao ("i 35", "d 50", or null for "construir"), sequencia (the
// insertions of "construir"), tentativas, ms }.
export function gera_exercicio(tipo, semente) {
  return na_fila(async (b) => {
    const t0 = performance.now();
    let tipo_real = tipo;
    let semente_real = semente >>> 0;
    if (tipo === 'misturado') {
      const sorteio = gerador(semente ^ 0x9e3779b9);
      tipo_real = tipos_do_misturado[sorteio() % tipos_do_misturado.length];
      semente_real = sorteio();
    }
    const proximo = gerador(semente_real);
    const candidato = escolhe_gerador(tipo_real, semente_real, proximo);
    for (let tentativas = 1; tentativas <= maximo_tentativas; tentativas++) {
      const achado = await candidato(b);
      if (achado) {
        return {
          tipo, semente: semente >>> 0, tipo_real, sequencia: [], ...achado, tentativas, ms: performance.now() - t0,
        };
      }
    }
    throw new Error(`nenhum exercício de ${tipo_real} em ${maximo_tentativas} tentativas`);
  });
}

// The lesson shown beside the exercise, one command per line, the
// operation last (for "construir", the insertions themselves).
export const roteiro_do_exercicio = (ex) =>
  (ex.tipo_real === 'construir' ? ex.sequencia : [...ex.linhas, ex.operacao]).join('\n');

// What the exercise's operation does, as the engine does it, for the
// questions: the tree before it and after it, named as the drawing names
// nodes, the reports with those names (`id`, and `id_outro` for a
// rotation's new top), the heights measured on both trees, and where in the
// program's output each report stands, counted from the operation's start
// (`desde_operacao`; `fim_desde_operacao` for the end of its output);
// `comandos`, the same for each command of the operation, { antes,
// relatos, depois }; and for Percursos, `saida`, the text `m` printed,
// from the operation's start.
export function executa_exercicio(ex) {
  return na_fila(async (b) => {
    const nomes = cria_nomes();
    const comandos = ex.tipo_real === 'construir' ? [] : ex.linhas;
    await b.roda(`l\n${comandos.map((l) => `${l}\n`).join('')}`);
    b.motor.tira_relatos();
    // Positions count from the operation's start: the page's own session
    // of the same lesson writes the same bytes from there on.
    const base_bancada = b.escritos();
    const antes = nomeia(b.motor.le_arvore(), nomes);
    // Command by command, so that each insertion of Construir has its own
    // trees before and after: the drawing shows the tree as it is built.
    const linhas = ex.tipo_real === 'construir' ? ex.sequencia : [ex.operacao];
    const relatos = [];
    const comandos_feitos = [];
    let anterior = antes;
    mede(antes);
    if (ex.tipo_real === 'percursos') b.guarda();
    for (const linha of linhas) {
      await b.roda(`${linha}\n`);
      const deste = nomeia_relatos(b.motor.tira_relatos(), nomes, { outro: true });
      for (const r of deste) r.desde_operacao = r.posicao - base_bancada;
      const apos = nomeia(b.motor.le_arvore(), nomes);
      mede(apos);
      comandos_feitos.push({ antes: anterior, relatos: deste, depois: apos });
      relatos.push(...deste);
      anterior = apos;
    }
    const saida = ex.tipo_real === 'percursos' ? b.texto_guardado() : null;
    return {
      antes, relatos, depois: anterior, comandos: comandos_feitos, fim_desde_operacao: b.escritos() - base_bancada, saida,
    };
  });
}
