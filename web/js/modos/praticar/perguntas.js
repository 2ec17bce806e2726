// The questions of an exercise, asked before each step that the engine is
// about to narrate, and the frames that show each step afterwards.  Every
// right answer is read off the engine's reports and its tree walks
// (exercicios.js runs the operation): nothing here decides what the
// algorithm does.  What is measured on the trees (heights, the values of a
// subtree) only words the question or its feedback.
//
// The script is a list of items, each { pergunta } or { quadro }: frames as
// quadros_do_comando (modelo.js) makes them, with `ate_operacao`, how far
// into the operation's output the console may show.

import { nos_em_pre_ordem, procura, quadros_do_comando } from '../../motor/modelo.js';
import { desfecho } from './exercicios.js';
import { le_percursos, percursos } from './percursos.js';
import { passos_da_rotacao } from './rotacao_passos.js';
import { escreve_fb as mostra_fb } from '../../vistas/desenho/textos.js';

// Written as the drawing writes a factor, with a true minus sign.
export const opcoes_fb = ['\u22121', '0', '+1', '±2 (desbalanceou)'];
// The climb ends one of three ways, as the guide tells them: it stops at a
// node, a rotation ends it, or it reaches the root without stopping.
export const raiz_sem_parar = 'chega à raiz sem parar';
export const opcoes_sobe = ['continua', 'para', raiz_sem_parar];
export const opcoes_lado = ['esquerda', 'direita'];
export const opcoes_giro = ['direita', 'esquerda', 'esquerda_direita', 'direita_esquerda'];
export const opcoes_gira_remocao = ['sim', 'não'];
export const nenhum = 'nenhum';
export const unico_filho = 'o único filho';

export const escreve_opcao_fb = (fb) => (fb <= -2 || fb >= 2 ? opcoes_fb[3] : mostra_fb(fb));
// The factor an option of opcoes_fb names (either minus sign), NaN for ±2.
export const le_opcao_fb = (opcao) => Number(opcao.replace('\u2212', '-'));

const por_valor = (arvore, valor) => nos_em_pre_ordem(arvore).find((no) => no.valor === valor) ?? null;
const valores_de = (arvore) => nos_em_pre_ordem(arvore).map((no) => no.valor);
export const pre_ordem = (arvore) => valores_de(arvore).join(' ');
const em_ordem = (arvore) => valores_de(arvore).sort((a, b) => a - b).join(' ');
const acha_pai = (arvore, id) => nos_em_pre_ordem(arvore).find((no) => no.esq?.id === id || no.dir?.id === id) ?? null;

// The script of exercise `ex` whose operation the engine ran as `execucao`
// (exercicios.js).  Returns { itens, operacao: text shown }.
export function monta_roteiro(ex, execucao) {
  const { antes, relatos, depois } = execucao;
  relatos.forEach((r, i) => { r.indice = i; });
  const itens = [];
  const inicial = { arvore: antes, destaque: null, fb: new Map(), relato: null, final: true, ate_operacao: 0 };
  let ultimo = inicial;
  const mostra = (quadro) => {
    itens.push({ quadro });
    ultimo = quadro;
  };
  // The tree as it stands, with one node lit, while a question waits.
  const acende = (id) => mostra({ ...ultimo, destaque: id, relato: null, final: false });
  const pergunta = (p) => itens.push({ pergunta: p });
  const feita_a_mao = new Set(); // the rotations the learner makes by hand

  if (ex.tipo_real === 'construir') {
    const valores = ex.sequencia.map((l) => Number(l.slice(2)));
    pontos_de_controle();
    pergunta({
      chave: 'preordem',
      modo: 'texto',
      texto: `Qual é a pré-ordem da árvore final, depois de ${valores.join(', ')}, como o comando m escreve em ` +
        '“Pre-order”?',
      certa: pre_ordem(depois),
      contexto: { em_ordem: em_ordem(depois), valores },
    });
    mostra({ arvore: depois, destaque: null, fb: new Map(), relato: null, final: true, ate_operacao: execucao.fim_desde_operacao, executa: true });
    return {
      itens,
      operacao: `Insira ${valores.join(', ')}, nessa ordem, numa árvore vazia. A cada inserção que gira, diga que ` +
        'rotação o programa faz e que nó sobe; no fim, a pré-ordem da árvore',
    };
  }

  mostra(inicial);
  if (ex.tipo_real === 'percursos') return perguntas_dos_percursos();
  const valor_op = Number(ex.operacao.slice(2));
  if (ex.tipo_real === 'descida') return perguntas_da_descida();
  const quadros = quadros_do_comando(antes, relatos, depois);
  const ha_marcas = nos_em_pre_ordem(antes).some((no) => no.marcado);

  if (ex.operacao.startsWith('d')) {
    const alvo = por_valor(antes, valor_op);
    const maior_esquerda = alvo.esq ? Math.max(...valores_de(alvo.esq)) : null;
    const menor_direita = alvo.dir ? Math.min(...valores_de(alvo.dir)) : null;
    const recebe = relatos.find((r) => r.tipo === 'recebe_valor');
    // The walk to the largest value on the left, as the engine made it:
    // its last node holds the value that moves up.
    const maior = relatos.filter((r) => r.tipo === 'maior_passo');
    const caso = (alvo.esq ? 1 : 0) + (alvo.dir ? 1 : 0);
    acende(alvo.id);
    pergunta({
      chave: 'substituto',
      modo: 'no',
      opcoes: [nenhum, unico_filho],
      texto: `Remova ${valor_op}. Que valor fica no lugar do nó removido? Escolha “${nenhum}”, ` +
        `“${unico_filho}”, ou escolha no desenho o nó cujo valor sobe.`,
      certa: maior.length > 0 ? String(maior.at(-1).valor) : recebe ? String(recebe.valor) : caso === 1 ? unico_filho : nenhum,
      // The one child clicked in the drawing says the same as the button.
      aceitas: caso === 1 ? [String((alvo.esq ?? alvo.dir).valor)] : [],
      contexto: { valor: valor_op, caso, maior_esquerda, menor_direita, caminho_maior: maior.map((r) => r.valor) },
    });
    pergunta({
      chave: 'gira_remocao',
      opcoes: opcoes_gira_remocao,
      texto: `Depois de remover ${valor_op}, o programa faz alguma rotação?`,
      certa: relatos.some((r) => r.tipo === 'rotacao') ? 'sim' : 'não',
      contexto: { valor: valor_op },
    });
    for (const q of quadros) if (!q.final) mostra({ ...q, ate_operacao: q.relato?.desde_operacao ?? ultimo.ate_operacao });
    const certos = nos_em_pre_ordem(depois).filter((no) => no.marcado).map((no) => no.valor).sort((a, b) => a - b);
    pergunta({
      chave: 'desatualizados',
      modo: 'nos',
      texto: 'Quais nós ficaram com o fb guardado desatualizado (diferente da altura da direita menos a da ' +
        'esquerda)? Escolha todos no desenho e confirme; se nenhum, confirme sem escolher.',
      certa: certos.length > 0 ? certos.join(', ') : nenhum,
      contexto: { certos },
    });
  } else {
    const visto = new Set();
    for (const q of quadros) {
      if (q.final) continue;
      const r = relatos[q.relato.indice];
      if (!visto.has(r.indice)) {
        visto.add(r.indice);
        perguntas_do_relato(r);
      }
      if (q.relato.parte === 1 && feita_a_mao.has(r.indice)) continue; // the learner made it
      mostra({ ...q, ate_operacao: r.desde_operacao });
    }
  }
  mostra({ ...quadros[quadros.length - 1], ate_operacao: execucao.fim_desde_operacao });
  return {
    itens,
    nota_final: ex.tipo_real === 'desatualizado' ? efeito_do_desatualizado() : '',
    operacao: ex.operacao.startsWith('d') ? `Remova ${valor_op}` : `Insira ${valor_op}`,
  };

  // "Construir": at each insertion that turns, which rotation the program
  // makes and which node comes up, each a point of its own, so that a
  // learner who loses the way at the last insertion keeps the credit of
  // the first ones.  The reports tell it all: the examined node found at ±2
  // is X, the one examined before it is its child Y on the side that grew.
  // The pre-order is asked with the tree of the last rotation still before
  // it turns: the final tree would give the answer.
  function pontos_de_controle() {
    const ate_agora = [];
    for (const comando of execucao.comandos) {
      const inserido = comando.relatos.find((r) => r.tipo === 'criado')?.valor;
      if (inserido !== undefined) ate_agora.push(inserido);
      const rotacao = comando.relatos.find((r) => r.tipo === 'rotacao');
      if (!rotacao) continue;
      const examinados = comando.relatos.filter((r) => r.tipo === 'examinado');
      const [y, x] = examinados.slice(-2);
      const topo = procura(comando.depois, rotacao.id_outro);
      const dupla = rotacao.giro === 'esquerda_direita' || rotacao.giro === 'direita_esquerda';
      // The tree as it is built: the new node in its place and the climb's
      // factors, up to the node found at ±2, lit, just before it turns.
      const quadros = quadros_do_comando(comando.antes, comando.relatos, comando.depois);
      const giro = quadros.findIndex((q) => q.relato?.tipo === 'rotacao');
      mostra({ ...quadros[giro - 1], relato: null, final: false, ate_operacao: 0 });
      pergunta({
        chave: 'giro',
        opcoes: opcoes_giro,
        texto: `Ao inserir ${inserido}, o nó ${x.valor} fica com fb ${mostra_fb(x.fb_depois)}. Qual rotação o programa faz?`,
        certa: rotacao.giro,
        contexto: { valor: x.valor, fb: x.fb_depois, fb_filho: y.fb_depois, filho: y.valor },
      });
      pergunta({
        chave: 'nova_raiz',
        opcoes: [...ate_agora].sort((a, b) => a - b).map(String),
        texto: `Depois dessa rotação, que nó passa a ser a raiz da subárvore que era do ${x.valor}?`,
        certa: String(topo.valor),
        contexto: { x: x.valor, y: y.valor, dupla },
      });
    }
  }

  // Descida: where the new node will hang, then, at each node the way down
  // compares, lit, which side the value takes; then the insertion as the
  // engine makes it.  The keys are the engine's `comparado` reports.
  function perguntas_da_descida() {
    const comparados = relatos.filter((r) => r.tipo === 'comparado' && r.lado !== 0);
    pergunta({
      chave: 'lugar_pai',
      modo: 'no',
      texto: `Insira ${valor_op}. Em que nó o novo nó vai ficar pendurado? Escolha o pai no desenho.`,
      certa: String(comparados.at(-1).valor),
      contexto: { valor: valor_op },
    });
    comparados.forEach((r, k) => {
      acende(r.id);
      pergunta({
        chave: 'descida',
        opcoes: opcoes_lado,
        texto: `O ${valor_op} é comparado com o nó ${r.valor} (aceso). Para que lado ele desce?`,
        certa: r.lado < 0 ? 'esquerda' : 'direita',
        contexto: { valor: valor_op, no: r.valor, pai: k > 0 ? comparados[k - 1].valor : null },
      });
    });
    const quadros = quadros_do_comando(antes, relatos, depois);
    for (const q of quadros) if (!q.final) mostra({ ...q, ate_operacao: q.relato?.desde_operacao ?? ultimo.ate_operacao });
    mostra({ ...quadros.at(-1), ate_operacao: execucao.fim_desde_operacao });
    return { itens, nota_final: '', operacao: `Insira ${valor_op}` };
  }

  // Percursos: one listing given whole, then the next value of another
  // while `m` is writing it, the console showing it up to there and the
  // last value written lit.  The keys are what the engine printed
  // (percursos.js), and so are the other listings a wrong answer is told
  // against.
  function perguntas_dos_percursos() {
    const listas = le_percursos(execucao.saida);
    const texto_de = (chave) => listas[chave].valores.join(' ');
    const todas = Object.fromEntries(percursos.map(([chave]) => [chave, texto_de(chave)]));
    const { inteira, seguinte, escritos } = ex.percurso;
    const [, cabecalho, nome] = percursos.find(([chave]) => chave === inteira);
    pergunta({
      chave: 'percurso',
      modo: 'texto',
      rotulo: nome[0].toUpperCase() + nome.slice(1),
      texto: `Qual é a ${nome} desta árvore, como o comando m a escreve em “${cabecalho}”? Escreva os valores ` +
        'separados por espaços.',
      certa: texto_de(inteira),
      contexto: { ordem: inteira, listas: todas },
    });
    const lista = listas[seguinte];
    const ja = lista.valores.slice(0, escritos);
    const [, cabecalho_seguinte, nome_seguinte] = percursos.find(([chave]) => chave === seguinte);
    const ultimo = nos_em_pre_ordem(antes).find((no) => String(no.valor) === ja.at(-1));
    mostra({ ...inicial, destaque: ultimo.id, final: false, ate_operacao: lista.fins[escritos - 1] });
    pergunta({
      chave: 'percurso_proximo',
      modo: 'no',
      texto: `O comando m está escrevendo a ${nome_seguinte}, em “${cabecalho_seguinte}”, e já escreveu ` +
        `${ja.join(' ')}. Qual é o próximo valor? Escolha o nó no desenho.`,
      certa: lista.valores[escritos],
      contexto: { ordem: seguinte, escritos, ultimo: Number(ja.at(-1)), listas: todas },
    });
    mostra({ ...inicial, final: true, ate_operacao: execucao.fim_desde_operacao });
    return { itens, nota_final: '', operacao: 'Os percursos da árvore, como o comando m os escreve' };
  }

  // One line on what the stale factor caused: the first examined node whose
  // stored factor, not its real one, set how the climb went on.
  function efeito_do_desatualizado() {
    const palavras = { para: 'parar a subida', continua: 'continuar a subida', gira: 'girar' };
    for (const r of relatos) {
      if (r.tipo !== 'examinado') continue;
      const no = por_valor(antes, r.valor);
      if (!no || no.fb === no.real) continue;
      const lado = Math.sign(r.fb_depois - r.fb_antes);
      const feito = desfecho(r.fb_antes + lado);
      const real = desfecho(no.real + lado);
      if (feito === real) continue;
      return `O que o fb desatualizado causou: o ${no.valor} guardava ${mostra_fb(no.fb)}, mas o real era ` +
        `${mostra_fb(no.real)}; por isso, no ${no.valor}, o programa decidiu ${palavras[feito]}, onde as ` +
        `alturas reais levariam a ${palavras[real]}.`;
    }
    return '';
  }

  function perguntas_do_relato(r) {
    const seguinte = relatos[r.indice + 1];
    switch (r.tipo) {
      case 'criado': {
        const exame = relatos.find((s) => s.tipo === 'examinado');
        if (!exame) return;
        const pai = procura(ultimo.arvore, exame.id);
        const lado = exame.fb_depois < exame.fb_antes ? 'esquerda' : 'direita';
        pergunta({
          chave: 'lugar_pai',
          modo: 'no',
          texto: `Insira ${r.valor}. Em que nó o novo nó fica pendurado? Escolha o pai no desenho.`,
          certa: String(pai.valor),
          contexto: { valor: r.valor },
        });
        pergunta({
          chave: 'lado',
          opcoes: opcoes_lado,
          texto: `De que lado de ${pai.valor} fica o ${r.valor}?`,
          certa: lado,
          contexto: { valor: r.valor, pai: pai.valor },
        });
        return;
      }
      case 'examinado': {
        acende(r.id);
        const lado = Math.sign(r.fb_depois - r.fb_antes);
        const no = por_valor(antes, r.valor);
        const real_antes = no && no.marcado ? no.real : null;
        // Past a removal the program only believes the side grew: it
        // cannot tell, since it reads the stored factors alone.  Said
        // whenever the drawing shows marked nodes, so that the wording
        // tells nothing the drawing does not.
        const desatualizado = ha_marcas;
        const cresceu = `a subárvore da ${lado < 0 ? 'esquerda' : 'direita'} cresceu`;
        pergunta({
          chave: 'fb',
          opcoes: opcoes_fb,
          texto: `Atualizando fb... do nó ${r.valor} (aceso): ${desatualizado ? `o programa conclui que ${cresceu}` : cresceu}. ` +
            'Qual é o novo fb guardado dele?',
          certa: escreve_opcao_fb(r.fb_depois),
          contexto: { valor: r.valor, fb_antes: r.fb_antes, lado, real_antes, desatualizado },
        });
        if (Math.abs(r.fb_depois) < 2) {
          const raiz = acha_pai(ultimo.arvore, r.id) === null;
          const segue = seguinte?.tipo === 'examinado';
          pergunta({
            chave: 'sobe',
            opcoes: opcoes_sobe,
            texto: `Depois do nó ${r.valor}, a subida continua para o pai?`,
            certa: segue ? 'continua' : raiz && r.fb_depois !== 0 ? raiz_sem_parar : 'para',
            contexto: { valor: r.valor, fb_depois: r.fb_depois, raiz },
          });
        }
        return;
      }
      case 'rotacao': {
        const x = procura(ultimo.arvore, r.id);
        const dupla = r.giro === 'esquerda_direita' || r.giro === 'direita_esquerda';
        const y = r.giro === 'direita' || r.giro === 'esquerda_direita' ? x.esq : x.dir;
        const topo = procura(depois, r.id_outro);
        // The factors as the climb left them, before the rotation.
        const fb_x = ultimo.fb.get(x.id) ?? x.fb;
        const fb_y = y ? ultimo.fb.get(y.id) ?? y.fb : null;
        // Done by hand, one single rotation at a time, against the engine's
        // frames of it (rotacao_passos.js); a choice among the rotations'
        // names only where the frames do not tell the halves.
        const passos = passos_da_rotacao(ultimo, r, quadros.filter((q) => q.relato?.indice === r.indice));
        if (passos) {
          feita_a_mao.add(r.indice);
          pergunta({
            chave: 'rotacao_mao',
            modo: 'rotacao',
            texto: `O nó ${x.valor} desbalanceou. Faça a rotação no desenho.`,
            certa: r.giro,
            contexto: { valor: x.valor, fb: fb_x, fb_filho: fb_y, filho: y?.valor ?? null },
            passos,
          });
        }
        if (!passos) pergunta({
          chave: 'giro',
          opcoes: opcoes_giro,
          texto: `O nó ${x.valor} ficou com fb ${mostra_fb(fb_x)}. Qual rotação o programa faz?`,
          certa: r.giro,
          contexto: { valor: x.valor, fb: fb_x, fb_filho: fb_y, filho: y?.valor ?? null },
        });
        if (!passos) pergunta({
          chave: 'nova_raiz',
          modo: 'no',
          texto: 'Qual nó passa a ser a raiz desta subárvore depois da rotação? Escolha-o no desenho.',
          certa: String(topo.valor),
          contexto: { x: x.valor, y: y?.valor ?? null, dupla },
        });
        const movidos = [topo.id, x.id];
        if (dupla && y && y.id !== topo.id) movidos.push(y.id);
        // In a double rotation the grandchild's factor before it, as the
        // climb left it, is what the new factors of X and Y follow from.
        const neto = dupla ? { valor: topo.valor, fb: ultimo.fb.get(topo.id) ?? procura(ultimo.arvore, topo.id)?.fb ?? 0 } : null;
        // The tree as the rotation left it, each factor as it stands: the
        // nodes that turned have none yet (null) until the question on
        // each is over, and the one asked is lit; the others kept theirs.
        const pendentes = new Map(movidos.map((id) => [id, null]));
        const como_esta = (destaque) => mostra({
          arvore: passos ? passos.at(-1).quadro.arvore : depois, destaque, fb: new Map(pendentes), relato: null,
          final: false, ate_operacao: ultimo.ate_operacao,
        });
        for (const id of movidos) {
          const no = procura(depois, id);
          if (passos) como_esta(id);
          pendentes.set(id, no.fb);
          pergunta({
            chave: 'fb_girado',
            opcoes: opcoes_fb.slice(0, 3),
            texto: `Depois da rotação, qual é o fb guardado do nó ${no.valor}?`,
            certa: escreve_opcao_fb(no.fb),
            contexto: { valor: no.valor, topo: no.id === topo.id, neto, real: no.real, x: x.valor },
          });
        }
        if (passos) como_esta(null);
        return;
      }
      default:
    }
  }
}

// The nodes a node question can take: any node of the tree on screen.
export const valor_do_no = (no) => String(no.valor);
