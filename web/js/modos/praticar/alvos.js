// "Praticar este ponto": an exercise that makes the learner take the
// decision a misconception gets wrong.  Each misconception names the kinds
// that can ask that decision and what the script must hold for it to be
// asked (a question, read off the engine's run like every other); seeds are
// drawn from the seeded generator until an exercise holds it.  The seed
// found goes into the exercise's link, so the same exercise comes back.

import { executa_exercicio, gera_exercicio } from './exercicios.js';
import { monta_roteiro } from './perguntas.js';
import { gerador } from '../aulas/gerar.js';

const perguntas_de = (itens) => itens.filter((i) => i.pergunta).map((i) => i.pergunta);
const tem = (chave, condicao = () => true) => (itens) => perguntas_de(itens).some((p) => p.chave === chave && condicao(p));
const ou = (...testes) => (itens, execucao) => testes.some((t) => t(itens, execucao));

// For each misconception: the kinds, in turn, and the test of the script.
export const alvos = {
  sinal: { tipos: ['sem-rotacao'], forca: tem('fb', (p) => p.contexto.fb_antes === 0) },
  sobe_apos_zero: { tipos: ['sem-rotacao'], forca: tem('sobe', (p) => p.certa === 'para' && p.contexto.fb_depois === 0) },
  // The rotation is made by hand (rotacao_mao.js), whose moves can show
  // these three; a choice among buttons where the engine's frames do not
  // tell the halves.
  simples_por_dupla: { tipos: ['esquerda-direita', 'direita-esquerda'], forca: ou(tem('rotacao_mao'), tem('giro')) },
  direcao: { tipos: ['direita', 'esquerda'], forca: ou(tem('rotacao_mao'), tem('giro')) },
  filho_como_raiz: {
    tipos: ['esquerda-direita', 'direita-esquerda'],
    forca: ou(tem('rotacao_mao', (p) => p.passos.length === 2), tem('nova_raiz', (p) => p.contexto.dupla)),
  },
  // A removal that leaves a node at ±2 in truth: where a textbook AVL
  // would turn, and this program does not.
  remocao_rebalanceia: { tipos: ['remocao'], forca: (itens, execucao) => tem('gira_remocao')(itens) && desequilibrada(execucao.depois) },
  sucessor: { tipos: ['remocao'], forca: tem('substituto', (p) => p.contexto.caso === 2) },
  // Every exercise of Percursos asks a whole listing, which another can be
  // taken for.
  percurso_trocado: { tipos: ['percursos'], forca: tem('percurso') },
  // A node on the way down whose parent would send the value the other way.
  compara_pai: {
    tipos: ['descida'],
    forca: tem('descida', (p) => p.contexto.pai !== null && (p.contexto.valor < p.contexto.pai) !== (p.certa === 'esquerda')),
  },
  fb_real: {
    tipos: ['desatualizado'],
    forca: tem('fb', (p) => p.contexto.real_antes !== null && p.contexto.real_antes !== p.contexto.fb_antes),
  },
};

function desequilibrada(arvore) {
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    if (Math.abs(no.real) >= 2) return true;
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  return false;
}

// How many exercises are tried before giving up: every target is found in
// a handful, since the kinds already promise most of the case.
const maximo_tentativas = 200;

// { tipo, semente } of an exercise that asks the decision of `equivoco`,
// drawn from `semente`.
export async function procura_alvo(equivoco, semente) {
  const alvo = alvos[equivoco];
  if (!alvo) throw new Error(`equívoco desconhecido: ${equivoco}`);
  const proximo = gerador(semente);
  for (let i = 0; i < maximo_tentativas; i++) {
    const tipo = alvo.tipos[i % alvo.tipos.length];
    // The removal kind's seed says which case: 2 is a node with two children.
    let s = proximo() >>> 0;
    if (equivoco === 'sucessor') s -= s % 3 - 2 < 0 ? s % 3 + 1 : s % 3 - 2;
    const ex = await gera_exercicio(tipo, s);
    const execucao = await executa_exercicio(ex);
    const { itens } = monta_roteiro(ex, execucao);
    if (alvo.forca(itens, execucao)) return { tipo, semente: ex.semente };
  }
  throw new Error(`nenhum exercício para ${equivoco} em ${maximo_tentativas} tentativas`);
}
