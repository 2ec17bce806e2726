// Rendering: the SVG drawing of the tree, updated by a keyed data join, so
// that each node keeps its element from one frame to the next and slides to
// its new place: a rotation is seen turning, not redrawn.

import { easeCubicInOut } from 'd3-ease';
import { select } from 'd3-selection';
import 'd3-transition';
import { zoom, zoomIdentity, zoomTransform } from 'd3-zoom';
import {
  afastamento_rotulo, base_rotulo, base_sinal, calcula_posicoes, raio, raio_anel,
} from './layout.js';
import { mede } from '../nucleo/modelo.js';
import { calcula_enquadramento, maior_escala_normal } from './enquadramento.js';
import { classe_fb, descreve, explica_no, nomeia_no, texto_rotulo } from './textos.js';

export const maximo_desenhado = 1000;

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
  // An unseen label, to measure each label text once in the page's own font.
  const regua = svg.append('g').attr('aria-hidden', 'true').style('visibility', 'hidden');
  const regua_texto = regua.append('text').attr('class', 'fb').node();
  const grande = select(recipiente).append('p').attr('class', 'grande').attr('role', 'status');
  const vazia = select(recipiente).append('p').attr('class', 'vazia');
  const exemplo = document.createElement('code');
  exemplo.textContent = 'i 10';
  vazia.node().append('A árvore está vazia. Para inserir um valor, digite na Entrada, por exemplo, ', exemplo,
    ', e tecle Enter.');
  // The focused node's explanation, as its tooltip gives it on hover.  Its
  // accessible name already says it, so the box is for the eyes only.
  const caixa_foco = select(recipiente).append('p')
    .attr('class', 'explicacao-foco')
    .attr('aria-hidden', 'true')
    .property('hidden', true);
  const descricao = document.getElementById('descricao-arvore');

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
  const larguras = new Map(); // label text -> its width

  const largura_de = (texto, fora) => {
    const chave = `${fora ? 'fora' : ''}|${texto}`;
    let w = larguras.get(chave);
    if (w === undefined) {
      regua.attr('class', `no ${fora ? 'fb-fora' : ''}`);
      regua_texto.textContent = texto;
      w = regua_texto.getComputedTextLength();
      // Not laid out (the drawing hidden): a generous guess, not kept.
      if (!(w > 0)) return texto.length * 9;
      larguras.set(chave, w);
    }
    return w;
  };

  // Where the focused node's explanation goes: beside the node, below,
  // above, right or left (narrower there, if need be), whichever hides the
  // fewest other nodes, never the node itself, and always inside the
  // drawing.  Worked out from the places the drawing already knows; chosen
  // when the focus or the tree changes, and kept beside the node while it
  // slides or the view moves.
  const no_focado = () => {
    const ativo = document.activeElement;
    return ativo && g_nos.node().contains(ativo) ? ativo : null;
  };
  let lugar_caixa = null; // { dx, dy } from the node's centre on screen
  const posiciona_explicacao = (escolhe = false) => {
    const alvo = no_focado();
    if (caixa_foco.property('hidden') || !alvo) return;
    // Only a node of the frame on screen has a place to explain it at: one
    // leaving (fading out with the focus still on it) has none.
    const id = select(alvo).datum().no.id;
    const d = posicoes.get(id);
    const lugar = d && atuais.get(id);
    if (!lugar) {
      caixa_foco.property('hidden', true);
      return;
    }
    const t = zoomTransform(svg.node());
    const [cx, cy] = t.apply([lugar.x, lugar.y]);
    const elemento = caixa_foco.node();
    const ajusta = (x, y, w, h) => [
      Math.max(4, Math.min(largura - w - 4, x)), Math.max(4, Math.min(altura - h - 4, y)),
    ];
    if (!escolhe && lugar_caixa) {
      const [x, y] = ajusta(cx + lugar_caixa.dx, cy + lugar_caixa.dy, elemento.offsetWidth, elemento.offsetHeight);
      elemento.style.left = `${x}px`;
      elemento.style.top = `${y}px`;
      return;
    }
    // The node's own room on screen: its ring, its sign and its label.
    const r = raio_anel * t.k;
    const rotulo_no = alvo.querySelector('text.fb');
    const w_rotulo = largura_de(rotulo_no.textContent, alvo.classList.contains('fb-fora')) * t.k;
    const x_rotulo = d.lado === 'esq' ? cx - afastamento_rotulo * t.k - w_rotulo : cx + afastamento_rotulo * t.k;
    const proprio = {
      x0: Math.min(cx - r, x_rotulo), x1: Math.max(cx + r, x_rotulo + w_rotulo),
      y0: cy - (raio_anel + 18) * t.k, y1: cy + r,
    };
    const mede_caixa = (w) => {
      elemento.style.width = w === null ? '' : `${w}px`;
      return [elemento.offsetWidth, elemento.offsetHeight];
    };
    const [w, h] = mede_caixa(null);
    const candidatos = [[cx - w / 2, proprio.y1 + 8, null, w, h], [cx - w / 2, proprio.y0 - 8 - h, null, w, h]];
    for (const lado of [1, -1]) {
      const livre = lado > 0 ? largura - proprio.x1 - 12 : proprio.x0 - 12;
      if (livre < 160) continue;
      const [wl, hl] = livre < w ? mede_caixa(livre) : [w, h];
      candidatos.push([lado > 0 ? proprio.x1 + 8 : proprio.x0 - 8 - wl, cy - hl / 2, livre < w ? wl : null, wl, hl]);
    }
    const outros = [];
    for (const [outro, p] of atuais) if (outro !== id) outros.push(t.apply([p.x, p.y]));
    let melhor = null;
    let menor = Infinity;
    for (const [x0, y0, largura_fixa, wc, hc] of candidatos) {
      const [x, y] = ajusta(x0, y0, wc, hc);
      const cobre = (px, py) => {
        const dx = px - Math.max(x, Math.min(px, x + wc));
        const dy = py - Math.max(y, Math.min(py, y + hc));
        return dx * dx + dy * dy < r * r;
      };
      const sobre_o_no = x < proprio.x1 && proprio.x0 < x + wc && y < proprio.y1 && proprio.y0 < y + hc;
      let custo = sobre_o_no ? outros.length + 1 : 0;
      for (const [px, py] of outros) if (cobre(px, py)) custo++;
      if (custo < menor) {
        menor = custo;
        melhor = { x, y, largura_fixa };
      }
    }
    mede_caixa(melhor.largura_fixa);
    elemento.style.left = `${melhor.x}px`;
    elemento.style.top = `${melhor.y}px`;
    lugar_caixa = { dx: melhor.x - cx, dy: melhor.y - cy };
  };
  const explica_foco = () => {
    // Keyboard focus only: a click on a node has its tooltip.
    const alvo = no_focado();
    if (!alvo || !alvo.matches(':focus-visible')) {
      caixa_foco.property('hidden', true);
      return;
    }
    caixa_foco.text(alvo.querySelector('title').textContent).property('hidden', false);
    posiciona_explicacao(true);
  };

  // The passage from one frame to the next runs on every node, edge and the
  // group of nodes under one transition name: a new frame stops all of it
  // where it stands, and slides on from there.
  const passagem = 'passagem';
  const interrompe_passagem = () => {
    g_nos.interrupt(passagem);
    g_nos.selectAll('g.no').interrupt(passagem);
    g_arestas.selectAll('line').interrupt(passagem);
  };

  const ampliacao = zoom()
    .scaleExtent([0.05, 4])
    .on('zoom', (evento) => {
      camada.attr('transform', evento.transform);
      if (evento.sourceEvent) ajustar = false;
      posiciona_explicacao();
    })
    .on('end', () => posiciona_explicacao(true));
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

  // Heard on the HTML box around the drawing: an SVG element with focus
  // listeners of its own would take a Tab stop in Chromium.
  recipiente.addEventListener('focusin', explica_foco);
  recipiente.addEventListener('focusout', (evento) => {
    if (!evento.relatedTarget || !g_nos.node().contains(evento.relatedTarget)) caixa_foco.property('hidden', true);
  });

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

  return {
    // Shows a frame: { arvore, destaque, fb: Map(id -> factor shown), final }.
    // `duracao` is the length of the slide in ms, 0 to jump.
    mostra(quadro, duracao) {
      interrompe_passagem();
      const arvore = quadro.arvore;
      const medida = mede(arvore);
      if (medida.nos > maximo_desenhado) {
        g_nos.selectAll('*').remove();
        g_arestas.selectAll('*').remove();
        posicoes = new Map();
        atuais.clear();
        caixa = null;
        vazia.property('hidden', true);
        caixa_foco.property('hidden', true);
        grande.text(`A árvore tem ${medida.nos} nós e altura ${medida.altura}: é grande demais para ` +
          `desenhar (o desenho vai até ${maximo_desenhado} nós). O console continua funcionando.`);
        descricao.textContent = `Árvore com ${medida.nos} nós e altura ${medida.altura}, grande demais para desenhar.`;
        return;
      }
      grande.text('');
      vazia.property('hidden', arvore !== null);
      // An empty tree (a new session, a clear) starts the view afresh: the
      // next tree is fitted again, wherever the learner had panned.
      if (arvore === null) ajustar = true;
      if (!quadro.final) {
        // Marks belong to the tree as a command leaves it.
        const pilha = arvore ? [arvore] : [];
        while (pilha.length > 0) {
          const no = pilha.pop();
          no.marcado = false;
          if (no.esq) pilha.push(no.esq);
          if (no.dir) pilha.push(no.dir);
        }
      }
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

      const fb_de = (d) => fb_do_no(d.no);
      const fb_guardado = (d) => {
        const fb = fb_de(d);
        return fb >= -1 && fb <= 1 ? fb : d.no.fb;
      };
      // Where each node starts from: where it is on screen now, or, when new,
      // where its parent is.
      const de_onde = (d) => atuais.get(d.no.id) ?? (d.pai && atuais.get(d.pai.id)) ?? d;

      const grupos = g_nos.selectAll('g.no').data(nos, (d) => d.no.id);
      const saem_nos = grupos.exit();
      const entram = grupos.enter().append('g')
        .attr('class', 'no')
        .attr('role', 'img')
        .style('opacity', 0);
      entram.append('title');
      entram.append('circle').attr('class', 'anel').attr('r', raio_anel);
      entram.append('circle').attr('class', 'corpo').attr('r', raio);
      entram.append('text').attr('class', 'valor').attr('dy', '0.35em');
      entram.append('text').attr('class', 'fb').attr('y', base_rotulo);
      entram.append('text').attr('class', 'exclamacao').attr('x', 0).attr('y', base_sinal).text('!');

      const todos = entram.merge(grupos);
      todos
        .attr('data-valor', (d) => d.no.valor)
        .attr('data-fb', fb_guardado)
        .attr('data-marcado', (d) => (d.no.marcado ? '' : null))
        .attr('data-destaque', (d) => (d.no.id === quadro.destaque ? '' : null))
        .attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1))
        .attr('data-escolhido', (d) => (escolhidos.has(d.no.id) ? '' : null))
        .attr('aria-label', (d) => nomeia_no(d.no, fb_de(d)) + (escolhidos.has(d.no.id) ? '. Escolhido' : ''))
        .attr('class', (d) => `no ${classe_fb(fb_de(d))}`)
        .on('click', (evento, d) => escolha?.(d.no));
      todos.select('title').text((d) => explica_no(d.no, fb_de(d)));
      todos.select('text.valor').text((d) => d.no.valor);
      todos.select('text.fb')
        .text((d) => texto_rotulo(d.no, fb_de(d)))
        .attr('x', (d) => (d.lado === 'esq' ? -afastamento_rotulo : afastamento_rotulo))
        .attr('text-anchor', (d) => (d.lado === 'esq' ? 'end' : 'start'));
      todos.sort((a, b) => a.no.valor - b.no.valor);

      const linhas = g_arestas.selectAll('line').data(arestas, (a) => a.id);
      const saem_linhas = linhas.exit();
      const todas = linhas.enter().append('line').style('opacity', 0).merge(linhas);

      // The passage to this frame: every node slides from where it is on
      // screen to its new place, and every edge is drawn between its two
      // nodes as they move, so a rotation is seen turning.  New nodes and
      // edges fade in, from wherever a fade stopped, never again from
      // nothing; leaving ones fade out and go.
      const trajetos = new Map(); // id -> { de, para }
      todos.each((d) => trajetos.set(d.no.id, { de: de_onde(d), para: d }));
      const arestas_do_no = new Map(); // id -> [[line, edge]] that end on it
      todas.each(function (a) {
        for (const id of [a.pai, a.id]) {
          if (!arestas_do_no.has(id)) arestas_do_no.set(id, []);
          arestas_do_no.get(id).push([this, a]);
        }
      });
      const poe_no = (elemento, id, k) => {
        const { de, para } = trajetos.get(id);
        const x = de.x + (para.x - de.x) * k;
        const y = de.y + (para.y - de.y) * k;
        atuais.set(id, { x, y });
        elemento.setAttribute('transform', `translate(${x},${y})`);
      };
      const poe_aresta = (elemento, a) => {
        const p = atuais.get(a.pai);
        const f = atuais.get(a.id);
        elemento.setAttribute('x1', p.x);
        elemento.setAttribute('y1', p.y);
        elemento.setAttribute('x2', f.x);
        elemento.setAttribute('y2', f.y);
      };
      const poe_todos = (k) => {
        todos.each(function (d) { poe_no(this, d.no.id, k); });
        todas.each(function (a) { poe_aresta(this, a); });
      };
      const conclui = () => {
        for (const id of [...atuais.keys()]) if (!posicoes.has(id)) atuais.delete(id);
        posiciona_explicacao(true);
      };
      poe_todos(0);
      if (duracao <= 0) {
        poe_todos(1);
        todos.style('opacity', 1);
        todas.style('opacity', 1);
        saem_nos.remove();
        saem_linhas.remove();
        conclui();
      } else {
        // Every part of the passage starts in this task, so all of them share
        // one start and end in the same tick of d3-timer; the drawing's own
        // part, scheduled last, runs after the nodes' in each tick and ends
        // the passage once they stand at their places.
        const passa = (selecao) => selecao.transition(passagem).duration(duracao).ease(easeCubicInOut);
        passa(todos)
          .style('opacity', 1)
          .tween('lugar', function (d) {
            const id = d.no.id;
            const suas_arestas = arestas_do_no.get(id) ?? [];
            return (k) => {
              poe_no(this, id, k);
              for (const [elemento, a] of suas_arestas) poe_aresta(elemento, a);
            };
          });
        passa(todas).style('opacity', 1);
        passa(saem_nos).style('opacity', 0).remove();
        passa(saem_linhas).style('opacity', 0).remove();
        passa(g_nos)
          .tween('explicacao', () => () => posiciona_explicacao())
          .on('end', conclui);
      }

      descricao.textContent = descreve(arvore, medida, quadro.fb);
      if (ajustar) enquadra(duracao);
      // The focused node may have changed its factor or its mark.
      if (!caixa_foco.property('hidden')) explica_foco();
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
