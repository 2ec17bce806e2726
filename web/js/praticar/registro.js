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
// way), fim (all answered) }.
export function confere_exercicios(dados) {
  const limpo = {};
  if (!eh_objeto(dados)) return limpo;
  for (const [nome, e] of Object.entries(dados)) {
    if (!/^[a-z-]+:[0-9]{1,10}$/.test(nome) || !eh_objeto(e) || !Array.isArray(e.certas)) continue;
    if (!e.certas.every((c) => typeof c === 'boolean' || c === null)) continue;
    limpo[nome] = { certas: [...e.certas], fim: e.fim === true };
  }
  return limpo;
}

// Where exercise `nome` stands: { respondidas (questions behind, skipped
// ones too), certas, feitas (first tries counted), fim }.
export function situacao(exercicios, nome) {
  const e = exercicios[nome];
  if (!e) return { respondidas: 0, certas: 0, feitas: 0, fim: false };
  return {
    respondidas: e.certas.length,
    certas: e.certas.filter((c) => c === true).length,
    feitas: e.certas.filter((c) => c !== null).length,
    fim: e.fim,
  };
}

// Skips the questions of exercise `nome` before `indice` not yet answered:
// they will not count.  Changes `exercicios`.
export function anota_pulo(exercicios, nome, indice) {
  const e = exercicios[nome] ?? { certas: [], fim: false };
  if (e.fim || e.certas.length >= indice) return;
  while (e.certas.length < indice) e.certas.push(null);
  delete exercicios[nome];
  exercicios[nome] = e;
}

// Records the first try at question `indice` (counted from 0) of exercise
// `nome`.  Returns whether it counts: only the first try at a question not
// yet answered in this browser does.  Changes `exercicios`.
export function anota_primeira(exercicios, nome, indice, certo) {
  const e = exercicios[nome] ?? { certas: [], fim: false };
  if (e.fim || indice !== e.certas.length) return false;
  e.certas.push(certo);
  // The most recent last, so that the oldest is the first to go.
  delete exercicios[nome];
  exercicios[nome] = e;
  const nomes = Object.keys(exercicios);
  for (let i = 0; i < nomes.length - maximo_exercicios; i++) delete exercicios[nomes[i]];
  return true;
}

// Marks exercise `nome` as done; changes `exercicios`.
export function anota_fim(exercicios, nome) {
  if (exercicios[nome]) exercicios[nome].fim = true;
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
