// The questions of an exercise in turn, between its frames, asked on
// screen (pergunta_tela.js, the rotation by hand rotacao_mao.js) and
// scored.  Each try is a transition of the practice's state (estado.js:
// `pergunta`, `tenta`, and `termina` at the end), dispatched from here
// alone; the score on screen is drawn from it.

import { avalia, escreve_retorno } from './retorno.js';
import { cria_botao } from './controles.js';
import { cria_pergunta_tela } from './pergunta_tela.js';
import { cria_rotacao_mao } from './rotacao_mao.js';
import { placar as placar_de } from './estado.js';

// `mostra_lote(quadros)` plays frames through the page's cursor and
// `espera_desenho()` resolves once the drawing has shown every frame handed
// to it; `aberto()` says whether an exercise still has the page;
// `para_aula()` opens the exercise as a lesson.
export function cria_conduz_perguntas({
  loja, desenho, tipo, area_desenho, mostra_lote, espera_desenho, aberto, para_aula, elementos,
}) {
  const { secao, grupo, texto_pergunta, opcoes, retorno, placar, novo } = elementos;
  const mao = cria_rotacao_mao({
    desenho, mostra: (quadro) => mostra_lote([quadro]), elementos: { secao, grupo, texto_pergunta, opcoes, retorno },
  });
  const tela_pergunta = cria_pergunta_tela({
    desenho, tipo, area_desenho, elementos: { grupo, secao, texto_pergunta, opcoes, retorno },
  });

  // The script's frames and questions in turn (perguntas.js) for the
  // exercise `atual`, whose `numero` notes the question reached (what its
  // link names); the first `pula` questions, over before the exercise
  // opened, are not asked again.  Resolves with whether it reached the end.
  async function conduz_roteiro(atual, { itens, nota_final }, sessao, pula, vale) {
    let numero = 0;
    let lote = [];
    // The frames since the last question, played in turn; resolves once
    // they are shown.
    const mostra_ate_aqui = async () => {
      if (lote.length > 0) mostra_lote(lote);
      lote = [];
      await espera_desenho();
    };
    for (const item of itens) {
      if (!vale()) return false;
      if (item.quadro) {
        const q = item.quadro;
        let ate = sessao.base + q.ate_operacao;
        if (q.executa) {
          // Construir's insertions, run now: the console shows them all,
          // and the view of the tree typed after them.
          await mostra_ate_aqui();
          sessao.solta();
          await sessao.fim;
          if (!vale()) return false;
          ate = sessao.traco.fim_saida;
        }
        const relato = q.relato ? { ...q.relato, posicao: sessao.base + q.relato.desde_operacao } : null;
        lote.push({ ...q, relato, ate });
        continue;
      }
      numero++;
      atual.numero = numero;
      if (numero <= pula) continue;
      await mostra_ate_aqui();
      if (!vale()) return false;
      const resultado = await faz_pergunta(item.pergunta, numero);
      if (!vale() || !resultado) return false;
      if (atual.ex.tipo_real === 'construir' && !resultado.certo) {
        opcoes.replaceChildren(cria_botao('Ver passo a passo como aula', para_aula));
      }
    }
    if (lote.length > 0) mostra_lote(lote);
    loja.muda({ tipo: 'termina' });
    if (nota_final) retorno.append(' ', nota_final);
    return true;
  }

  // The exercise over: its score, and where the focus goes next.
  // The score is the record's: in a review, what was counted before.
  function mostra_fim(construir) {
    const { certas, feitas } = placar_de(loja.le());
    placar.textContent = (construir
      ? `Fim do exercício: ${certas} de ${feitas} pontos, um por rotação e por nó que sobe, e um pela pré-ordem.`
      : `Fim do exercício: ${certas} de ${feitas} perguntas certas na primeira tentativa.`) +
      ' Para outro do mesmo tipo, pressione Novo exercício.';
    secao.dataset.fim = '';
    secao.dataset.acertos = `${certas}/${feitas}`;
    delete secao.dataset.pergunta;
    if (construir && certas < feitas) {
      grupo.hidden = false;
      texto_pergunta.textContent = 'A árvore construída está no desenho, e o console mostra a sua pré-ordem.';
      opcoes.querySelector('button')?.focus();
    } else {
      grupo.hidden = true;
      novo.focus();
    }
  }

  // Asks question `p` (number `numero`) until it is over: right, or wrong
  // twice.  Each try is a transition of the practice's state (estado.js),
  // which counts it or not, tallies its misconception, and records it as
  // it is made, so that a question left between its tries goes on where
  // it was.  Returns the last result, or null when the exercise was left.
  async function faz_pergunta(p, numero) {
    loja.muda({ tipo: 'pergunta', numero });
    const registra = ({ certo, ultima, equivoco }) => loja.muda({ tipo: 'tenta', certo, ultima, equivoco });
    for (;;) {
      mostra_placar(numero);
      const { tentativa, adiado } = loja.le().pergunta;
      const resultado = p.modo === 'rotacao'
        ? await faz_rotacao(p, numero, registra)
        : avalia(p, await tela_pergunta.pergunta(p, numero, tentativa), tentativa, adiado);
      if (!aberto() || !resultado) return null;
      registra(resultado);
      escreve_retorno(retorno, resultado);
      if (resultado.ultima) return resultado;
    }
  }

  // The rotation by hand (rotacao_mao.js) gives its own second try at each
  // move and each subtree named: the reason at the first miss, the move at
  // the second.  To the score it is one question, asked once, whose first
  // try is right when no move and no answer in it went wrong: the first
  // miss is recorded (`registra`) when it is made.  Resolves with null when
  // the exercise was left.
  // Tab from the drawing comes back to its controls, as for the other
  // questions.
  async function faz_rotacao(p, numero, registra) {
    secao.dataset.tentativa = '1';
    tela_pergunta.define_volta({ focus: () => opcoes.querySelector('button')?.focus() });
    const resultado = await mao.conduz(p, numero, (equivoco) => registra({ certo: false, ultima: false, equivoco }));
    tela_pergunta.define_volta(null);
    return resultado && { ...resultado, ultima: true };
  }

  // How many questions there are is not shown: a double rotation has more
  // of them, and the count would give it away.
  function mostra_placar(numero) {
    const { certas, feitas } = placar_de(loja.le());
    placar.textContent = `Pergunta ${numero}. Acertos na primeira tentativa: ${certas} de ${feitas}.`;
  }

  return {
    conduz_roteiro,
    mostra_fim,
    // Drops the question on screen, and the rotation by hand under way:
    // nothing answers them any more.
    para() {
      tela_pergunta.cancela();
      mao.para();
    },
  };
}
