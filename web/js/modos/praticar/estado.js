// The state of "Praticar", one plain value, and the transitions that change
// it: pure functions from a state and an action to a new state, with no
// page and no storage, so that Node tests them and the page's one store can
// hold the value as a slice.  The page draws the panel from it and keeps in
// localStorage the parts that outlive the page (`guardadas`), whenever a
// transition gives one of them a new value.
//
// {
//   exercicios: the first tries of each exercise (registro.js),
//   progresso: right first tries by kind, { tipo: { certas, feitas } },
//   equivocos: the tally of misconceptions, { chave: vezes },
//   sem_dica: the learner's last choice of "Sem dica", { tipo, ligado } or null,
//   aviso_progresso: what was dropped of the stored progress, said under its table,
//   aviso_exercicios: what was dropped of the stored records, said when the next exercise opens,
//   aberto: the exercise on screen, or null: { nome, tipo, tipo_real, total,
//     revisao (done before in this browser: nothing counts), pula (questions
//     over before it opened), pendente (the next one's tries made before, or
//     null), sem_dica (on), fim (all asked), avisos (what to say of how it opened) },
//   pergunta: the question asked, or null: { numero (from 1), tentativa
//     (from 1), contado (its misconception was tallied), adiado (the
//     misconception a try before the last showed, tallied when the
//     question is over, or null) },
// }

import { confere_progresso, progresso_visivel } from './progresso.js';
import {
  anota_fim, anota_pulo, anota_tentativa, aviso_retomada, cabe_no_exercicio, confere_equivocos, confere_exercicios,
  esquece_exercicio, escolhe_sem_dica, situacao,
} from './registro.js';

// The parts kept in localStorage, by the field that holds each.
export const guardadas = {
  exercicios: 'avl.exercicios',
  progresso: 'avl.progresso',
  equivocos: 'avl.equivocos',
  sem_dica: 'avl.sem_dica',
};

// The state as the page starts it, from what was stored (each part
// already checked, as registro.js and progresso.js check them).
export const estado_inicial = ({
  exercicios = {}, progresso = {}, equivocos = {}, sem_dica = null, aviso_progresso = '', aviso_exercicios = '',
} = {}) => ({
  exercicios, progresso, equivocos, sem_dica, aviso_progresso, aviso_exercicios, aberto: null, pergunta: null,
});

// The state from what localStorage holds, `dados` by field of `guardadas`
// (whatever JSON.parse gave, undefined for text that is no JSON), each
// part checked, with the kinds (`tipos`) and misconceptions (`chaves`)
// there are: { estado, regravar (the fields whose stored value was
// mended, to be written back) }.
export function de_guardado(dados, tipos, chaves, nome_tipo = (t) => t) {
  const regravar = [];
  // Missing is nothing stored (null); undefined is text that is no JSON.
  const de = (campo) => (Object.hasOwn(dados, campo) ? dados[campo] : null);
  const progresso = confere_progresso(de('progresso'), tipos);
  let aviso_progresso = '';
  if (progresso.ilegivel) aviso_progresso = 'O progresso guardado não pôde ser lido e foi descartado.';
  else if (progresso.descartados.length > 0) {
    aviso_progresso = 'Parte do progresso guardado não era válida e foi descartada: ' +
      `${progresso.descartados.map(nome_tipo).join(', ')}.`;
  }
  if (aviso_progresso !== '') regravar.push('progresso');
  const exercicios = confere_exercicios(de('exercicios'));
  let aviso_exercicios = '';
  if (exercicios.descartados > 0) {
    regravar.push('exercicios');
    aviso_exercicios = exercicios.descartados === 1
      ? 'Um registro guardado de exercício não era válido e foi descartado.'
      : `${exercicios.descartados} registros guardados de exercícios não eram válidos e foram descartados.`;
  }
  const estado = estado_inicial({
    exercicios: exercicios.limpo,
    progresso: progresso.limpo,
    equivocos: confere_equivocos(de('equivocos'), chaves),
    sem_dica: de('sem_dica'),
    aviso_progresso,
    aviso_exercicios,
  });
  return { estado, regravar };
}

// Opens exercise `nome` ("kind:seed") of kind `tipo_pedido` (Misturado's draw is
// `tipo_real`), with `total` questions: its stored record checked against
// it, the question a link asks (`pergunta_pedida`, or null) skipped to,
// and "Sem dica" chosen (`oculto`: the case must stay hidden, as in an
// exercise aimed at a misconception).  `aviso` is what the page says of
// the link itself.
export function abre(estado, { nome, tipo_pedido, tipo_real, total, pergunta_pedida = null, oculto = false, aviso = '' }) {
  const avisos = [aviso, estado.aviso_exercicios];
  let exercicios = estado.exercicios;
  const e = exercicios[nome];
  if (!cabe_no_exercicio(e, total)) {
    exercicios = esquece_exercicio(exercicios, nome);
    avisos.push(`O registro guardado deste exercício não cabia nele (${e.certas.length} respostas para ` +
      `${total} perguntas) e foi descartado.`);
  }
  let pedida = pergunta_pedida;
  if (pedida !== null && (pedida < 1 || pedida > total)) {
    avisos.push(`O link pedia a pergunta ${pedida}, que este exercício não tem; ele abriu do começo.`);
    pedida = null;
  }
  if (pedida > 1 && !situacao(exercicios, nome).fim) exercicios = anota_pulo(exercicios, nome, pedida - 1);
  const antes = situacao(exercicios, nome);
  const revisao = antes.fim;
  const pula = revisao ? 0 : antes.respondidas;
  avisos.push(aviso_retomada(antes, pula, revisao));
  const sem_dica = oculto ? { tipo: tipo_pedido, ligado: true } : estado.sem_dica;
  return {
    ...estado,
    exercicios,
    sem_dica,
    aviso_exercicios: '',
    aberto: {
      nome, tipo: tipo_pedido, tipo_real, total, revisao, pula,
      pendente: revisao ? null : antes.pendente,
      sem_dica: escolhe_sem_dica(sem_dica, tipo_pedido, { oculto }),
      fim: false,
      avisos: avisos.filter((a) => a !== ''),
    },
    pergunta: null,
  };
}

// Asks question `numero` of the exercise open: at its first try, or, when
// it is the one left between its tries, at the try it had reached.
export function pergunta(estado, { numero }) {
  const { pula, pendente } = estado.aberto;
  const retomada = numero === pula + 1 ? pendente : null;
  return {
    ...estado,
    pergunta: {
      numero,
      tentativa: retomada ? retomada.tentativas + 1 : 1,
      contado: retomada?.equivoco === true,
      adiado: typeof retomada?.equivoco === 'string' ? retomada.equivoco : null,
    },
  };
}

// One try at the question asked: `certo`, whether it ends the question
// (`ultima`), the misconception it showed (`equivoco`, or null).  Only the
// question's first try counts, once ever, and in a review none does; a
// misconception is tallied once per question, in a review too (it tells
// what to practise), and only when the question is over: the tally on
// screen would name it at a first miss, which must not narrow the answer.
// Until then it waits in `adiado`, recorded with the try.  Each try is
// recorded as it is made.
export function tenta(estado, { certo, ultima, equivoco = null }) {
  const { aberto } = estado;
  const p = estado.pergunta;
  let { equivocos, progresso, exercicios } = estado;
  let contado = p.contado;
  let adiado = p.adiado ?? null;
  if (!ultima) adiado ??= equivoco;
  else {
    const visto = equivoco ?? adiado;
    adiado = null;
    if (visto && !contado) {
      contado = true;
      equivocos = { ...equivocos, [visto]: (equivocos[visto] ?? 0) + 1 };
    }
  }
  if (!aberto.revisao) {
    const feito = anota_tentativa(exercicios, aberto.nome, p.numero - 1, { certo, ultima, equivoco: contado || (adiado ?? false) });
    exercicios = feito.exercicios;
    if (feito.conta) {
      const antes = progresso[aberto.tipo_real] ?? { certas: 0, feitas: 0 };
      progresso = { ...progresso, [aberto.tipo_real]: { certas: antes.certas + (certo ? 1 : 0), feitas: antes.feitas + 1 } };
    }
  }
  return {
    ...estado, equivocos, progresso, exercicios,
    pergunta: { ...p, contado, adiado, tentativa: ultima ? p.tentativa : p.tentativa + 1 },
  };
}

// Every question of the exercise open asked: it is done.
export function termina(estado) {
  const { aberto } = estado;
  return {
    ...estado,
    exercicios: aberto.revisao ? estado.exercicios : anota_fim(estado.exercicios, aberto.nome),
    aberto: { ...aberto, fim: true },
    pergunta: null,
  };
}

// "Sem dica" turned on or off by the learner, for the kind `tipo_pedido`.
export function escolhe_dica(estado, { tipo_pedido, ligado }) {
  return {
    ...estado,
    sem_dica: { tipo: tipo_pedido, ligado },
    aberto: estado.aberto && { ...estado.aberto, sem_dica: ligado },
  };
}

// The exercise on screen left, or dropped for the next one.
export const fecha = (estado) => ({ ...estado, aberto: null, pergunta: null });

// "Zerar progresso": the progress, the tally and the records forgotten.
export const zera = (estado) => ({ ...estado, exercicios: {}, progresso: {}, equivocos: {}, aviso_progresso: '' });

const transicoes = { abre, pergunta, tenta, termina, escolhe_dica, fecha, zera };

// The state after `acao`, { tipo: the transition's name, ...its arguments }.
export function aplica(estado, { tipo, ...resto }) {
  const transicao = transicoes[tipo];
  if (!transicao) throw new Error(`no transition ${tipo}`);
  return transicao(estado, resto);
}

// The practice's slice of the page's state (estado/loja.js): null until the
// storage is read (`pratica_lida`, with the value read), then changed by
// `praticou` actions, each carrying one of the transitions above; every
// other action leaves it as it was.
export function transita_pratica(fatia = null, acao) {
  if (acao.tipo === 'pratica_lida') return acao.estado;
  if (acao.tipo !== 'praticou' || fatia === null) return fatia;
  return aplica(fatia, acao.acao);
}

// --- what the views read -------------------------------------------------------

// The score of the exercise open: { certas, feitas } of its first tries
// counted (in a review, those counted before).
export const placar = (estado) => {
  const { certas, feitas } = situacao(estado.exercicios, estado.aberto.nome);
  return { certas, feitas };
};

// The progress by kind as the table shows it: while the exercise open is
// decided blind, without its own first tries, whose row would name its
// kind.
export function progresso_mostrado(estado) {
  const a = estado.aberto;
  if (!a || !a.sem_dica || a.revisao || a.fim) return estado.progresso;
  return progresso_visivel(estado.progresso, a.tipo_real, situacao(estado.exercicios, a.nome));
}
