// The progress of "Praticar" as kept in localStorage, read through a check.
// The storage is the learner's to edit, or a broken extension's: a record
// that is not a count of right answers out of answers given is dropped,
// never shown ("undefined de 5", "-Infinity% de acertos").  Pure: no page,
// no storage, so that Node can test it.

// A count the page could have written: a whole number, not negative, small
// enough to add one to exactly.
const eh_contagem = (n) => Number.isSafeInteger(n) && n >= 0;

// { limpo, descartados, ilegivel }: of `dados` (whatever JSON.parse gave,
// undefined for text that is no JSON), the records of the kinds in `tipos`
// that pass the check, as fresh objects; the names of the records dropped;
// and whether the whole was unusable.
export function confere_progresso(dados, tipos) {
  const limpo = {};
  if (dados === null) return { limpo, descartados: [], ilegivel: false };
  if (typeof dados !== 'object' || Array.isArray(dados)) return { limpo, descartados: [], ilegivel: true };
  const conhecidos = new Set(tipos);
  const descartados = [];
  for (const [tipo, p] of Object.entries(dados)) {
    const ok = conhecidos.has(tipo) && p !== null && typeof p === 'object' && !Array.isArray(p) &&
      eh_contagem(p.certas) && eh_contagem(p.feitas) && p.certas <= p.feitas;
    if (ok) limpo[tipo] = { certas: p.certas, feitas: p.feitas };
    else descartados.push(tipo);
  }
  return { limpo, descartados, ilegivel: false };
}

// The progress `dados` as the table may show it while an exercise of kind
// `tipo` is decided blind: without that exercise's first tries (`deste`:
// { certas, feitas }), whose row would name its kind.
export function progresso_visivel(dados, tipo, deste) {
  const p = dados[tipo];
  if (!p) return dados;
  const feitas = Math.max(0, p.feitas - deste.feitas);
  const certas = Math.min(feitas, Math.max(0, p.certas - deste.certas));
  return { ...dados, [tipo]: { certas, feitas } };
}
