// What a single rotation the program did not choose would do to the tree,
// as the engine itself makes it.  The engine rotates only where its rules
// say, so a throwaway session is set up for it to rotate at the chosen
// node: it builds a tree that holds the one on screen, with the factors
// such that one more leaf makes the engine turn that node that way, lets it
// turn, and takes the leaf back.  The page moves no pointer: the picture is
// the engine's walk after its own rotation, and the engine's report says
// which rotation it made.  Nothing here is asked to be right; a session
// that does not report the rotation asked for gives no picture.
//
// The tree on screen is embedded in a complete tree P, one level deeper,
// whose keys are the in-order ranks of its places; the values on screen
// are given back from the keys at the end.  Built level by level, P never
// rotates and every factor is 0, but for the chosen node N, whose subtree
// on the side that rises (the right, for a rotation to the right) lacks
// P's last level: N is left with -1.  The places of P that are not in the
// tree on screen are then removed, deepest first, each a leaf: removal
// touches no factor.  A leaf hung below N's other child C, on its outer
// side and past the nodes of C's outer chain, makes each node up to C grow
// on that side from 0, and N, already -1, turn to the right, with C
// leaning the same way: the single rotation.  The leaf is a leaf still
// after it, and is removed.

import { abre_sessao } from '../../motor/motor.js';
import { procura } from '../../motor/modelo.js';

const codifica = new TextEncoder();
// A tree deeper than this would make a session of more than 2^16 nodes.
const maior_altura = 15;

const lugar = (d, k) => `${d}:${k}`;

// The places of the tree's nodes in a complete tree: depth d (0 at the
// root) and rank k in its level.  Returns { lugares: Map(place -> node),
// de: Map(id -> [d, k]), altura }.
function lugares_da(arvore) {
  const lugares = new Map();
  const de = new Map();
  let altura = 0;
  const pilha = [[arvore, 0, 0]];
  while (pilha.length > 0) {
    const [no, d, k] = pilha.pop();
    lugares.set(lugar(d, k), no);
    de.set(no.id, [d, k]);
    altura = Math.max(altura, d + 1);
    if (no.esq) pilha.push([no.esq, d + 1, 2 * k]);
    if (no.dir) pilha.push([no.dir, d + 1, 2 * k + 1]);
  }
  return { lugares, de, altura };
}

// The engine's input that makes it turn `id` of `arvore` to `direcao`
// ('direita' or 'esquerda'), with what is needed to read the outcome:
// { montagem, gatilho (the leaf's key), chave_no (N's key), valor_de:
// Map(key -> node) }.  Null when N has no child on the side that rises or
// the tree is too deep.
export function monta_giro(arvore, id, direcao) {
  const { lugares, de, altura: altura_arvore } = lugares_da(arvore);
  if (!de.has(id)) return null;
  const [dn, kn] = de.get(id);
  const n = lugares.get(lugar(dn, kn));
  const a_direita = direcao === 'direita';
  const c = a_direita ? n.esq : n.dir;
  if (!c || altura_arvore + 1 > maior_altura) return null;
  const h = altura_arvore + 1;
  const chave = (d, k) => (2 * k + 1) * 2 ** (h - 1 - d);
  // P's last level, under N's child on the side that rises, is left out.
  const kc_curta = 2 * kn + (a_direita ? 1 : 0);
  const niveis_abaixo = h - 1 - (dn + 1);
  const primeiro_curto = kc_curta * 2 ** niveis_abaixo;
  const curto = (d, k) => d === h - 1 && k >= primeiro_curto && k < primeiro_curto + 2 ** niveis_abaixo;

  const linhas = [];
  const sobras = [];
  for (let d = 0; d < h; d++) {
    for (let k = 0; k < 2 ** d; k++) {
      if (curto(d, k)) continue;
      linhas.push(`i ${chave(d, k)}`);
      if (!lugares.has(lugar(d, k))) sobras.push(`d ${chave(d, k)}`);
    }
  }
  sobras.reverse(); // deepest first: each is a leaf when removed

  // The leaf: below C, outward, past C's outer chain.
  let [d, k] = de.get(c.id);
  for (let no = c; no;) {
    [d, k] = [d + 1, 2 * k + (a_direita ? 0 : 1)];
    no = lugares.get(lugar(d, k)) ?? null;
  }
  const valor_de = new Map();
  for (const [onde, no] of lugares) {
    const [ld, lk] = onde.split(':').map(Number);
    valor_de.set(chave(ld, lk), no);
  }
  return {
    montagem: `${[...linhas, ...sobras].join('\n')}\n`,
    gatilho: chave(d, k),
    chave_no: chave(dn, kn),
    valor_de,
  };
}

// The engine's walk, with the keys given back as the nodes on screen (ids,
// values and factors as they were): the picture of the turned tree.
function devolve(walk, valor_de) {
  if (walk === null) return null;
  const raiz = {};
  const pilha = [[walk, raiz]];
  while (pilha.length > 0) {
    const [de, para] = pilha.pop();
    const original = valor_de.get(de.valor);
    if (!original) return null;
    Object.assign(para, { id: original.id, valor: original.valor, fb: original.fb, esq: null, dir: null });
    if (de.esq) pilha.push([de.esq, (para.esq = {})]);
    if (de.dir) pilha.push([de.dir, (para.dir = {})]);
  }
  return raiz;
}

// The tree `arvore` (page-named nodes) after the engine turns node `id` to
// `direcao`: { arvore, relato: the engine's report of that rotation }, or
// { sem_filho: true } when the node has no child to come up on that side,
// or null when the engine could not be made to turn it.
export async function gira_no_motor(arvore, id, direcao) {
  const alvo = arvore && procura(arvore, id);
  if (!alvo) return null;
  if (!(direcao === 'direita' ? alvo.esq : alvo.dir)) return { sem_filho: true };
  const plano = monta_giro(arvore, id, direcao);
  if (!plano) return null;
  const sessao = await abre_sessao({ fonte: async () => new Uint8Array(0), saida: () => {}, ouvir: true });
  try {
    sessao.alimenta(new Uint8Array(0));
    sessao.alimenta(codifica.encode(plano.montagem));
    sessao.tira_relatos();
    sessao.alimenta(codifica.encode(`i ${plano.gatilho}\n`));
    const giros = sessao.tira_relatos().filter((r) => r.tipo === 'rotacao');
    if (giros.length !== 1 || giros[0].giro !== direcao || giros[0].valor !== plano.chave_no) return null;
    sessao.alimenta(codifica.encode(`d ${plano.gatilho}\n`));
    const girada = devolve(sessao.le_arvore(), plano.valor_de);
    if (!girada) return null;
    return { arvore: girada, relato: giros[0] };
  } finally {
    sessao.libera();
  }
}

