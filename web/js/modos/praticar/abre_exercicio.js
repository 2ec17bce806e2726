// Opening an exercise: generated (exercicios.js), run by the engine, shown
// (its statement, its lesson under Roteiro, its link), given the page's
// session (sessao_exercicio.js), then asked to its end
// (conduz_perguntas.js).  This module alone holds the exercise on screen
// and dispatches its opening and closing to the practice's state
// (estado.js: `abre`, `fecha`, `escolhe_dica`).

import { executa_exercicio, gera_exercicio, nomes_tipos, roteiro_do_exercicio } from './exercicios.js';
import { monta_roteiro } from './perguntas.js';

const codifica = new TextEncoder();

// `ativo()` says whether the practice has the page; `sessao_ex`, `conducao`
// and `ligacao` are the exercise's session, its questions and its link;
// `espera_desenho()` resolves once the drawing has shown every frame
// handed to it.
export function cria_abre_exercicio({
  loja, principal, sessao_ex, conducao, ligacao, ativo, espera_desenho, elementos,
}) {
  const { secao, tipo, enunciado, grupo, opcoes, retorno, placar, roteiro, sem_dica } = elementos;
  let pedidos = 0;      // each exercise opened; an older one stops at its next step
  let atual = null;     // { ex, nome, operacao, bytes, numero }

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
    const vale = () => ativo() && pedido === pedidos;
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

  return {
    abre,
    // The exercise on screen, { ex, nome, operacao, bytes, numero }, or null.
    atual: () => atual,
    // The mode is left: the exercise under way stops at its next step, its
    // operation runs to its end, and its question goes.
    larga() {
      pedidos++;
      sessao_ex.larga();
      conducao.para();
    },
  };
}
