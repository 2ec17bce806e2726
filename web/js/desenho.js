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
  let posicoes = new Map();  // id -> {x, y} as last drawn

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
        posicoes = new Map();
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
      const anteriores = posicoes;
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
      const lugar = (d) => `translate(${d.x},${d.y})`;
      const de_onde = (d) => {
        const antes = anteriores.get(d.no.id) ?? (d.pai && anteriores.get(d.pai.id)) ?? d;
        return `translate(${antes.x},${antes.y})`;
      };

      // A jump sets the attributes at once; only a slide needs transitions.
      // A new frame cuts short the slides of the one before.
      const anima = (selecao) =>
        duracao > 0 ? selecao.interrupt().transition().duration(duracao) : selecao.interrupt();
      const linhas = g_arestas.selectAll('line').data(arestas, (a) => a.id);
      anima(linhas.exit()).style('opacity', 0).remove();
      const novas = linhas.enter().append('line')
        .attr('x1', (a) => a.x1).attr('y1', (a) => a.y1)
        .attr('x2', (a) => a.x2).attr('y2', (a) => a.y2)
        .style('opacity', 0);
      anima(novas.merge(linhas))
        .style('opacity', 1)
        .attr('x1', (a) => a.x1).attr('y1', (a) => a.y1)
        .attr('x2', (a) => a.x2).attr('y2', (a) => a.y2);

      const grupos = g_nos.selectAll('g.no').data(nos, (d) => d.no.id);
      anima(grupos.exit()).style('opacity', 0).remove();
      const entram = grupos.enter().append('g')
        .attr('class', 'no')
        .attr('role', 'img')
        .attr('transform', de_onde)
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
      anima(todos).style('opacity', 1).attr('transform', lugar);
      todos.sort((a, b) => a.no.valor - b.no.valor);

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
