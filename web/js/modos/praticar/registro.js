// What "Praticar" remembers between visits, besides the progress by kind
// (progresso.js): the first tries given in each exercise, so that a reload
// or a link opened again resumes the exercise instead of counting a fresh
// first try; and how many times each misconception showed.  Pure: the page
// reads and writes localStorage, and hands the parsed data here, so that
// Node can test it.  The storage is the learner's to edit: whatever does
// not look like what the page writes is dropped.

// Exercises remembered: past this many, the oldest is forgotten (an
// exercise done long ago may then count again, which is harmless).
export const maximo_exercicios = 500;

const eh_contagem = (n) => Number.isSafeInteger(n) && n >= 0;
const eh_objeto = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The first tries of each exercise, by its name "kind:seed": { certas:
// [true, false, null, ...] in the order the questions came (null for a
// question skipped, as a link to a later question does: it counts neither
// way), fim (all answered), aberta (the last question of `certas` is not
// over yet: { tentativas made, equivoco (true: its misconception was
// tallied; a misconception's key: one showed, to be tallied when it is
// over; false: none) },
// or null) }.  The tries are kept as they are made, so that a reload, or a
// lesson opened and left, comes back to the same try and cannot give a
// wrong first try a second chance.
const vazio_de = () => ({ certas: [], fim: false, aberta: null });
const eh_nome = (nome) => {
  const achado = /^[a-z-]+:([0-9]{1,10})$/.exec(nome);
  return achado !== null && Number(achado[1]) <= 0xffffffff;
};
const eh_aberta = (a) => eh_objeto(a) && Number.isSafeInteger(a.tentativas) && a.tentativas >= 1 &&
  (typeof a.equivoco === 'boolean' || (typeof a.equivoco === 'string' && /^[a-z_]{1,40}$/.test(a.equivoco)));

// { limpo, descartados }: the records of `dados` that look like what the
// page writes, the newest `maximo_exercicios` of them; and how many were
// dropped.
export function confere_exercicios(dados) {
  const limpo = {};
  if (!eh_objeto(dados)) return { limpo, descartados: dados === null || dados === undefined ? 0 : 1 };
  let descartados = 0;
  const entradas = Object.entries(dados);
  for (const [nome, e] of entradas.slice(-maximo_exercicios)) {
    const ok = eh_nome(nome) && eh_objeto(e) && Array.isArray(e.certas) &&
      e.certas.every((c) => typeof c === 'boolean' || c === null) &&
      (e.aberta === undefined || e.aberta === null || (eh_aberta(e.aberta) && e.certas.length > 0 && e.fim !== true));
    if (!ok) {
      descartados++;
      continue;
    }
    limpo[nome] = { certas: [...e.certas], fim: e.fim === true, aberta: e.aberta ? { ...e.aberta } : null };
  }
  return { limpo, descartados: descartados + Math.max(0, entradas.length - maximo_exercicios) };
}

// Whether the record of an exercise fits the exercise it names, which has
// `total` questions: no more first tries than questions, and done only
// when each has one.
export function cabe_no_exercicio(e, total) {
  if (!e) return true;
  return e.certas.length <= total && (!e.fim || e.certas.length === total) &&
    (e.aberta === null || e.certas.length >= 1);
}

// `exercicios` without the record of `nome`.
export function esquece_exercicio(exercicios, nome) {
  const { [nome]: _, ...resto } = exercicios;
  return resto;
}

// Where exercise `nome` stands: { respondidas (questions over, skipped
// ones too), certas, feitas (first tries counted), fim, pendente (the
// question after those, started and not over: { tentativas, equivoco }, or
// null) }.
export function situacao(exercicios, nome) {
  const e = exercicios[nome];
  if (!e) return { respondidas: 0, certas: 0, feitas: 0, fim: false, pendente: null };
  return {
    respondidas: e.certas.length - (e.aberta ? 1 : 0),
    certas: e.certas.filter((c) => c === true).length,
    feitas: e.certas.filter((c) => c !== null).length,
    fim: e.fim,
    pendente: e.aberta ? { ...e.aberta } : null,
  };
}

// `exercicios` with `e` as the record of `nome`, the most recent last, so
// that the oldest is the first to go past `maximo_exercicios`.
function com_registro(exercicios, nome, e) {
  const novos = { ...esquece_exercicio(exercicios, nome), [nome]: e };
  const nomes = Object.keys(novos);
  for (let i = 0; i < nomes.length - maximo_exercicios; i++) delete novos[nomes[i]];
  return novos;
}

// Skips the questions of exercise `nome` before `indice` not yet answered:
// they will not count.  Returns the new `exercicios`.
export function anota_pulo(exercicios, nome, indice) {
  const e = exercicios[nome] ?? vazio_de();
  if (e.fim || e.aberta || e.certas.length >= indice) return exercicios;
  const certas = [...e.certas];
  while (certas.length < indice) certas.push(null);
  return com_registro(exercicios, nome, { ...e, certas });
}

// One try at question `indice` (counted from 0) of exercise `nome`:
// `certo`, whether it is the question's last (`ultima`), its misconception
// (`equivoco`, as `aberta` keeps it).  Returns { exercicios, conta (the try is
// the question's first, in order, in an exercise not done: it counts) }.
export function anota_tentativa(exercicios, nome, indice, { certo, ultima = true, equivoco = false }) {
  const e = exercicios[nome] ?? vazio_de();
  if (e.fim) return { exercicios, conta: false };
  if (indice === e.certas.length) {
    const aberta = ultima ? null : { tentativas: 1, equivoco };
    return { exercicios: com_registro(exercicios, nome, { ...e, certas: [...e.certas, certo], aberta }), conta: true };
  }
  if (indice === e.certas.length - 1 && e.aberta) {
    const aberta = ultima ? null : { tentativas: e.aberta.tentativas + 1, equivoco: e.aberta.equivoco || equivoco };
    return { exercicios: com_registro(exercicios, nome, { ...e, aberta }), conta: false };
  }
  return { exercicios, conta: false };
}

// Marks exercise `nome` as done; returns the new `exercicios`.
export function anota_fim(exercicios, nome) {
  const e = exercicios[nome];
  return e ? { ...exercicios, [nome]: { ...e, fim: true, aberta: null } } : exercicios;
}

// What the page says when it opens exercise `nome` at question `pula` + 1
// (`antes`: its situacao), and whether the answers then count
// (`revisao`: they do not).
export function aviso_retomada({ feitas, pendente }, pula, revisao) {
  if (revisao) return 'Exercício já feito neste navegador: as respostas agora não contam.';
  const segunda = pendente ? ', na tentativa em que estava' : '';
  if (pula === 0) return pendente ? `Exercício retomado na pergunta 1${segunda}.` : '';
  if (feitas - (pendente ? 1 : 0) > 0) {
    return `Exercício retomado na pergunta ${pula + 1}${segunda}: as respostas anteriores já contaram.`;
  }
  return `Exercício aberto na pergunta ${pula + 1}${segunda}: as anteriores, puladas, não contam.`;
}

// The tally of misconceptions, { chave: vezes }, for the keys in `chaves`.
export function confere_equivocos(dados, chaves) {
  const limpo = {};
  if (!eh_objeto(dados)) return limpo;
  for (const chave of chaves) if (eh_contagem(dados[chave]) && dados[chave] > 0) limpo[chave] = dados[chave];
  return limpo;
}

// The misconceptions shown at least once, the most frequent first (ties in
// the order of `chaves`): [[chave, vezes], ...].
export const ordena_equivocos = (tally, chaves) =>
  chaves.filter((c) => (tally[c] ?? 0) > 0).sort((a, b) => tally[b] - tally[a]).map((c) => [c, tally[c]]);

// Whether "Sem dica" starts on for an exercise of kind `tipo`, given the
// learner's last choice as stored (`dados`: { tipo, ligado }): on for an
// exercise whose kind must stay hidden (`oculto`, as "Praticar este
// ponto" opens one aimed at a misconception); else that choice while the
// kind is the same, else on for Misturado only.
export function escolhe_sem_dica(dados, tipo, { oculto = false } = {}) {
  if (oculto) return true;
  if (eh_objeto(dados) && dados.tipo === tipo && typeof dados.ligado === 'boolean') return dados.ligado;
  return tipo === 'misturado';
}
