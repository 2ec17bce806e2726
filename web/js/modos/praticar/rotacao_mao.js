// The rotation done by hand.  When the engine is about to rotate, the
// learner makes the rotation on the drawing, one single rotation at a time:
// chooses the node where it turns (arrows and Enter, or a click) and the
// direction, then says which subtree changed parent.  Each move is checked
// against the halves of the engine's own rotation (rotacao_passos.js); a
// wrong move is made by the engine in a throwaway session (giro_livre.js),
// shown, and undone.  The outcome counts as one question of the exercise,
// right when no move and no answer went wrong.
//
// The controls of each of its states are in rotacao_controles.js.

import { gira_no_motor } from './giro_livre.js';
import { procura } from '../../motor/modelo.js';
import { pais_de } from './rotacao_passos.js';
import { equivocos } from './retorno.js';
import { cria_controles_giro } from './rotacao_controles.js';

const nome_direcao = { direita: 'à direita', esquerda: 'à esquerda' };
const valor_de = (arvore, id) => procura(arvore, id)?.valor;

// Why a move is not the program's, without giving the move away (neither
// the node where the half turns nor its direction); the misconception it
// shows, if one.
export function explica_jogada(passo, passos, jogada, atual) {
  const x = passos.at(-1);
  const valor_x = valor_de(atual, x.no);
  if (jogada.no === passo.no && jogada.direcao !== passo.direcao) {
    // Said of the node and the direction alike: naming the direction alone
    // would tell that the node was right.
    return {
      texto: 'Confira as duas escolhas, o nó e a direção: uma rotação leva para cima o lado mais alto da ' +
        'subárvore que desbalanceou.',
      equivoco: 'direcao',
    };
  }
  if (passos.length === 2 && passo === passos[1] && jogada.no === passos[0].no) {
    return {
      texto: 'Na rotação dupla, quem sobe ao alto da subárvore que desbalanceou é o neto; ' +
        `o filho de antes, o ${valor_de(atual, passos[0].no)}, fica embaixo.`,
      equivoco: 'filho_como_raiz',
    };
  }
  if (passos.length === 2 && passo === passos[0] && jogada.no === x.no && jogada.direcao === x.direcao) {
    return {
      texto: `O filho do ${valor_x} pende para o lado contrário ao dele: um giro só no ${valor_x} ` +
        'passaria o desequilíbrio para o outro lado.',
      equivoco: 'simples_por_dupla',
    };
  }
  return {
    texto: `Compare o lado para onde pende o ${valor_x}, que desbalanceou, com o lado para onde pende o filho ` +
      'do lado mais alto: é o que diz quantos giros são e onde está o primeiro.',
    equivoco: null,
  };
}

// What the feedback on wrong move number `erros` of half `passo` says
// after what the move did: { razao (why it is not the program's),
// resposta (the program's move, from the second miss on, or '') }.  The
// misconception `porque` (explica_jogada) shows is named as a wrong
// answer's is (retorno.js): only with the move given, since the name alone
// narrows it.
export function razao_da_jogada(passo, porque, erros) {
  const resposta = erros >= 2
    ? ` O programa gira ${nome_direcao[passo.direcao]} no ${valor_de(passo.antes, passo.no)}.`
    : '';
  const nome = resposta && porque.equivoco ? `${equivocos[porque.equivoco]}. ` : '';
  return { razao: `${nome}${porque.texto}`, resposta };
}

// `mostra(quadro)` shows a frame of the rotation, played at the page's pace.
export function cria_rotacao_mao({ desenho, mostra, elementos }) {
  const { secao, grupo, retorno } = elementos;
  const { espera_giro, espera_desfazer, espera_subarvore } = cria_controles_giro({ desenho, ...elementos });
  let vigente = 0; // each rotation started; a stale one stops at its next step
  // The drawing slides to the frame while the learner reads on: nothing
  // here waits for it.
  // Feedback on one move or answer: right (true), wrong (false), or neither.
  const diz = (texto, certo = null) => {
    if (certo === null) delete retorno.dataset.certo;
    else retorno.dataset.certo = String(certo);
    delete retorno.dataset.equivoco;
    retorno.textContent = texto;
  };

  // One half of the rotation: resolves with the number of wrong moves and
  // the first misconception shown.  `errou(equivoco)` is told of each wrong
  // move as it is made.
  async function faz_passo(passo, passos, indice, meu, errou) {
    let erros = 0;
    let equivoco = null;
    const valor_x = valor_de(passo.antes, passos.at(-1).no);
    const texto = indice === 0
      ? `O nó ${valor_x} desbalanceou. Faça no desenho a rotação que o programa faz: escolha o nó onde ela gira ` +
        'e a direção.'
      : `A subárvore do ${valor_x} ainda não está balanceada: falta um giro. Escolha o nó e a direção.`;
    for (;;) {
      const jogada = await espera_giro(texto);
      if (meu !== vigente) return null;
      const nome = `Girar ${nome_direcao[jogada.direcao]} no ${valor_de(passo.antes, jogada.no)}`;
      if (jogada.no === passo.no && jogada.direcao === passo.direcao) {
        mostra({ ...passo.quadro, linha: `Rotação à mão: ${nome.toLowerCase()}, feito.` });
        diz(`Certo: ${nome.toLowerCase()} é o que o programa faz; o ${valor_de(passo.depois, passo.subiu)} sobe ` +
          `para o lugar do ${valor_de(passo.depois, passo.no)}.`, true);
        return { erros, equivoco };
      }
      erros++;
      const porque = explica_jogada(passo, passos, jogada, passo.antes);
      equivoco ??= porque.equivoco;
      errou(porque.equivoco);
      const { razao, resposta } = razao_da_jogada(passo, porque, erros);
      const feito = await gira_no_motor(passo.antes, jogada.no, jogada.direcao);
      if (meu !== vigente) return null;
      if (feito?.sem_filho) {
        diz(`${nome} não é possível: o nó não tem filho ${jogada.direcao === 'direita' ? 'à esquerda' : 'à direita'} ` +
          `para subir. ${razao}${resposta}`, false);
        continue;
      }
      if (feito) {
        mostra({
          arvore: feito.arvore, destaque: jogada.no, fb: passo.quadro_antes.fb, relato: null, final: false,
          linha: `Rotação à mão: ${nome.toLowerCase()}, feito pelo programa para comparar; será desfeito.`,
        });
        const subiria = valor_de(feito.arvore, pais_de(feito.arvore).get(jogada.no));
        diz(`${nome} faria o que está no desenho, feito pelo programa: o ${subiria} subiria para o lugar do ` +
          `${valor_de(feito.arvore, jogada.no)}. Não é o giro que o programa faz aqui. ${razao}${resposta}`, false);
      } else {
        diz(`${nome} não é o giro do programa. ${razao}${resposta}`, false);
      }
      await espera_desfazer();
      if (meu !== vigente) return null;
      mostra({ ...passo.quadro_antes, linha: 'Rotação à mão: desfeito, a árvore como estava antes desse giro.' });
      diz(`Desfeito: a árvore voltou a como estava.${resposta}`);
    }
  }

  // The question about the subtree that changed parent: resolves with {
  // erros (wrong answers, at most 2, then the answer is told), texto (the
  // feedback on the last answer) }.  `errou()` is told of each wrong answer.
  async function pergunta_subarvore(passo, meu, errou) {
    const certa = passo.subarvore;
    const subiu = valor_de(passo.depois, passo.subiu);
    const desceu = valor_de(passo.depois, passo.no);
    const porque = certa === null
      ? `“nenhuma”: o ${subiu}, que subiu, não tinha filho do lado de dentro, e nada passou para debaixo do ${desceu}`
      : `a do ${valor_de(passo.depois, certa)}: saiu de debaixo do ${subiu}, que subiu, e passou para debaixo do ` +
        `${desceu}, que desceu`;
    for (let erros = 0; ; erros++) {
      const id = await espera_subarvore();
      if (meu !== vigente) return null;
      if (id === certa) {
        diz(`Certo: ${porque}.`, true);
        return { erros, texto: retorno.textContent };
      }
      errou(null);
      if (erros >= 1) {
        diz(`Não. A resposta é ${porque}.`, false);
        return { erros: erros + 1, texto: retorno.textContent };
      }
      diz('Não. Procure o filho do nó que subiu que, depois do giro, ficou pendurado no nó que desceu.', false);
    }
  }

  return {
    // Runs the rotation by hand of question `p` (perguntas.js): resolves
    // with a result as retorno.js makes them, or null when stopped.
    // `errou(equivoco)` is told of each wrong move or answer when it is
    // made, so that a reload cannot forget it.
    async conduz(p, numero, errou = () => {}) {
      const meu = ++vigente;
      grupo.hidden = false;
      grupo.dataset.chave = p.chave;
      secao.dataset.pergunta = String(numero);
      let erros = 0;
      let equivoco = null;
      // The feedback on the last subtree named stays before the outcome
      // when it was missed: a second miss tells the answer there.
      let sobre_subarvore = '';
      for (let i = 0; i < p.passos.length; i++) {
        secao.dataset.maoPasso = String(i + 1);
        const feito = await faz_passo(p.passos[i], p.passos, i, meu, errou);
        if (feito === null) return null;
        erros += feito.erros;
        equivoco ??= feito.equivoco;
        const subarvore = await pergunta_subarvore(p.passos[i], meu, errou);
        if (subarvore === null) return null;
        erros += subarvore.erros;
        sobre_subarvore = subarvore.erros > 0 ? `${subarvore.texto} ` : '';
      }
      delete secao.dataset.mao;
      delete secao.dataset.maoPasso;
      const giros = p.passos.map((s) => `${nome_direcao[s.direcao]} no ${valor_de(s.antes, s.no)}`).join(', depois ');
      const certo = erros === 0;
      return {
        certo,
        texto: `${sobre_subarvore}${certo ? 'Certo' : `${equivoco ? `${equivocos[equivoco]}. ` : ''}` +
          `Rotação feita, com ${erros} ${erros === 1 ? 'erro' : 'erros'}`}: o programa ` +
          `gira ${giros}. Agora, os fatores dos nós que giraram.`,
        equivoco: certo ? null : equivoco,
        secao: p.passos.length === 2 ? 'duas_vezes' : 'rotacoes',
      };
    },
    // Stops the rotation under way (the exercise was left).
    para() {
      vigente++;
      delete secao.dataset.mao;
      delete secao.dataset.maoPasso;
      desenho.define_escolha(null);
      desenho.marca_escolhidos([]);
    },
  };
}
