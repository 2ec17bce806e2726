// Feedback on an answer.  A right answer gets one line of why; a first
// wrong one the reason, but neither the answer nor the misconception it
// shows; a second wrong one the right answer with the whole explanation,
// naming the misconception; both with a link to the guide's section.
// The right answer itself always comes from the question (perguntas.js),
// that is, from the engine: here only the wrong answer is read, to tell
// which mistake it is.

import { escreve_opcao_fb, le_opcao_fb, nenhum, raiz_sem_parar, unico_filho } from './perguntas.js';
import { escreve_fb as mostra_fb } from '../../vistas/desenho/textos.js';
import { nome_do_percurso, percurso_igual, percurso_seguido } from './percursos.js';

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
  percurso_trocado: 'Um percurso tomado por outro',
  compara_pai: 'Na descida, compara-se com o nó, não com o pai dele',
};

// What each listing writes at a node, as the guide tells it.
const regras_percurso = {
  pre: 'A pré-ordem escreve cada nó antes das suas subárvores: o nó, depois a subárvore esquerda inteira, depois a direita.',
  em: 'A in-order escreve, em cada nó, a subárvore esquerda inteira, depois o nó, depois a subárvore direita.',
  pos: 'A pós-ordem escreve as duas subárvores de cada nó, a esquerda e depois a direita, e só então o nó.',
};

const espelho = { direita: 'esquerda', esquerda: 'direita', esquerda_direita: 'direita_esquerda', direita_esquerda: 'esquerda_direita' };
const lado_de = (sinal) => (sinal < 0 ? 'esquerda' : 'direita');

// { certo, texto, equivoco (a key of `equivocos`, or null), secao (a key of
// `secoes`, or null), ultima (whether the question is over) } for
// `resposta` to `p`, given at try `tentativa` (1 or 2).  A first wrong try
// gets the reason only, never the answer, and the question stays; the
// second gets the answer with the whole explanation.  An answer in
// `p.aceitas` says the same as the key in another way.  The misconception
// a wrong answer shows is named only once the question is over: its name
// alone would narrow the answer (a direction "inverted" has one other).
// `anterior` is the one the first try showed, named at the second
// whatever it is.
export function avalia(p, resposta, tentativa = 2, anterior = null) {
  const c = p.certa;
  const x = p.contexto ?? {};
  const nome_de = (equivoco) => (equivoco ? `${equivocos[equivoco]}. ` : '');
  if (resposta === c || (p.aceitas ?? []).includes(resposta)) {
    const visto = tentativa >= 2 ? anterior : null;
    const antes = visto ? ` A primeira resposta mostrou um equívoco comum: ${nome_de(visto)}` : '';
    return { certo: true, texto: `${certo_em_uma_linha(p)}${antes}`.trim(), equivoco: visto, secao: null, ultima: true };
  }
  // `razao` says why without the answer; `explicacao` may name it.
  const errado = (razao, secao, visto = null, explicacao = razao) => {
    const equivoco = visto ?? (tentativa >= 2 ? anterior : null);
    const texto = tentativa < 2
      ? `Primeira tentativa errada. ${razao} Tente de novo.`
      : `Resposta errada. ${nome_de(equivoco)}A resposta é ${c}. ${explicacao}`;
    return { certo: false, texto: texto.replace(/\s+/g, ' ').trim(), equivoco, secao, ultima: tentativa >= 2 };
  };
  switch (p.chave) {
    case 'lugar_pai':
      return errado(`O ${x.valor} desce da raiz comparando: para a esquerda quando é menor, para a direita quando é ` +
        'maior, até achar um lugar vazio; o pai é o último nó comparado.', 'fator');
    case 'lado':
      return errado(`Compare o ${x.valor} com o ${x.pai}: os menores ficam à esquerda, os maiores à direita.`, 'fator',
        null, `${x.valor} é ${x.valor < x.pai ? 'menor' : 'maior'} que ${x.pai}.`);
    case 'descida': {
      const razao = `Compare o ${x.valor} com o nó aceso, o ${x.no}: à esquerda dele ficam os menores, à direita os maiores.`;
      const explicacao = `${x.valor} é ${x.valor < x.no ? 'menor' : 'maior'} que ${x.no}.`;
      const pelo_pai = x.pai === null ? null : x.valor < x.pai ? 'esquerda' : 'direita';
      if (resposta === pelo_pai) {
        return errado(razao, 'fator', 'compara_pai', `Esse seria o lado comparando com o ${x.pai}, o nó de cima, ` +
          `que já mandou o ${x.valor} até aqui; a cada nó compara-se com o próprio nó: ${explicacao}`);
      }
      return errado(razao, 'fator', null, explicacao);
    }
    case 'fb': {
      const depois = x.fb_antes + x.lado;
      const lado = lado_de(x.lado);
      const quem = x.desatualizado ? `o programa conclui que a subárvore da ${lado} cresceu` : `a subárvore da ${lado} cresceu`;
      const cresceu = `Guardado antes: ${mostra_fb(x.fb_antes)}; ${quem}, então ` +
        `${mostra_fb(x.fb_antes)} ${x.lado < 0 ? '− 1' : '+ 1'} = ${mostra_fb(depois)}.`;
      if (x.real_antes !== null && x.real_antes !== undefined && resposta === escreve_opcao_fb(x.real_antes + x.lado)) {
        return errado('A inserção só lê o fb guardado, e não as alturas, que uma remoção deixou diferentes: veja o ' +
          `que o ${x.valor} guarda.`, 'desatualizado', 'fb_real',
        `O fb real do ${x.valor} era ${mostra_fb(x.real_antes)}, mas ele guardava ${mostra_fb(x.fb_antes)}, ` +
          `desatualizado por uma remoção, e a inserção só lê o que está guardado. ${cresceu}`);
      }
      const regra = 'Neste programa, fb é a altura da direita menos a da esquerda: crescer à esquerda ' +
        'diminui o fb, crescer à direita aumenta.';
      if (resposta === escreve_opcao_fb(x.fb_antes - x.lado)) {
        return errado(`${regra} O ${x.valor} guardava ${mostra_fb(x.fb_antes)}.`, 'fator', 'sinal', `${regra} ${cresceu}`);
      }
      return errado(`O ${x.valor} guardava ${mostra_fb(x.fb_antes)}, e ${quem}.`, 'fator', null, cresceu);
    }
    case 'sobe': {
      // One reason whatever the answer: the rule, and where to look.  Its
      // application to this node is the answer, and waits for the second
      // try.
      const razao = `Olhe o fb que o ${x.valor} acabou de receber: ele diz se a subárvore do ${x.valor} mudou de ` +
        'altura. A subida passa ao pai enquanto a altura muda, e acaba na raiz.';
      if (c === 'para' && x.fb_depois === 0) {
        return errado(razao, 'fator', 'sobe_apos_zero',
          `Com fb 0, a subárvore do ${x.valor} ficou com a mesma altura de antes (cresceu o lado mais baixo), então ` +
          'nada acima dela muda e a subida para.');
      }
      if (c === raiz_sem_parar) {
        return errado(razao, 'fator', null,
          `O ${x.valor} é a raiz e ficou com fb ${mostra_fb(x.fb_depois)}: a subida chega à raiz sem parar, e a ` +
          'árvore inteira ficou um nível mais alta.');
      }
      return errado(razao, 'fator', null, `Com fb ${mostra_fb(x.fb_depois)}, a subárvore do ${x.valor} ficou um nível ` +
        `mais alta, e o ${x.valor} não é a raiz: a subida continua, e o pai também é examinado.`);
    }
    case 'giro': {
      const pesada = c === 'direita' || c === 'esquerda_direita' ? 'esquerda' : 'direita';
      const simples = pesada === 'esquerda' ? 'direita' : 'esquerda';
      const dupla = c === 'esquerda_direita' || c === 'direita_esquerda';
      const compara = x.filho === null || x.filho === undefined
        ? `Compare o lado para onde pende o ${x.valor} com o lado para onde pende o filho do lado mais alto.`
        : `Compare o lado para onde pende o ${x.valor} com o lado para onde pende o filho ${x.filho} ` +
          `(fb ${mostra_fb(x.fb_filho)}).`;
      if (dupla && resposta === simples) {
        const razao = `O ${x.valor} pende para a ${pesada}, mas o filho ${x.filho} pende para o outro lado ` +
          `(fb ${mostra_fb(x.fb_filho)}): uma rotação simples só passaria o desequilíbrio para o outro lado.`;
        return errado(compara, 'duas_vezes', 'simples_por_dupla', `${razao} Primeiro gira-se o filho, depois o ${x.valor}.`);
      }
      if (resposta === espelho[c]) {
        return errado(`O ${x.valor} pende para a ${pesada} (fb ${mostra_fb(x.fb)}), e a rotação leva o lado ` +
          'pesado para cima.', 'rotacoes', 'direcao',
        `O ${x.valor} pende para a ${pesada} (fb ${mostra_fb(x.fb)}), e a rotação leva o lado pesado para cima: ` +
          `rotação à ${simples}${dupla ? ', depois de girar o filho' : ''}.`);
      }
      return errado(compara, 'duas_vezes', null, dupla
        ? `O filho ${x.filho} pende para o lado contrário ao do ${x.valor}: é preciso a rotação dupla.`
        : `O filho ${x.filho ?? ''} não pende para o lado contrário ao do ${x.valor}: basta a rotação simples.`);
    }
    case 'nova_raiz':
      if (x.dupla && resposta === String(x.y)) {
        return errado(`O ${x.y} é o filho; na rotação dupla, quem sobe acima do filho e do ${x.x} é o neto.`,
          'duas_vezes', 'filho_como_raiz', `O ${x.y} é o filho; quem sobe acima do ${x.y} e do ${x.x} é o neto, o ${c}.`);
      }
      return errado(`Na rotação, o ${x.x} desce; pense em qual nó ocupa o lugar dele.`, 'rotacoes', null,
        `Na rotação, o ${x.x} desce, e o ${c} sobe para o lugar dele.`);
    case 'fb_girado': {
      const regra = regra_do_girado(p);
      if (resposta === escreve_opcao_fb(-le_opcao_fb(c)) && c !== '0') {
        return errado('Neste programa, fb é a altura da direita menos a da esquerda.', 'rotacoes', 'sinal',
          `Neste programa, fb é a altura da direita menos a da esquerda. ${regra}`);
      }
      return errado(x.neto && !x.topo
        ? `Numa rotação dupla, o fb do ${x.valor} sai do fb que o neto ${x.neto.valor} guardava antes de girar.`
        : 'Veja de que lado cada subárvore foi parar depois da rotação.', 'rotacoes', null, regra);
    }
    case 'substituto':
      if (x.caso === 2 && resposta === String(x.menor_direita)) {
        return errado(`Muitos livros usam o sucessor, o menor da subárvore da direita (${x.menor_direita}); este ` +
          'programa não.', 'remocao', 'sucessor',
        `Muitos livros usam o sucessor, o menor da subárvore da direita (${x.menor_direita}); este ` +
          `programa pega o maior valor da subárvore da esquerda, o ${c}.${caminho_do_maior(x)}`);
      }
      if (x.caso === 0) return errado(`Veja quantos filhos tem o ${x.valor}.`, 'remocao', null, `O ${x.valor} é folha: simplesmente sai, e nada ocupa o lugar.`);
      if (x.caso === 1) return errado(`Veja quantos filhos tem o ${x.valor}.`, 'remocao', null, `O ${x.valor} tem um filho só, que sobe para o lugar dele.`);
      return errado(`O ${x.valor} tem dois filhos: ele fica no lugar e recebe um valor de uma das subárvores.`, 'remocao', null,
        `O ${x.valor} tem dois filhos: fica no lugar e recebe o maior valor da subárvore da esquerda, o ${c}.${caminho_do_maior(x)}`);
    case 'gira_remocao':
      if (c === 'não') {
        return errado('Nos livros, a remoção de uma AVL sobe o caminho girando onde for preciso. Veja o que o ' +
          'console deste programa escreve numa remoção: algum “Atualizando fb...”?', 'remocao', 'remocao_rebalanceia',
        'Nos livros, a remoção de uma AVL sobe o caminho girando onde for preciso; a deste ' +
          'programa é a de uma árvore de busca comum: nenhuma rotação, nenhum fb recalculado.');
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
        'Siga as inserções uma a uma: cada rotação muda a forma.', 'visao');
    case 'percurso': {
      const outra = percurso_igual(x.listas, x.ordem, normaliza_lista(resposta));
      const regra = regras_percurso[x.ordem];
      return errado(`${regra} Comece pela raiz e siga a regra em cada subárvore.`, 'visao', outra && 'percurso_trocado',
        `${outra ? `A sequência dada é a ${nome_do_percurso(outra)} desta árvore. ` : ''}${regra}`);
    }
    case 'percurso_proximo': {
      const outra = percurso_seguido(x.listas, x.ordem, x.escritos, resposta);
      const regra = regras_percurso[x.ordem];
      return errado(`${regra} Veja no desenho onde está o ${x.ultimo}, o último escrito, e o que a regra escreve ` +
        'depois dele.', 'visao', outra && 'percurso_trocado',
      `${outra ? `O ${resposta} viria a seguir na ${nome_do_percurso(outra)}. ` : ''}${regra}`);
    }
    default:
      return errado('', null);
  }
}

// The walk the engine made to the largest value on the left, for the
// explanation: ' Descendo à direita desde o 10: 10, 15; o 15 não tem
// filho à direita.'
function caminho_do_maior(x) {
  const c = x.caminho_maior ?? [];
  if (c.length === 0) return '';
  return ` Descendo sempre à direita desde o ${c[0]}, o filho à esquerda do ${x.valor}: ${c.join(', ')}; ` +
    `o ${c.at(-1)} não tem filho à direita.`;
}

// Where the factor of a node that turned comes from, with the real nodes:
// in a double rotation, from the grandchild's factor before it; the values
// are the engine's, only the wording is here.
function regra_do_girado(p) {
  const x = p.contexto ?? {};
  const c = p.certa;
  let regra;
  if (x.topo) regra = `O ${x.valor} sobe para o alto da subárvore e fica com ${c}.`;
  else if (x.neto) regra = `O neto ${x.neto.valor} guardava ${mostra_fb(x.neto.fb)}, então o ${x.valor} fica ${c}.`;
  else regra = `Numa rotação simples depois de uma inserção, o ${x.valor} fica com ${c}.`;
  if (x.real !== undefined && escreve_opcao_fb(x.real) !== c) {
    regra += ` O fb real do ${x.valor} é ${mostra_fb(x.real)}: o guardado vem da regra, não das alturas, que um ` +
      'fb desatualizado deixou diferentes.';
  }
  return regra;
}

function certo_em_uma_linha(p) {
  const x = p.contexto ?? {};
  const c = p.certa;
  switch (p.chave) {
    case 'lugar_pai': return `Certo: descendo da raiz, o ${x.valor} acha um lugar vazio logo abaixo do ${c}.`;
    case 'lado': return `Certo: ${x.valor} é ${x.valor < x.pai ? 'menor' : 'maior'} que ${x.pai}, então fica à ${c}.`;
    case 'descida': return `Certo: ${x.valor} é ${x.valor < x.no ? 'menor' : 'maior'} que ${x.no}, então desce à ${c}.`;
    case 'fb': {
      const depois = x.fb_antes + x.lado;
      return `Certo: ${x.desatualizado ? 'o programa conclui que ' : ''}a subárvore da ${lado_de(x.lado)} cresceu, ` +
        `então ${mostra_fb(x.fb_antes)} ${x.lado < 0 ? '− 1' : '+ 1'} = ${mostra_fb(depois)}` +
        `${Math.abs(depois) >= 2 ? ': o nó desbalanceou, e o programa vai girar' : ''}.`;
    }
    case 'sobe':
      if (c === 'continua') return `Certo: com fb ${mostra_fb(x.fb_depois)}, a subárvore do ${x.valor} ficou mais alta, e o pai é examinado.`;
      if (c === raiz_sem_parar) return `Certo: o ${x.valor} é a raiz; a subida chega à raiz sem parar, e a árvore ficou um nível mais alta.`;
      return `Certo: com fb 0, a subárvore do ${x.valor} não mudou de altura, e a subida para.`;
    case 'giro': return `Certo: Rotacao a ${c}... — ${razao_do_giro(c, x)}`;
    case 'nova_raiz': return `Certo: o ${c} sobe para o lugar do ${x.x}${x.dupla ? ', acima do filho e do avô' : ''}.`;
    case 'fb_girado': return `Certo. ${regra_do_girado(p)}`;
    case 'substituto':
      if (c === nenhum) return `Certo: o ${x.valor} é folha e simplesmente sai.`;
      if (c === unico_filho) return `Certo: o ${x.valor} tem um filho só, que sobe para o lugar dele.`;
      return `Certo: o ${c} é o maior valor da subárvore da esquerda do ${x.valor}.`;
    case 'gira_remocao': return 'Certo: a remoção deste programa não gira nem recalcula nenhum fb.';
    case 'desatualizados': return `Certo: ${c === nenhum ? 'nenhum nó ficou desatualizado' : `desatualizados: ${c}, cujas alturas mudaram com a saída do nó`}.`;
    case 'preordem': return 'Certo: essa é a pré-ordem, raiz, subárvore esquerda, subárvore direita.';
    case 'percurso': return `Certo: essa é a ${nome_do_percurso(x.ordem)}. ${regras_percurso[x.ordem]}`;
    case 'percurso_proximo': return `Certo: na ${nome_do_percurso(x.ordem)}, depois do ${x.ultimo} vem o ${c}.`;
    default: return 'Certo.';
  }
}

function razao_do_giro(c, x) {
  const pesada = c === 'direita' || c === 'esquerda_direita' ? 'esquerda' : 'direita';
  return c.includes('_')
    ? `o ${x.valor} pende para a ${pesada}, e o filho ${x.filho} para o outro lado.`
    : `o ${x.valor} pende para a ${pesada}, e o filho ${x.filho ?? ''} para o mesmo lado.`;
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
