// Rendering: the SVG drawing of the tree, updated by a keyed data join, so
// that each node keeps its element from one frame to the next and slides to
// its new place: a rotation is seen turning, not redrawn.

import { select } from 'd3-selection';
import 'd3-transition';
import { zoom, zoomIdentity } from 'd3-zoom';
import { calcula_posicoes } from './layout.js';
import { mede } from './modelo.js';

export const maximo_desenhado = 1000;
const raio = 17;
const svgns = 'http://www.w3.org/2000/svg';

// Slow at both ends, as a hand would move it.
const suaviza = (t) => (t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2);

const escreve_fb = (fb) => (fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
const classe_fb = (fb) => (fb < -1 || fb > 1 ? 'fb-fora' : fb < 0 ? 'fb-neg' : fb > 0 ? 'fb-pos' : 'fb-zero');

function explica_marca(no) {
  return `Fator guardado ${escreve_fb(no.fb)}, mas a altura da direita menos a da esquerda é ${escreve_fb(no.real)}: ` +
    'a remoção não rebalanceia nem atualiza os fatores.';
}

function rotulo(no, fb_mostrado) {
  let texto = `Nó ${no.valor}, fator de balanceamento ${escreve_fb(fb_mostrado)}`;
  if (no.marcado) texto += `. Marcado: ${explica_marca(no)}`;
  return texto;
}

// Pre-order with each factor, as the drawing's text alternative.
function descreve(arvore, medida) {
  if (arvore === null) return 'A árvore está vazia.';
  const partes = [];
  const marcados = [];
  const pilha = [arvore];
  while (pilha.length > 0) {
    const no = pilha.pop();
    partes.push(`${no.valor} (fb ${escreve_fb(no.fb)})`);
    if (no.marcado) marcados.push(no.valor);
    if (no.dir) pilha.push(no.dir);
    if (no.esq) pilha.push(no.esq);
  }
  let texto = `Árvore com ${medida.nos} nós e altura ${medida.altura}. Pré-ordem: ${partes.join(', ')}.`;
  if (marcados.length > 0)
    texto += ` Nós marcados, cujo fator guardado difere das alturas: ${marcados.join(', ')}.`;
  return texto;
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
  const grande = select(recipiente).append('p').attr('class', 'grande').attr('role', 'status');
  const descricao = document.getElementById('descricao-arvore');

  let ajustar = true;        // follow the tree until the learner pans or zooms
  let caixa = null;
  let foco_id = null;        // the node that takes the Tab key: the root, until
  let foco_escolhido = false; // the learner moves it
  let raiz_id = null;
  let largura = recipiente.clientWidth || 600;
  let altura = recipiente.clientHeight || 400;
  // The size is kept, not read at every frame, which would force a layout.
  new ResizeObserver(([medida]) => {
    largura = medida.contentRect.width || largura;
    altura = medida.contentRect.height || altura;
  }).observe(recipiente);
  let posicoes = new Map();  // id -> the node's place in the last frame
  const atuais = new Map();  // id -> {x, y} where it is on screen now
  let movimento = null;      // the pending animation frame of a slide

  const ampliacao = zoom()
    .scaleExtent([0.05, 4])
    .on('zoom', (evento) => {
      camada.attr('transform', evento.transform);
      if (evento.sourceEvent) ajustar = false;
    });
  svg.call(ampliacao).on('dblclick.zoom', null);

  const enquadra = (duracao = 0) => {
    if (!caixa) return;
    const w = caixa.largura + 4 * raio;
    const h = caixa.altura + 4 * raio;
    const escala = Math.min(1.5, largura / w, altura / h);
    const t = zoomIdentity
      .translate(largura / 2 - escala * (caixa.x + caixa.largura / 2), 2 * raio * escala + 4)
      .scale(escala);
    (duracao > 0 ? svg.interrupt().transition().duration(duracao) : svg.interrupt()).call(ampliacao.transform, t);
  };

  const move_foco = (id) => {
    foco_id = id;
    foco_escolhido = true;
    g_nos.selectAll('g.no').attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1));
    const alvo = g_nos.selectAll('g.no').filter((d) => d.no.id === id).node();
    if (alvo) alvo.focus();
  };

  svg.on('keydown', (evento) => {
    const atual = g_nos.selectAll('g.no').filter((d) => d.no.id === foco_id).datum?.();
    const passo = { '+': 1.25, '=': 1.25, '-': 0.8 }[evento.key];
    if (passo) {
      ajustar = false;
      svg.call(ampliacao.scaleBy, passo);
      evento.preventDefault();
      return;
    }
    if (!atual) return;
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
      const arvore = quadro.arvore;
      const medida = mede(arvore);
      if (medida.nos > maximo_desenhado) {
        g_nos.selectAll('*').remove();
        g_arestas.selectAll('*').remove();
        if (movimento !== null) cancelAnimationFrame(movimento);
        movimento = null;
        posicoes = new Map();
        atuais.clear();
        grande.text(`A árvore tem ${medida.nos} nós e altura ${medida.altura}: é grande demais para ` +
          `desenhar (o desenho vai até ${maximo_desenhado} nós). O console continua funcionando.`);
        descricao.textContent = `Árvore com ${medida.nos} nós e altura ${medida.altura}, grande demais para desenhar.`;
        return;
      }
      grande.text('');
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
      const { nos, arestas, caixa: nova_caixa } = calcula_posicoes(arvore);
      caixa = nova_caixa;
      posicoes = new Map(nos.map((d) => [d.no.id, d]));
      raiz_id = nos.length > 0 ? nos[0].no.id : null;
      if (!foco_escolhido || !posicoes.has(foco_id)) {
        foco_id = raiz_id;
        foco_escolhido = false;
      }

      const fb_de = (d) => (quadro.fb.has(d.no.id) ? quadro.fb.get(d.no.id) : d.no.fb);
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
      entram.append('circle').attr('class', 'anel').attr('r', raio + 5);
      entram.append('circle').attr('class', 'corpo').attr('r', raio);
      entram.append('text').attr('class', 'valor').attr('dy', '0.35em');
      entram.append('text').attr('class', 'fb').attr('x', raio + 2).attr('y', -raio + 2);
      entram.append('text').attr('class', 'exclamacao').attr('x', -raio - 11).attr('y', -raio + 6).text('!');

      const todos = entram.merge(grupos);
      todos
        .attr('data-valor', (d) => d.no.valor)
        .attr('data-fb', fb_guardado)
        .attr('data-marcado', (d) => (d.no.marcado ? '' : null))
        .attr('data-destaque', (d) => (d.no.id === quadro.destaque ? '' : null))
        .attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1))
        .attr('aria-label', (d) => rotulo(d.no, fb_de(d)))
        .attr('class', (d) => `no ${classe_fb(fb_de(d))}`);
      todos.select('title').text((d) => (d.no.marcado ? explica_marca(d.no) : `fb ${escreve_fb(fb_de(d))}`));
      todos.select('text.valor').text((d) => d.no.valor);
      todos.select('text.fb').text((d) => escreve_fb(fb_de(d)));
      todos.sort((a, b) => a.no.valor - b.no.valor);

      const linhas = g_arestas.selectAll('line').data(arestas, (a) => a.id);
      const saem_linhas = linhas.exit();
      const todas = linhas.enter().append('line').style('opacity', 0).merge(linhas);

      // The slide: every node moves from where it is to its new place, and
      // every edge is drawn between its two nodes as they move, so a rotation
      // is seen turning.  A new frame stops the slide where it is.
      if (movimento !== null) cancelAnimationFrame(movimento);
      movimento = null;
      const trajetos = [];
      todos.each(function (d) {
        // A node still fading in (or out, and now back) fades in from here.
        const novo = this.style.opacity !== '1';
        trajetos.push({ elemento: this, id: d.no.id, de: de_onde(d), para: d, novo });
      });
      const fios = [];
      todas.each(function (a) {
        const novo = this.style.opacity !== '1';
        fios.push({ elemento: this, filho: a.id, pai: a.pai, novo });
      });
      const saindo = [];
      saem_nos.each(function () { saindo.push(this); });
      saem_linhas.each(function () { saindo.push(this); });

      const aplica = (k) => {
        for (const t of trajetos) {
          const x = t.de.x + (t.para.x - t.de.x) * k;
          const y = t.de.y + (t.para.y - t.de.y) * k;
          atuais.set(t.id, { x, y });
          t.elemento.setAttribute('transform', `translate(${x},${y})`);
          if (t.novo) t.elemento.style.opacity = String(k);
        }
        for (const f of fios) {
          const a = atuais.get(f.pai);
          const b = atuais.get(f.filho);
          f.elemento.setAttribute('x1', a.x);
          f.elemento.setAttribute('y1', a.y);
          f.elemento.setAttribute('x2', b.x);
          f.elemento.setAttribute('y2', b.y);
          if (f.novo) f.elemento.style.opacity = String(k);
        }
        for (const elemento of saindo) elemento.style.opacity = String(1 - k);
      };
      const conclui = () => {
        aplica(1);
        for (const elemento of saindo) elemento.remove();
        for (const id of [...atuais.keys()]) if (!posicoes.has(id)) atuais.delete(id);
        movimento = null;
      };
      if (duracao <= 0) {
        conclui();
      } else {
        const inicio = performance.now();
        const quadro_seguinte = (agora) => {
          const t = Math.min(1, (agora - inicio) / duracao);
          if (t >= 1) return conclui();
          aplica(suaviza(t));
          movimento = requestAnimationFrame(quadro_seguinte);
        };
        aplica(0);
        movimento = requestAnimationFrame(quadro_seguinte);
      }

      descricao.textContent = descreve(arvore, medida);
      if (ajustar) enquadra(duracao);
    },
    // Busy while steps wait to be shown or the final tree is yet to come.
    ocupado(sim) {
      svg.attr('aria-busy', String(sim));
    },
    enquadra() {
      ajustar = true;
      enquadra(200);
    },
    amplia(fator) {
      ajustar = false;
      svg.transition().duration(150).call(ampliacao.scaleBy, fator);
    },
  };
}
