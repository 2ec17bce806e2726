// "Praticar": the learner predicts each step before the engine takes it.
// The exercise comes from the generator (exercicios.js), its questions and
// frames from the engine's run of its operation (perguntas.js), and the
// feedback from retorno.js.  This module holds the mode: it opens an
// exercise, runs its lesson in a session of the page (so that the console
// shows what the program writes, a step at a time), asks each question,
// shows the step as the engine took it whatever the answer, and keeps the
// score and the progress.
//
// The exercise is named in the page's hash (hash.js).

import { executa_exercicio, gera_exercicio, nomes_tipos, roteiro_do_exercicio, tipos, tipos_concretos } from './exercicios.js';
import { monta_roteiro } from './perguntas.js';
import { equivocos } from './retorno.js';
import { cria_painel } from './painel.js';
import { procura_alvo } from './alvos.js';
import { liga_controles } from './controles.js';
import { cria_conduz_perguntas } from './conduz_perguntas.js';
import { cria_sessao_exercicio } from './sessao_exercicio.js';
import { cria_modo_pratica } from './modo_pratica.js';
import { cria_ligacao_exercicio } from './ligacao_exercicio.js';
import { cria_guarda_da_pagina } from './aviso_guarda.js';
import { liga_guardado } from './loja.js';
import { cria_dicas } from './dicas.js';
import { e_da_pratica, le_hash } from './hash.js';

export { resume_progresso } from './painel.js';
export { e_da_pratica, le_hash };

const codifica = new TextEncoder();
const semente_nova = () => crypto.getRandomValues(new Uint32Array(1))[0];

// `pagina` is the page's store: the practice tells it when it takes the
// page and leaves it, and hears from it when another mode's session shows.
export function cria_praticar({
  sessoes, cursor, desenho, principal, entrada, pagina, elementos, ao_entrar, ao_sair, abre_aula,
}) {
  const {
    botao_modo, secao, detalhes, tipo, novo, enunciado, grupo, texto_pergunta, opcoes, retorno, placar, roteiro,
    abrir_aula, sem_dica, area_desenho, botao_copiar, aviso_link, botao_reiniciar,
  } = elementos;

  const dicas = cria_dicas({ dica_roteiro: document.getElementById('dica-roteiro'), area_desenho });
  let pedidos = 0;      // each exercise opened; an older one stops at its next step
  let atual = null;     // { ex, nome, operacao, bytes, numero }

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
    aberto: () => modo.ativo() && atual !== null, para_aula: () => para_aula(), elementos,
  });

  // --- an exercise -------------------------------------------------------------

  // While an exercise is being made, until its session has the page or it
  // gave up, the page says so (data-preparando): whatever another action
  // does meanwhile, the outcome is settled only after that.
  let preparando = 0;
  async function abre(tipo_pedido, semente, opcoes_abertura) {
    preparando++;
    principal.dataset.preparando = '';
    let feito = false;
    const preparado = () => {
      if (feito) return;
      feito = true;
      if (--preparando === 0) delete principal.dataset.preparando;
    };
    try {
      return await abre_exercicio(tipo_pedido, semente, preparado, opcoes_abertura);
    } finally {
      preparado();
    }
  }

  const ligacao = cria_ligacao_exercicio({ secao, tipo, entra, semente_nova });

  // Drops the exercise on screen, and all it showed, for the next one.
  function esquece_exercicio() {
    sessao_ex.esquece();
    atual = null;
    loja.muda({ tipo: 'fecha' });
    conducao.para();
    delete secao.dataset.exercicio;
    delete secao.dataset.fim;
    delete secao.dataset.pergunta;
    grupo.hidden = true;
    opcoes.replaceChildren();
    retorno.replaceChildren();
    // The mark of the last exercise's last answer goes with it.
    delete retorno.dataset.certo;
    delete retorno.dataset.equivoco;
    placar.textContent = '';
    enunciado.textContent = 'Preparando o exercício…';
  }

  // Opens exercise `tipo_pedido`:`semente`, then asks it to its end; each
  // step stops when another exercise or mode took the page.
  async function abre_exercicio(tipo_pedido, semente, preparado, { oculto = false } = {}) {
    const pedido = ++pedidos;
    const vale = () => modo.ativo() && pedido === pedidos;
    const { aviso, pergunta: pergunta_pedida } = ligacao.toma_abertura();
    esquece_exercicio();
    tipo.value = tipo_pedido;
    const ex = await gera_exercicio(tipo_pedido, semente);
    const execucao = await executa_exercicio(ex);
    if (!vale()) return;
    const roteiro_ex = monta_roteiro(ex, execucao);
    const aberto = mostra_exercicio(ex, tipo_pedido, roteiro_ex, { pergunta_pedida, oculto, aviso });
    const sessao = await sessao_ex.liga(ex, execucao, atual.nome, preparado, vale);
    if (!sessao) return;
    retorno.textContent = aberto.avisos.join(' ');
    if (!(await conducao.conduz_roteiro(atual, roteiro_ex, sessao, aberto.pula, vale))) return;
    sessao.solta();
    await espera_desenho();
    if (!vale()) return;
    conducao.mostra_fim(ex.tipo_real === 'construir');
  }

  // The exercise `ex` opened in the practice's state and on screen: its
  // statement, its lesson under Roteiro, its link.  Returns the state's
  // `aberto`.  "Sem dica" is on by default where the case must stay
  // hidden; the learner's choice stays while the kind does, across a
  // reload too.  Deciding blind, the table leaves this exercise out until
  // the end.
  function mostra_exercicio(ex, tipo_pedido, { itens, operacao }, { pergunta_pedida, oculto, aviso }) {
    const texto_roteiro = roteiro_do_exercicio(ex);
    roteiro.value = texto_roteiro;
    // Every line in view: a stale lesson runs to 17 of them.
    roteiro.rows = Math.max(5, texto_roteiro.split('\n').length);
    const nome = `${tipo_pedido}:${ex.semente}`;
    const total = itens.filter((i) => i.pergunta).length;
    const { aberto } = loja.muda({
      tipo: 'abre', nome, tipo_pedido, tipo_real: ex.tipo_real, total, pergunta_pedida, oculto, aviso,
    });
    sem_dica.checked = aberto.sem_dica;
    atual = { ex, nome, operacao, bytes: codifica.encode(`${texto_roteiro}\n`), numero: 0 };
    ligacao.escreve(nome);
    escreve_enunciado();
    return aberto;
  }

  // The statement: the kind's name unless "Sem dica" is on, then only the
  // operation.
  function escreve_enunciado() {
    if (!atual) return;
    const nome_real = nomes_tipos.get(atual.ex.tipo_real);
    enunciado.textContent = sem_dica.checked ? `${atual.operacao}.` : `${nome_real}: ${atual.operacao}.`;
  }
  sem_dica.addEventListener('change', () => {
    loja.muda({ tipo: 'escolhe_dica', tipo_pedido: tipo.value, ligado: sem_dica.checked });
    escreve_enunciado();
  });

  // --- the mode ----------------------------------------------------------------

  const modo = cria_modo_pratica({
    sessoes, pagina, principal, desenho, dicas, ao_entrar, ao_sair, elementos,
    ao_largar: () => {
      pedidos++;
      sessao_ex.larga();
      conducao.para();
    },
    minha: sessao_ex.minha,
  });
  const sai = modo.sai;

  function entra(tipo_pedido = tipo.value, semente = semente_nova(), opcoes_abertura = {}) {
    modo.entra();
    return abre(tipo_pedido, semente, opcoes_abertura);
  }

  botao_modo.addEventListener('click', () => (modo.ativo() ? sai() : entra()));
  novo.addEventListener('click', () => entra(tipo.value, semente_nova()));
  // Choosing a kind starts an exercise of it.
  tipo.addEventListener('change', () => entra(tipo.value, semente_nova()));
  // The lesson gets an entry of its own in the history, so that Back
  // returns to this exercise, where it was left.
  const para_aula = () => {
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
    ativo: () => modo.ativo() && atual !== null && secao.dataset.exercicio !== undefined,
    // The exercise's link with the question reached, while there is one.
    ligacao: () => (atual ? ligacao.endereco(atual.nome, atual.numero) : null),
  });

  return {
    e_da_pratica,
    // On load: a link to an exercise opens it.
    restaura: ligacao.restaura,
    sai,
    ativo: modo.ativo,
  };
}
