// "Praticar": the learner predicts each step before the engine takes it.
// The exercise comes from the generator (exercicios.js), its questions and
// frames from the engine's run of its operation (perguntas.js), and the
// feedback from retorno.js.  The mode opens an exercise, runs its lesson
// in a session of the page (so that the console shows what the program
// writes, a step at a time), asks each question, shows the step as the
// engine took it whatever the answer, and keeps the score and the progress.
//
// What the practice is doing is its state (estado.js, a slice of the
// page's one state), each part dispatched from its own module: entering
// and leaving the mode is modo_pratica.js; opening an exercise (generated,
// shown, named in the hash, given its session) abre_exercicio.js; its
// session and its frames sessao_exercicio.js; the questions and the score
// conduz_perguntas.js; the exercise's link, in the page's hash (hash.js)
// and under Copiar link, ligacao_exercicio.js.  This module puts them
// together, with the progress panel and Abrir como aula.

import { nomes_tipos, tipos, tipos_concretos } from './exercicios.js';
import { equivocos } from './retorno.js';
import { cria_painel } from './painel.js';
import { procura_alvo } from './alvos.js';
import { liga_controles } from './controles.js';
import { cria_conduz_perguntas } from './conduz_perguntas.js';
import { cria_sessao_exercicio } from './sessao_exercicio.js';
import { cria_modo_pratica } from './modo_pratica.js';
import { cria_ligacao_exercicio } from './ligacao_exercicio.js';
import { cria_abre_exercicio } from './abre_exercicio.js';
import { cria_guarda_da_pagina } from './aviso_guarda.js';
import { liga_guardado } from './loja.js';
import { cria_dicas } from './dicas.js';
import { e_da_pratica, le_hash } from './hash.js';

export { resume_progresso } from './painel.js';
export { e_da_pratica, le_hash };

const semente_nova = () => crypto.getRandomValues(new Uint32Array(1))[0];

// `pagina` is the page's store: the practice tells it when it takes the
// page and leaves it, and hears from it when another mode's session shows.
export function cria_praticar({
  sessoes, cursor, desenho, principal, entrada, pagina, elementos, ao_entrar, ao_sair, abre_aula,
}) {
  const {
    botao_modo, secao, tipo, novo, enunciado, retorno, placar, abrir_aula, area_desenho, botao_copiar, aviso_link,
    botao_reiniciar,
  } = elementos;

  const dicas = cria_dicas({ dica_roteiro: document.getElementById('dica-roteiro'), area_desenho });

  for (const [t, nome] of tipos) {
    const op = document.createElement('option');
    op.value = t;
    op.textContent = nome;
    tipo.append(op);
  }

  // --- progress ----------------------------------------------------------------

  const guarda = cria_guarda_da_pagina(placar);
  // The practice's state (estado.js), a slice of the page's: the panel is
  // drawn from each new value.
  const loja = liga_guardado(pagina, guarda, {
    tipos: tipos_concretos,
    chaves: Object.keys(equivocos),
    nome_tipo: (t) => nomes_tipos.get(t) ?? t,
    ao_mudar: (estado) => painel.mostra(estado),
  });
  const painel = cria_painel(elementos, (chave) => praticar_ponto(chave), () => loja.muda({ tipo: 'zera' }));

  // An exercise that asks the decision of misconception `chave`, drawn from
  // a fresh seed: its link names it like any other.
  async function praticar_ponto(chave) {
    retorno.textContent = 'Procurando um exercício para esse ponto…';
    const { tipo: t, semente } = await procura_alvo(chave, semente_nova());
    secao.scrollIntoView?.({ block: 'start' });
    await entra(t, semente, { oculto: true });
  }

  // --- questions ---------------------------------------------------------------

  // The frames go through the page's one cursor, as a lesson's do.
  const sessao_ex = cria_sessao_exercicio({ sessoes, cursor, entrada, secao, ao_perder: () => sai(false) });
  const mostra_lote = sessao_ex.mostra_lote;
  // Resolves once the drawing has shown every frame handed to it.
  const espera_desenho = () => cursor.espera_passagem();
  const conducao = cria_conduz_perguntas({
    loja, desenho, tipo, area_desenho, mostra_lote, espera_desenho,
    aberto: () => modo.ativo() && abertura.atual() !== null, para_aula: () => para_aula(), elementos,
  });

  // --- an exercise -------------------------------------------------------------

  const ligacao = cria_ligacao_exercicio({ secao, tipo, entra, semente_nova });
  const abertura = cria_abre_exercicio({
    loja, principal, sessao_ex, conducao, ligacao, ativo: () => modo.ativo(), espera_desenho, elementos,
  });

  // --- the mode ----------------------------------------------------------------

  const modo = cria_modo_pratica({
    sessoes, pagina, principal, desenho, dicas, ao_entrar, ao_sair, elementos,
    ao_largar: abertura.larga,
    minha: sessao_ex.minha,
  });
  const sai = modo.sai;

  function entra(tipo_pedido = tipo.value, semente = semente_nova(), opcoes_abertura = {}) {
    modo.entra();
    return abertura.abre(tipo_pedido, semente, opcoes_abertura);
  }

  botao_modo.addEventListener('click', () => (modo.ativo() ? sai() : entra()));
  novo.addEventListener('click', () => entra(tipo.value, semente_nova()));
  // Choosing a kind starts an exercise of it.
  tipo.addEventListener('change', () => entra(tipo.value, semente_nova()));
  // The lesson gets an entry of its own in the history, so that Back
  // returns to this exercise, where it was left.
  const para_aula = () => {
    const atual = abertura.atual();
    if (!atual) return;
    ligacao.empilha(atual.nome);
    abre_aula(atual.bytes, `Exercício: ${enunciado.textContent}`);
  };
  abrir_aula.addEventListener('click', para_aula);

  liga_controles({
    botao_reiniciar,
    botao_copiar,
    aviso_link,
    // An exercise is open and asking: one still being made has nothing to
    // lose, and Reiniciar then simply wins.
    ativo: () => modo.ativo() && abertura.atual() !== null && secao.dataset.exercicio !== undefined,
    // The exercise's link with the question reached, while there is one.
    ligacao: () => {
      const atual = abertura.atual();
      return atual ? ligacao.endereco(atual.nome, atual.numero) : null;
    },
  });

  return {
    e_da_pratica,
    // On load: a link to an exercise opens it.
    restaura: ligacao.restaura,
    sai,
    ativo: modo.ativo,
  };
}
