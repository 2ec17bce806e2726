// What is kept of the page, both ways: the record in the tab's storage and
// the parameters of a link, derived from a plain description of what is on
// screen, and read back into one.  Nothing read back is trusted: it comes
// from storage another script may have written, or from a link anyone may
// have edited, and it ends up moving the cursor.  Every field is checked
// here; a bad one is dropped with a reason the page shows, so that the page
// always opens on a position it can show.
//
// The description: { tipo, passo, etapa, passo_a_passo, velocidade, algoritmo,
// origem }
//   tipo           'aula' or 'digitado'
//   passo          the command the page stands at (k): a whole number; for a
//                  lesson 'fim' once run whole (Executar), for a typed
//                  session null at its end, wherever that ends up being
//   etapa          the step within it (j, from 0), or null once the command
//                  is done
//   passo_a_passo  whether step mode is on
//   velocidade     the position of the speed control, 0..4
//   algoritmo      whether the Algoritmo panel is shown
//   origem         (the tab's record only) the hash the session was last
//                  written to or opened from, or null
//
// Nothing here touches the page: it is tested in Node.

export const velocidade_padrao = 2;
export const maior_velocidade = 4;
// The panel is hidden until asked for: a link from before it existed opens
// the page as it then looked.
export const algoritmo_padrao = false;
// As many digits as a link's fields take.
export const maior_passo = 999_999_999;
export const maior_etapa = 999_999;

const inteiro_ate = (valor, maximo) => Number.isSafeInteger(valor) && valor >= 0 && valor <= maximo;

// Step mode, when neither the record nor the link says: on if the position
// is mid-command, since only step mode stops there.
const passo_a_passo_suposto = (estado) => estado.etapa !== null && estado.etapa !== undefined;

// The description with what a link or an older record left unsaid filled in
// as writing leaves it out.
export function completa_estado(estado) {
  return {
    ...estado,
    passo: estado.passo ?? (estado.tipo === 'aula' ? 0 : null),
    etapa: estado.etapa ?? null,
    passo_a_passo: estado.passo_a_passo ?? passo_a_passo_suposto(estado),
    velocidade: estado.velocidade ?? velocidade_padrao,
    algoritmo: estado.algoritmo ?? algoritmo_padrao,
  };
}

// --- the tab's record ------------------------------------------------------------

// The record (a JSON text) for the description `estado`.
export function escreve_registro(estado) {
  const { tipo, passo, etapa, passo_a_passo, velocidade, algoritmo, origem } = completa_estado(estado);
  return JSON.stringify({ tipo, passo, etapa, passo_a_passo, velocidade, algoritmo, origem: origem ?? null });
}

// Checks the position fields of `dado` for a session of type `tipo` and
// returns { passo, etapa } with the bad ones dropped, each dropped one
// adding its reason to `motivos`.
function le_posicao(tipo, dado, motivos) {
  let passo = dado.passo ?? null;
  let etapa = dado.etapa ?? null;
  const passo_bom = inteiro_ate(passo, maior_passo) ||
    (tipo === 'aula' ? passo === 'fim' : passo === null);
  if (!passo_bom) {
    motivos.push('o passo não é um número inteiro válido');
    // With no command to stand at, no step within it either.
    return { passo: tipo === 'aula' ? 0 : null, etapa: null };
  }
  if (etapa !== null && (!inteiro_ate(etapa, maior_etapa) || typeof passo !== 'number')) {
    motivos.push('a etapa não é um número inteiro válido');
    etapa = null;
  }
  return { passo, etapa };
}

function le_controles(dado, etapa, motivos) {
  let passo_a_passo = dado.passo_a_passo ?? null;
  if (passo_a_passo !== null && typeof passo_a_passo !== 'boolean') {
    motivos.push('o modo passo a passo não é sim nem não');
    passo_a_passo = null;
  }
  let velocidade = dado.velocidade ?? null;
  if (velocidade !== null && !inteiro_ate(velocidade, maior_velocidade)) {
    motivos.push(`a velocidade não é um número inteiro de 0 a ${maior_velocidade}`);
    velocidade = null;
  }
  let algoritmo = dado.algoritmo ?? null;
  if (algoritmo !== null && typeof algoritmo !== 'boolean') {
    motivos.push('mostrar o algoritmo não é sim nem não');
    algoritmo = null;
  }
  return {
    passo_a_passo: passo_a_passo ?? passo_a_passo_suposto({ etapa }),
    velocidade: velocidade ?? velocidade_padrao,
    algoritmo: algoritmo ?? algoritmo_padrao,
  };
}

// What the record `texto` (as the storage gives it, or null) describes:
// { estado, motivos }, `motivos` naming the fields dropped; { estado: null }
// for no record; or { recusa } with the reason when nothing of it stands.
export function le_registro(texto) {
  if (texto === null || texto === undefined) return { estado: null, motivos: [] };
  let dado;
  try {
    dado = JSON.parse(texto);
  } catch {
    return { recusa: 'o registro não está no formato do demonstrador' };
  }
  if (dado === null || typeof dado !== 'object' || Array.isArray(dado)) {
    return { recusa: 'o registro não está no formato do demonstrador' };
  }
  const { tipo } = dado;
  if (tipo !== 'aula' && tipo !== 'digitado') return { recusa: 'o tipo da sessão não é conhecido' };
  const motivos = [];
  // A lesson's record always held its command; a typed session's held none
  // before it held its step.
  if (tipo === 'aula' && dado.passo === undefined) motivos.push('falta o passo da aula');
  const posicao = le_posicao(tipo, dado, motivos);
  const controles = le_controles(dado, posicao.etapa, motivos);
  let origem = dado.origem ?? null;
  if (origem !== null && typeof origem !== 'string') {
    motivos.push('o endereço de origem não é um texto');
    origem = null;
  }
  return { estado: { tipo, ...posicao, ...controles, origem }, motivos };
}

// --- a link's parameters -------------------------------------------------------------

// What follows the input in the hash for `estado`: "&passo=k&etapa=j" and
// the controls, each left out where reading fills it in alike, so that a
// link from a page as it opens reads as links always did.
export function escreve_parametros(estado) {
  const { tipo, passo, etapa, passo_a_passo, velocidade, algoritmo } = estado;
  let texto = '';
  // A lesson's link always says its command; a typed session's, only when
  // it is not the end.
  if (tipo === 'aula' || (passo !== null && passo !== undefined)) texto += `&passo=${passo ?? 0}`;
  if (etapa !== null && etapa !== undefined && passo !== 'fim') texto += `&etapa=${etapa}`;
  if (passo_a_passo !== undefined && passo_a_passo !== passo_a_passo_suposto(estado)) {
    texto += `&passo_a_passo=${passo_a_passo ? 1 : 0}`;
  }
  if (velocidade !== undefined && velocidade !== velocidade_padrao) texto += `&velocidade=${velocidade}`;
  if (algoritmo !== undefined && algoritmo !== algoritmo_padrao) texto += `&algoritmo=${algoritmo ? 1 : 0}`;
  return texto;
}

const nomes_parametros = new Set(['passo', 'etapa', 'passo_a_passo', 'velocidade', 'algoritmo']);

// The position and controls that the fields `campos` (a Map of each name
// after the input's to its value, null with no "=") state for a session of
// type `tipo`: { estado } holding only the fields stated, or { recusa }
// with the reason.  A link is read whole or not at all: one edited by hand
// is not half followed.
export function le_parametros(tipo, campos) {
  const estado = {};
  for (const nome of campos.keys()) {
    if (!nomes_parametros.has(nome)) return { recusa: 'o link não está no formato do demonstrador' };
  }
  // A step stands within a command.
  if (campos.has('etapa') && !campos.has('passo')) return { recusa: 'o link não está no formato do demonstrador' };
  if (campos.has('passo')) {
    const p = campos.get('passo');
    if (tipo === 'aula' && p === 'fim') estado.passo = 'fim';
    else if (p !== null && /^[0-9]{1,9}$/.test(p)) estado.passo = Number(p);
    else return { recusa: 'o passo do link não é um número' };
  } else if (tipo === 'aula') {
    estado.passo = 0;
  }
  if (campos.has('etapa')) {
    const e = campos.get('etapa');
    if (e === null || !/^[0-9]{1,6}$/.test(e) || estado.passo === 'fim') return { recusa: 'a etapa do link não é um número' };
    estado.etapa = Number(e);
  } else if (tipo === 'aula') {
    estado.etapa = null;
  }
  if (campos.has('passo_a_passo')) {
    const v = campos.get('passo_a_passo');
    if (v !== '0' && v !== '1') return { recusa: 'o modo passo a passo do link não é 0 nem 1' };
    estado.passo_a_passo = v === '1';
  }
  if (campos.has('velocidade')) {
    const v = campos.get('velocidade');
    if (v === null || !/^[0-9]$/.test(v) || Number(v) > maior_velocidade) {
      return { recusa: `a velocidade do link não é um número de 0 a ${maior_velocidade}` };
    }
    estado.velocidade = Number(v);
  }
  if (campos.has('algoritmo')) {
    const v = campos.get('algoritmo');
    if (v !== '0' && v !== '1') return { recusa: 'o algoritmo do link não é 0 nem 1' };
    estado.algoritmo = v === '1';
  }
  return { estado };
}

// --- against the session rebuilt ----------------------------------------------------------

// The position of `estado` within a session rebuilt whose last command is
// `ultimo` (null while a lesson's trace has not got that far) and whose
// command `estado.passo` has `etapas` steps (null when unknown): { passo,
// etapa, motivo }, a position past the session brought to its end, and
// `motivo` saying so (null when it stood).
export function ajusta_posicao(estado, { ultimo, etapas = null }) {
  const { passo, etapa } = estado;
  if (typeof passo !== 'number') return { passo, etapa, motivo: null };
  if (ultimo !== null && passo > ultimo) {
    return {
      passo: estado.tipo === 'aula' ? ultimo : null, etapa: null,
      motivo: `o passo ${passo} passa do fim ${estado.tipo === 'aula' ? 'da aula' : 'da sessão'}, que tem ${ultimo} comandos`,
    };
  }
  if (etapa !== null && etapas !== null && etapa >= etapas) {
    return { passo, etapa: null, motivo: `a etapa ${etapa + 1} passa do fim do comando ${passo}, que tem ${etapas}` };
  }
  return { passo, etapa, motivo: null };
}
