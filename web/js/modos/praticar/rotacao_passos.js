// The single rotations a learner makes by hand for one rotation the engine
// reported, read off the engine's frames of it (modelo.js): a single
// rotation has one frame, a double one two, each its half.  For each half:
// the node that turns (the report's node, or for the first half of a
// double the child lit in its frame), its direction (the report's name
// says them in order), the trees before and after, and the subtree that
// changes parent, found by comparing who hangs from whom in the two trees.
// Nothing here knows when or where the program rotates.

import { copia } from '../../motor/modelo.js';

// The single rotations of each report's name, in the order made.
export const giros_simples = {
  direita: ['direita'],
  esquerda: ['esquerda'],
  esquerda_direita: ['esquerda', 'direita'],
  direita_esquerda: ['direita', 'esquerda'],
};

// id -> id of its parent (null for the top).
export function pais_de(arvore) {
  const pais = new Map();
  const pilha = arvore ? [[arvore, null]] : [];
  while (pilha.length > 0) {
    const [no, pai] = pilha.pop();
    pais.set(no.id, pai);
    if (no.esq) pilha.push([no.esq, no.id]);
    if (no.dir) pilha.push([no.dir, no.id]);
  }
  return pais;
}

// The nodes whose parent differs between `antes` and `depois`, but for the
// node that turned (`no`) and the one that came up in its place: the top
// of the subtree that changed parent, or null when that subtree is empty.
export function subarvore_que_muda(antes, depois, no) {
  const de = pais_de(antes);
  const para = pais_de(depois);
  const subiu = para.get(no);
  const mudaram = [...para.keys()].filter((id) => id !== no && id !== subiu && de.get(id) !== para.get(id));
  return mudaram[0] ?? null;
}

// A copy of `arvore` with the factors the nodes had before the rotation
// (`fb_antes`: id -> factor), since the new ones are asked next.
function com_fatores_de_antes(arvore, fb_antes) {
  const copiada = copia(arvore);
  const pilha = [copiada];
  while (pilha.length > 0) {
    const no = pilha.pop();
    if (fb_antes.has(no.id)) no.fb = fb_antes.get(no.id);
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  return copiada;
}

// The halves of the rotation `relato`, from the frame shown before it
// (`anterior`: { arvore, fb }) and the report's own frames.  Returns a list
// of { no, direcao, antes, depois, subarvore, subiu, quadro, quadro_antes },
// `quadro` being what the drawing shows once the half is made, with the
// factors as they stood, `quadro_antes` what it shows before; or null
// when the frames do not tell the halves.
export function passos_da_rotacao(anterior, relato, quadros) {
  const direcoes = giros_simples[relato.giro];
  if (!direcoes || quadros.length !== direcoes.length) return null;
  const fb_antes = new Map();
  const pilha = anterior.arvore ? [anterior.arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    fb_antes.set(no.id, anterior.fb.get(no.id) ?? no.fb);
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  const passos = [];
  let antes = anterior.arvore;
  let quadro_antes = {
    arvore: anterior.arvore, destaque: anterior.destaque ?? null, fb: anterior.fb, relato: null, final: false,
  };
  for (let i = 0; i < direcoes.length; i++) {
    const no = i === direcoes.length - 1 ? relato.id : quadros[i].destaque;
    const depois = quadros[i].arvore;
    const arvore = com_fatores_de_antes(depois, fb_antes);
    const quadro = { arvore, destaque: no, fb: new Map(), relato: null, final: false };
    passos.push({
      no,
      direcao: direcoes[i],
      antes,
      depois: arvore,
      subarvore: subarvore_que_muda(antes, depois, no),
      subiu: pais_de(depois).get(no),
      quadro,
      quadro_antes,
    });
    antes = arvore;
    quadro_antes = quadro;
  }
  return passos;
}
