// The drawing's elements for a frame: a keyed data join, so that each node
// and each edge keeps its element from one frame to the next (and slides
// from where it stands, passagem.js), and each node's attributes, names and
// texts set from the frame.

import { afastamento_rotulo, base_rotulo, base_sinal, raio, raio_anel } from './layout.js';
import { classe_fb, explica_no, nomeia_no, texto_rotulo } from './textos.js';

// Joins the layout's nodes `nos` to the groups under `g_nos`, new ones
// transparent until the passage fades them in.  `fb_de(no)` is the factor
// the frame shows for a node, `destaque` the id of the node lit, `foco_id`
// the node that takes the Tab key, `escolhidos` the ids chosen for an
// answer, and `ao_clicar(no)` is told of a click on a node.  Returns
// { todos, saem_nos }: the groups of the frame, and those leaving it.
export function junta_nos(g_nos, nos, { fb_de, destaque, foco_id, escolhidos, ao_clicar }) {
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

  // The factor a node keeps: the one shown, unless out of range, which only
  // a step on its way shows.
  const fb_guardado = (d) => {
    const fb = fb_de(d.no);
    return fb >= -1 && fb <= 1 ? fb : d.no.fb;
  };
  const todos = entram.merge(grupos);
  todos
    .attr('data-valor', (d) => d.no.valor)
    .attr('data-fb', fb_guardado)
    .attr('data-marcado', (d) => (d.no.marcado ? '' : null))
    .attr('data-destaque', (d) => (d.no.id === destaque ? '' : null))
    .attr('tabindex', (d) => (d.no.id === foco_id ? 0 : -1))
    .attr('data-escolhido', (d) => (escolhidos.has(d.no.id) ? '' : null))
    .attr('aria-label', (d) => nomeia_no(d.no, fb_de(d.no)) + (escolhidos.has(d.no.id) ? '. Escolhido' : ''))
    .attr('class', (d) => `no ${classe_fb(fb_de(d.no))}`)
    .on('click', (evento, d) => ao_clicar(d.no));
  todos.select('title').text((d) => explica_no(d.no, fb_de(d.no)));
  todos.select('text.valor').text((d) => d.no.valor);
  todos.select('text.fb')
    .text((d) => texto_rotulo(d.no, fb_de(d.no)))
    .attr('x', (d) => (d.lado === 'esq' ? -afastamento_rotulo : afastamento_rotulo))
    .attr('text-anchor', (d) => (d.lado === 'esq' ? 'end' : 'start'));
  // In order of value: Tab and a screen reader meet them as the tree reads.
  todos.sort((a, b) => a.no.valor - b.no.valor);
  return { todos, saem_nos };
}

// Joins the layout's edges to the lines under `g_arestas`, new ones
// transparent.  Returns { todas, saem_linhas }.
export function junta_arestas(g_arestas, arestas) {
  const linhas = g_arestas.selectAll('line').data(arestas, (a) => a.id);
  const saem_linhas = linhas.exit();
  const todas = linhas.enter().append('line').style('opacity', 0).merge(linhas);
  return { todas, saem_linhas };
}
