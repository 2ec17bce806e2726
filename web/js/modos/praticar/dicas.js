// The page's hints, as they read while "Praticar" is on.  The practice
// hides Passo a passo and disables the Entrada: a hint that sends the
// learner to them would send them to nothing.  Each hint keeps its words
// outside the practice and loses, inside it, only what names those
// controls.

// The hint under Roteiro, with `nos` its nodes: the same nodes less the
// step mode's aside and the sentence on detours typed in the Entrada.
function tira_controles_escondidos(nos) {
  const copia = nos.map((no) => no.cloneNode(true));
  const fim = copia.findIndex((no) => no.nodeType === 3 && no.textContent.includes(' Uma linha digitada na Entrada'));
  if (fim >= 0) {
    copia[fim].textContent = copia[fim].textContent.slice(0, copia[fim].textContent.indexOf(' Uma linha digitada na Entrada'));
    copia.length = fim + 1;
  }
  for (const no of copia) {
    if (no.nodeType === 3) no.textContent = no.textContent.replace(' (ou uma etapa, com Passo a passo)', '');
  }
  return copia;
}

// `dica_roteiro`: the hint under Roteiro; `area_desenho`: the drawing's
// box, whose empty tree says how to insert a value.
export function cria_dicas({ dica_roteiro, area_desenho }) {
  const trocas = [];
  if (dica_roteiro) {
    const fora = [...dica_roteiro.childNodes].map((no) => no.cloneNode(true));
    trocas.push({ elemento: dica_roteiro, fora, dentro: tira_controles_escondidos(fora) });
  }
  const vazia = area_desenho?.querySelector('p.vazia');
  if (vazia) {
    trocas.push({ elemento: vazia, fora: [...vazia.childNodes].map((no) => no.cloneNode(true)), dentro: [document.createTextNode('A árvore está vazia.')] });
  }
  const mostra = (lado) => {
    for (const t of trocas) t.elemento.replaceChildren(...t[lado].map((no) => no.cloneNode(true)));
  };
  return {
    mostra_da_pratica: () => mostra('dentro'),
    mostra_de_fora: () => mostra('fora'),
  };
}
