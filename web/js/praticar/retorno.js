// Feedback on an answer.  A right answer is acknowledged in one line; a
// wrong one gets the right answer and the reason, naming the misconception
// the answer shows where there is one, with a link to the guide's section.
// The right answer itself always comes from the question (perguntas.js),
// that is, from the engine: here only the wrong answer is read, to tell
// which mistake it is.

import { escreve_opcao_fb, nenhum, unico_filho } from './perguntas.js';

// The guide's sections, by the anchors its headings get (empacota.mjs).
export const secoes = {
  fator: ['O fator de balanceamento', 'o-fator-de-balanceamento'],
  rotacoes: ['As quatro rotações', 'as-quatro-rotacoes'],
  duas_vezes: ['Por que às vezes é preciso girar duas vezes', 'por-que-as-vezes-e-preciso-girar-duas-vezes'],
  remocao: ['A remoção não rebalanceia', 'a-remocao-nao-rebalanceia'],
  desatualizado: ['Um fb desatualizado engana a inserção', 'um-fb-desatualizado-engana-a-insercao'],
  marcas: ['As marcas depois de uma remoção', 'as-marcas-depois-de-uma-remocao'],
  visao: ['Como ler a visão deitada', 'como-ler-a-visao-deitada'],
  comandos: ['Os comandos', 'os-comandos'],
};

// The misconceptions a wrong answer can show: their names, as the feedback
// opens with them.
export const equivocos = {
  sinal: 'O sinal do fb',
  sobe_apos_zero: 'A subida não continua depois de fb 0',
  simples_por_dupla: 'Rotação simples onde é preciso a dupla',
  direcao: 'A direção da rotação está invertida',
  filho_como_raiz: 'Na rotação dupla, quem sobe é o neto',
  remocao_rebalanceia: 'A remoção deste programa não rebalanceia',
  sucessor: 'O programa não usa o sucessor',
  fb_real: 'O programa decide pelo fb guardado, não pelo real',
};

const espelho = { direita: 'esquerda', esquerda: 'direita', esquerda_direita: 'direita_esquerda', direita_esquerda: 'esquerda_direita' };
const lado_de = (sinal) => (sinal < 0 ? 'esquerda' : 'direita');
const mostra_fb = (fb) => (fb > 0 ? `+${fb}` : String(fb));

// { certo, texto, equivoco (a key of `equivocos`, or null), secao (a key of
// `secoes`, or null) } for `resposta` to `p`.
export function avalia(p, resposta) {
  const c = p.certa;
  const x = p.contexto ?? {};
  if (resposta === c) return { certo: true, texto: certo_em_uma_linha(p), equivoco: null, secao: null };
  const errado = (texto, secao, equivoco = null) => ({
    certo: false,
    texto: `Resposta errada. ${equivoco ? `${equivocos[equivoco]}. ` : ''}A resposta é ${c}. ${texto}`.trim(),
    equivoco,
    secao,
  });
  switch (p.chave) {
    case 'lugar_pai':
      return errado(`O ${x.valor} desce da raiz comparando: para a esquerda quando é menor, para a direita quando é ` +
        `maior, até achar um lugar vazio, que fica à ${x.lado} do ${c}.`, 'fator');
    case 'lado':
      return errado(`${x.valor} é ${x.valor < x.pai ? 'menor' : 'maior'} que ${x.pai}.`, 'fator');
    case 'fb': {
      const depois = x.fb_antes + x.lado;
      const cresceu = `Guardado antes: ${mostra_fb(x.fb_antes)}; a subárvore da ${lado_de(x.lado)} cresceu, então ` +
        `${mostra_fb(x.fb_antes)} ${x.lado < 0 ? '− 1' : '+ 1'} = ${mostra_fb(depois)}.`;
      if (x.real_antes !== null && x.real_antes !== undefined && resposta === escreve_opcao_fb(x.real_antes + x.lado)) {
        return errado(`O fb real do ${x.valor} era ${mostra_fb(x.real_antes)}, mas ele guardava ` +
          `${mostra_fb(x.fb_antes)}, desatualizado por uma remoção, e a inserção só lê o que está guardado. ${cresceu}`,
        'desatualizado', 'fb_real');
      }
      if (resposta === escreve_opcao_fb(x.fb_antes - x.lado)) {
        return errado('Neste programa, fb é a altura da direita menos a da esquerda: crescer à esquerda ' +
          `diminui o fb, crescer à direita aumenta. ${cresceu}`, 'fator', 'sinal');
      }
      return errado(cresceu, 'fator');
    }
    case 'sobe':
      if (c === 'para' && x.fb_depois === 0) {
        return errado(`Com fb 0, a subárvore do ${x.valor} ficou com a mesma altura de antes (cresceu o lado ` +
          'mais baixo), então nada acima dela muda e a subida para.', 'fator', 'sobe_apos_zero');
      }
      if (c === 'para') return errado(`O ${x.valor} é a raiz: não há pai para examinar, a subida acaba ali.`, 'fator');
      return errado(`Com fb ${mostra_fb(x.fb_depois)}, a subárvore do ${x.valor} ficou um nível mais alta, então ` +
        'o pai também é examinado.', 'fator');
    case 'giro': {
      const pesada = c === 'direita' || c === 'esquerda_direita' ? 'esquerda' : 'direita';
      const simples = pesada === 'esquerda' ? 'direita' : 'esquerda';
      if ((c === 'esquerda_direita' || c === 'direita_esquerda') && resposta === simples) {
        return errado(`O ${x.valor} pende para a ${pesada}, mas o filho ${x.filho} pende para o outro lado ` +
          `(fb ${mostra_fb(x.fb_filho)}): uma rotação simples só passaria o desequilíbrio para o outro lado. ` +
          `Primeiro gira-se o filho, depois o ${x.valor}.`, 'duas_vezes', 'simples_por_dupla');
      }
      if (resposta === espelho[c]) {
        return errado(`O ${x.valor} pende para a ${pesada} (fb ${mostra_fb(x.fb)}), e a rotação leva o lado ` +
          `pesado para cima: rotação à ${simples}${c.includes('_') ? ', depois de girar o filho' : ''}.`,
        'rotacoes', 'direcao');
      }
      return errado(c.includes('_')
        ? `O filho ${x.filho} pende para o lado contrário ao do ${x.valor}: é preciso a rotação dupla.`
        : `O filho ${x.filho ?? ''} não pende para o lado contrário ao do ${x.valor}: basta a rotação simples.`,
      'duas_vezes');
    }
    case 'nova_raiz':
      if (x.dupla && resposta === String(x.y)) {
        return errado(`O ${x.y} é o filho; quem sobe acima do ${x.y} e do ${x.x} é o neto, o ${c}.`,
          'duas_vezes', 'filho_como_raiz');
      }
      return errado(`Na rotação, o ${x.x} desce, e o ${c} sobe para o lugar dele.`, 'rotacoes');
    case 'fb_girado':
      if (resposta === escreve_opcao_fb(-Number(c)) && c !== '0') {
        return errado('Neste programa, fb é a altura da direita menos a da esquerda.', 'rotacoes', 'sinal');
      }
      return errado(x.topo
        ? 'A nova raiz da subárvore guarda 0 depois de uma rotação.'
        : `Os fatores dos nós que giraram são postos de novo pelo programa, pelas alturas que as subárvores têm agora.`,
      'rotacoes');
    case 'substituto':
      if (x.caso === 2 && resposta === String(x.menor_direita)) {
        return errado(`Muitos livros usam o sucessor, o menor da subárvore da direita (${x.menor_direita}); este ` +
          `programa pega o maior valor da subárvore da esquerda, o ${c}.`, 'remocao', 'sucessor');
      }
      if (x.caso === 0) return errado(`O ${x.valor} é folha: simplesmente sai, e nada ocupa o lugar.`, 'remocao');
      if (x.caso === 1) return errado(`O ${x.valor} tem um filho só, que sobe para o lugar dele.`, 'remocao');
      return errado(`O ${x.valor} tem dois filhos: fica no lugar e recebe o maior valor da subárvore da ` +
        `esquerda, o ${c}.`, 'remocao');
    case 'gira_remocao':
      if (c === 'não') {
        return errado('Nos livros, a remoção de uma AVL sobe o caminho girando onde for preciso; a deste ' +
          'programa é a de uma árvore de busca comum: nenhuma rotação, nenhum fb recalculado.', 'remocao',
        'remocao_rebalanceia');
      }
      return errado('', 'remocao');
    case 'desatualizados':
      return errado('A remoção não atualiza nenhum fb: fica desatualizado cada nó cuja diferença de alturas ' +
        'mudou com a saída do nó, em geral ancestrais do lugar de onde um nó saiu.', 'marcas');
    case 'preordem':
      if (normaliza_lista(resposta) === x.em_ordem) {
        return errado('Essa é a in-order, em ordem crescente, que sai igual para qualquer árvore com esses ' +
          'valores. A pré-ordem começa pela raiz, depois a subárvore esquerda inteira, depois a direita.', 'visao');
      }
      return errado('A pré-ordem começa pela raiz, depois a subárvore esquerda inteira, depois a direita. ' +
        'Siga as inserções uma a uma no demonstrador para ver onde cada rotação muda a forma.', 'visao');
    default:
      return errado('', null);
  }
}

function certo_em_uma_linha(p) {
  const x = p.contexto ?? {};
  switch (p.chave) {
    case 'lugar_pai': return `Certo: o ${x.valor} fica pendurado no ${p.certa}.`;
    case 'lado': return `Certo: à ${p.certa} do ${x.pai}.`;
    case 'fb': return `Certo: o fb do ${x.valor} passa a ${p.certa}.`;
    case 'sobe': return p.certa === 'continua' ? 'Certo: a subida continua.' : 'Certo: a subida para aqui.';
    case 'giro': return `Certo: Rotacao a ${p.certa}...`;
    case 'nova_raiz': return `Certo: o ${p.certa} é a nova raiz da subárvore.`;
    case 'fb_girado': return `Certo: o ${x.valor} guarda ${p.certa}.`;
    case 'substituto': return `Certo: ${p.certa === nenhum ? 'nada ocupa o lugar' : p.certa === unico_filho ? 'o único filho sobe' : `o ${p.certa} sobe`}.`;
    case 'gira_remocao': return 'Certo: a remoção não gira.';
    case 'desatualizados': return `Certo: ${p.certa === nenhum ? 'nenhum nó ficou desatualizado' : `desatualizados: ${p.certa}`}.`;
    case 'preordem': return 'Certo: essa é a pré-ordem.';
    default: return 'Certo.';
  }
}

// A list of values as the learner may type it: spaces, commas or
// semicolons between them.
export const normaliza_lista = (texto) => texto.trim().split(/[\s,;]+/).filter((v) => v !== '').join(' ');

// Puts the feedback into `elemento` (the status "Retorno"), as text, with
// the link to the guide's section.
export function escreve_retorno(elemento, resultado) {
  elemento.dataset.certo = String(resultado.certo);
  if (resultado.equivoco) elemento.dataset.equivoco = resultado.equivoco;
  else delete elemento.dataset.equivoco;
  const partes = [resultado.texto];
  if (resultado.secao) {
    const [titulo, ancora] = secoes[resultado.secao];
    const link = document.createElement('a');
    link.href = `guia.html#${ancora}`;
    link.target = '_blank';
    link.rel = 'noopener';
    link.textContent = titulo;
    const aviso = document.createElement('span');
    aviso.className = 'so-leitor';
    aviso.textContent = ' (abre em nova aba)';
    link.append(aviso);
    partes.push(' Veja no guia: ', link, '.');
  }
  elemento.replaceChildren(...partes);
}
