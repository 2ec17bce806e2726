// Rendering: the SVG drawing of the tree, updated by a keyed data join, so
// that each node keeps its element from one frame to the next and slides to
// its new place: a rotation is seen turning, not redrawn.  Here the
// drawing's state and the frame shown; the parts are the layout
// (layout.js), the view, its pan, zoom and fit (vista.js, enquadramento.js),
// the keys that walk the nodes (foco.js, teclas.js), the labels' measure
// (regua.js), the elements (elementos.js), the slide (passagem.js) and the
// focused node's explanation (explicacao.js).

import { select } from 'd3-selection';
import 'd3-transition';
import { calcula_posicoes } from './layout.js';
import { mede } from '../../motor/modelo.js';
import { descreve, texto_rotulo } from './textos.js';
import { cria_regua } from './regua.js';
import { cria_explicacao } from './explicacao.js';
import { cria_vista } from './vista.js';
import { cria_foco } from './foco.js';
import { junta_arestas, junta_nos } from './elementos.js';
import { interrompe_passagem, passa_ao_quadro } from './passagem.js';

export const maximo_desenhado = 1000;

// Clears the marks of every node of `arvore`.
function tira_marcas(arvore) {
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    no.marcado = false;
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
}

export function cria_desenho(recipiente) {
  const svg = select(recipiente).append('svg')
    .attr('role', 'group')
    .attr('aria-label', 'Árvore')
    .attr('aria-describedby', 'descricao-arvore')
    .attr('aria-busy', 'false')
    .attr('class', 'arvore');
  const camada = svg.append('g').attr('class', 'camada');
  const g_arestas = camada.append('g').attr('class', 'arestas').attr('aria-hidden', 'true');
  const g_nos = camada.append('g').attr('class', 'nos');
  const largura_de = cria_regua(svg);
  const grande = select(recipiente).append('p').attr('class', 'grande').attr('role', 'status');
  const vazia = select(recipiente).append('p').attr('class', 'vazia');
  const exemplo = document.createElement('code');
  exemplo.textContent = 'i 10';
  vazia.node().append('A árvore está vazia. Para inserir um valor, digite na Entrada, por exemplo, ', exemplo,
    ', e tecle Enter.');
  const descricao = document.getElementById('descricao-arvore');

  // The frame on screen.
  let caixa = null;
  let nos_desenhados = [];   // the layout's nodes, for the fit
  let destaque_id = null;    // the node the step narrates, if any
  let raiz_id = null;
  let posicoes = new Map();  // id -> the node's place in the last frame
  const atuais = new Map();  // id -> {x, y} where it is on screen now
  // While a question asks for a node: what to tell when one is chosen
  // (Enter or Space on the focused node, or a click), and the nodes chosen
  // so far, drawn and named as such.
  let escolha = null;
  let escolhidos = new Set();

  const explicacao = cria_explicacao({
    recipiente, svg, g_nos, largura_de,
    le_lugares: () => ({ posicoes, atuais }),
    le_tamanho: () => vista.tamanho(),
  });
  const vista = cria_vista({
    recipiente, svg, camada, g_nos,
    le_quadro: () => ({
      caixa, nos: nos_desenhados, posicoes, ancora_id: posicoes.has(destaque_id) ? destaque_id : raiz_id,
    }),
    ao_mover: (fim) => explicacao.posiciona(fim),
  });
  const foco = cria_foco({
    svg, g_nos, vista,
    le_quadro: () => ({ posicoes, raiz_id }),
    le_escolha: () => escolha,
  });

  // In place of a tree too large to draw, what it is and why it is not
  // drawn; the view is emptied.
  const mostra_grande_demais = (medida) => {
    g_nos.selectAll('*').remove();
    g_arestas.selectAll('*').remove();
    posicoes = new Map();
    atuais.clear();
    caixa = null;
    vazia.property('hidden', true);
    explicacao.esconde();
    grande.text(`A árvore tem ${medida.nos} nós e altura ${medida.altura}: é grande demais para ` +
      `desenhar (o desenho vai até ${maximo_desenhado} nós). O console continua funcionando.`);
    descricao.textContent = `Árvore com ${medida.nos} nós e altura ${medida.altura}, grande demais para desenhar.`;
  };

  return {
    // Shows a frame: { arvore, destaque, fb: Map(id -> factor shown), final }.
    // `duracao` is the length of the slide in ms, 0 to jump.
    mostra(quadro, duracao) {
      interrompe_passagem(g_nos, g_arestas);
      const arvore = quadro.arvore;
      const medida = mede(arvore);
      if (medida.nos > maximo_desenhado) {
        mostra_grande_demais(medida);
        return;
      }
      grande.text('');
      vazia.property('hidden', arvore !== null);
      // An empty tree (a new session, a clear) starts the view afresh: the
      // next tree is fitted again, wherever the learner had panned.
      if (arvore === null) vista.segue_arvore();
      // Marks belong to the tree as a command leaves it.
      if (!quadro.final) tira_marcas(arvore);
      const fb_do_no = (no) => (quadro.fb.has(no.id) ? quadro.fb.get(no.id) : no.fb);
      const fora = (fb) => fb < -1 || fb > 1;
      const { nos, arestas, caixa: nova_caixa } = calcula_posicoes(arvore, (no) => {
        const fb = fb_do_no(no);
        return largura_de(texto_rotulo(no, fb), fora(fb));
      });
      caixa = nova_caixa;
      nos_desenhados = nos;
      destaque_id = quadro.destaque ?? null;
      posicoes = new Map(nos.map((d) => [d.no.id, d]));
      raiz_id = nos.length > 0 ? nos[0].no.id : null;
      foco.segue_quadro();

      const { todos, saem_nos } = junta_nos(g_nos, nos, {
        fb_de: fb_do_no, destaque: quadro.destaque, foco_id: foco.id(), escolhidos, ao_clicar: (no) => escolha?.(no),
      });
      const { todas, saem_linhas } = junta_arestas(g_arestas, arestas);
      passa_ao_quadro({
        g_nos, todos, todas, saem_nos, saem_linhas, atuais, duracao,
        ao_mover: () => explicacao.posiciona(),
        ao_concluir: () => explicacao.posiciona(true),
      });

      descricao.textContent = descreve(arvore, medida, quadro.fb);
      vista.reenquadra(duracao);
      // The focused node may have changed its factor or its mark.
      if (explicacao.visivel()) explicacao.explica();
    },
    // Busy while steps wait to be shown or the final tree is yet to come.
    ocupado(sim) {
      svg.attr('aria-busy', String(sim));
    },
    enquadra() {
      vista.segue_arvore();
      vista.enquadra(200);
    },
    // From now on, choosing a node calls `ao_escolher(no)`; null stops it.
    define_escolha(ao_escolher) {
      escolha = ao_escolher;
      svg.attr('data-escolhendo', ao_escolher ? '' : null);
    },
    // Draws the nodes whose ids are in `ids` as chosen.
    marca_escolhidos(ids) {
      escolhidos = new Set(ids);
      g_nos.selectAll('g.no')
        .attr('data-escolhido', (d) => (escolhidos.has(d.no.id) ? '' : null))
        .attr('aria-label', function (d) {
          const base = this.getAttribute('aria-label').replace(/\. Escolhido$/, '');
          return escolhidos.has(d.no.id) ? `${base}. Escolhido` : base;
        });
    },
    // Puts the keyboard focus on the node that takes it (the root, unless
    // the learner moved it).
    foca: () => foco.foca(),
    // The largest scale a tree is fitted at (null: the usual one); the tree
    // refits, unless the learner has panned or zoomed it.
    define_maior_escala(escala) {
      vista.define_maior_escala(escala);
      vista.reenquadra();
    },
    amplia: (fator) => vista.amplia(fator, 150),
  };
}
