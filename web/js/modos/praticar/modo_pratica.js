// The practice as a mode of the page: entering takes the page (the
// practice's section and details shown, the page's state told with
// `pratica_entrou`), and leaving gives it back whole (`pratica_saiu`),
// when the learner leaves or when another mode takes the page.  This
// module alone says whether the mode is on and dispatches those two.

import { estado_da_pagina } from '../../estado/estado.js';
import { e_da_pratica } from './hash.js';

// `ao_largar()` drops the exercise under way as the mode is left;
// `minha()` is the session of the exercise on screen, or null.
export function cria_modo_pratica({
  sessoes, pagina, principal, desenho, dicas, ao_entrar, ao_sair, ao_largar, minha, elementos,
}) {
  const { botao_modo, secao, detalhes } = elementos;
  let ativo = false;

  // Takes the page, unless the practice has it already.
  function entra() {
    if (ativo) return;
    ativo = true;
    ao_entrar();
    secao.hidden = false;
    detalhes.hidden = false;
    principal.dataset.modo = 'praticar';
    pagina.despacha({ tipo: 'pratica_entrou' });
    botao_modo.setAttribute('aria-pressed', 'true');
    dicas.mostra_da_pratica();
  }

  // Leaves the mode; with `sessao_nova`, the console gets a fresh session.
  function sai(sessao_nova = true) {
    if (!ativo) return;
    ativo = false;
    ao_largar();
    document.querySelector('.confirma-reiniciar')?.remove();
    desenho.marca_escolhidos([]);
    secao.hidden = true;
    detalhes.hidden = true;
    delete secao.dataset.exercicio;
    delete secao.dataset.pergunta;
    delete secao.dataset.fim;
    delete principal.dataset.modo;
    pagina.despacha({ tipo: 'pratica_saiu' });
    botao_modo.setAttribute('aria-pressed', 'false');
    dicas.mostra_de_fora();
    if (e_da_pratica(location.hash.slice(1))) history.replaceState(history.state, '', location.pathname + location.search);
    if (sessao_nova) ao_sair();
  }

  // Another mode asked for a session of its own (Reiniciar, a lesson, a
  // link), even while an exercise is still being prepared: the later action
  // wins, and the practice gives the page back whole.
  sessoes.ouve((evento, modo) => {
    if (evento === 'pedida' && modo !== 'praticar' && ativo) sai(false);
  });
  // And a session of another mode on screen, however it came, ends it, once
  // the page has said what it is doing (as a change of data-estado did).
  pagina.assina((e, anterior) => {
    if (estado_da_pagina(e) === estado_da_pagina(anterior)) return;
    queueMicrotask(() => {
      if (ativo && minha() && sessoes.atual() !== minha()) sai(false);
    });
  });

  return { entra, sai, ativo: () => ativo };
}
