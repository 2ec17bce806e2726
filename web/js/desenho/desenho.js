// Rendering: the SVG drawing of the tree, updated by a keyed data join, so
// that each node keeps its element from one frame to the next and slides to
// its new place: a rotation is seen turning, not redrawn.  Here the
// drawing's state, its view (the fit, the pan and zoom, the keys that walk
// the nodes) and the frame shown; the parts are the layout (layout.js), the
// fit (enquadramento.js), the labels' measure (regua.js), the elements
// (elementos.js), the slide (passagem.js) and the focused node's
// explanation (explicacao.js).

import { select } from 'd3-selection';
import 'd3-transition';
import { zoom, zoomIdentity } from 'd3-zoom';
import { calcula_posicoes } from './layout.js';
import { mede } from '../nucleo/modelo.js';
import { calcula_enquadramento, maior_escala_normal } from './enquadramento.js';
import { descreve, texto_rotulo } from './textos.js';
import { cria_regua } from './regua.js';
import { cria_explicacao } from './explicacao.js';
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
  const explicacao = cria_explicacao({
    recipiente, svg, g_nos, largura_de,
    le_lugares: () => ({ posicoes, atuais }),
    le_tamanho: () => [largura, altura],
  });

  let ajustar = true;        // follow the tree until the learner pans or zooms
  let caixa = null;
  let nos_desenhados = [];   // the layout's nodes, for the fit
  let destaque_id = null;    // the node the step narrates, if any
  let maior_escala = maior_escala_normal;
  let foco_id = null;        // the node that takes the Tab key: the root, until
  let foco_escolhido = false; // the learner moves it
  let raiz_id = null;
  // While a question asks for a node: what to tell when one is chosen
  // (Enter or Space on the focused node, or a click), and the nodes chosen
  // so far, drawn and named as such.
  let escolha = null;
  let escolhidos = new Set();
  // The size is kept, not read at every frame (nor at the start), which
  // would force a layout: the observer below gives it before the first
  // paint.  A box that changes size (a window resized, the presentation mode, a
  // caption appearing) refits the tree, unless the learner has panned or
  // zoomed it.
  let largura = 600;
  let altura = 400;
  new ResizeObserver(([medida]) => {
    const antes = `${largura}x${altura}`;
    largura = medida.contentRect.width || largura;
    altura = medida.contentRect.height || altura;
    if (ajustar && antes !== `${largura}x${altura}`) enquadra();
  }).observe(recipiente);
  let posicoes = new Map();  // id -> the node's place in the last frame
  const atuais = new Map();  // id -> {x, y} where it is on screen now

  const ampliacao = zoom()
    .scaleExtent([0.05, 4])
    .on('zoom', (evento) => {
      camada.attr('transform', evento.transform);
      if (evento.sourceEvent) ajustar = false;
      explicacao.posiciona();
    })
    .on('end', () => explicacao.posiciona(true));
  svg.call(ampliacao).on('dblclick.zoom', null);

  // The tree fitted to its box (enquadramento.js).
  const enquadra = (duracao = 0) => {
    if (!caixa || caixa.largura === 0) return;
    const ancora = posicoes.get(destaque_id) ?? posicoes.get(raiz_id);
    if (!ancora) return;
    const { x, y, k: escala } = calcula_enquadramento({
      largura, altura, nos: nos_desenhados, caixa, ancora, maior_escala,
    });
    const t = zoomIdentity.translate(x, y).scale(escala);
    (duracao > 0 ? svg.interrupt().transition().duration(duracao) : svg.interrupt()).call(ampliacao.transform, t);
  };

  // A node reached with the arrows comes into view if it was out of it: the
  // learner has chosen where to look, so the fit to the tree stops.
  const mostra_no = (id) => {
    const d = posicoes.get(id);
    const alvo = g_nos.selectAll('g.no').filter((e) => e.no.id === id).node();
    if (!d || !alvo) return;
    const caixa_no = alvo.querySelector('circle.corpo').getBoundingClientRect();
    const area = svg.node().getBoundingClientRect();
    const dentro = caixa_no.left >= area.left && caixa_no.right <= area.right &&
      caixa_no.top >= area.top && caixa_no.bottom <= area.bottom;
    if (dentro) return;
    ajustar = false;
    svg.interrupt().call(ampliacao.translateTo, d.x, d.y);
  };

  const move_foco = (id) => {
    foco_id = id;
    foco_escolhido = true;
    g_nos.selectAll('g.no').attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1));
    mostra_no(id);
    const alvo = g_nos.selectAll('g.no').filter((d) => d.no.id === id).node();
    if (alvo) alvo.focus();
  };


  svg.on('keydown', (evento) => {
    // The focused node as the frame on screen has it (a node still fading
    // out is not in it).
    const atual = posicoes.get(foco_id);
    const passo = { '+': 1.25, '=': 1.25, '-': 0.8 }[evento.key];
    if (passo) {
      ajustar = false;
      svg.call(ampliacao.scaleBy, passo);
      evento.preventDefault();
      return;
    }
    if (!atual) return;
    if (escolha && (evento.key === 'Enter' || evento.key === ' ')) {
      evento.preventDefault();
      escolha(atual.no);
      return;
    }
    let destino = null;
    if (evento.key === 'ArrowUp') destino = atual.pai;
    else if (evento.key === 'ArrowLeft') destino = atual.no.esq;
    else if (evento.key === 'ArrowRight') destino = atual.no.dir;
    else if (evento.key === 'ArrowDown') destino = atual.no.esq ?? atual.no.dir;
    else if (evento.key === 'Home') destino = posicoes.get(raiz_id)?.no;
    if (evento.key.startsWith('Arrow') || evento.key === 'Home') evento.preventDefault();
    if (destino) move_foco(destino.id);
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
      if (arvore === null) ajustar = true;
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
      if (!foco_escolhido || !posicoes.has(foco_id)) {
        foco_id = raiz_id;
        foco_escolhido = false;
      }

      const { todos, saem_nos } = junta_nos(g_nos, nos, {
        fb_de: fb_do_no, destaque: quadro.destaque, foco_id, escolhidos, ao_clicar: (no) => escolha?.(no),
      });
      const { todas, saem_linhas } = junta_arestas(g_arestas, arestas);
      passa_ao_quadro({
        g_nos, todos, todas, saem_nos, saem_linhas, atuais, duracao,
        ao_mover: () => explicacao.posiciona(),
        ao_concluir: () => explicacao.posiciona(true),
      });

      descricao.textContent = descreve(arvore, medida, quadro.fb);
      if (ajustar) enquadra(duracao);
      // The focused node may have changed its factor or its mark.
      if (explicacao.visivel()) explicacao.explica();
    },
    // Busy while steps wait to be shown or the final tree is yet to come.
    ocupado(sim) {
      svg.attr('aria-busy', String(sim));
    },
    enquadra() {
      ajustar = true;
      enquadra(200);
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
    foca() {
      if (foco_id !== null) move_foco(foco_id);
    },
    // The largest scale a tree is fitted at (null: the usual one); the tree
    // refits, unless the learner has panned or zoomed it.
    define_maior_escala(escala) {
      maior_escala = escala ?? maior_escala_normal;
      if (ajustar) enquadra();
    },
    amplia(fator) {
      ajustar = false;
      svg.transition().duration(150).call(ampliacao.scaleBy, fator);
    },
  };
}
