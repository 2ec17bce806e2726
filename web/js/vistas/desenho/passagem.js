// The passage from one frame to the next: every node slides from where it
// is on screen to its new place, and every edge is drawn between its two
// nodes as they move, so a rotation is seen turning.  New nodes and edges
// fade in, from wherever a fade stopped, never again from nothing; leaving
// ones fade out and go.  The slide is d3-transition's, eased by d3-ease.

import { easeCubicInOut } from 'd3-ease';
import 'd3-transition';

// Every node, edge and the group of nodes run under one transition name: a
// new frame stops all of it where it stands, and slides on from there.
const passagem = 'passagem';

// Stops the passage under way, where it stands.
export function interrompe_passagem(g_nos, g_arestas) {
  g_nos.interrupt(passagem);
  g_nos.selectAll('g.no').interrupt(passagem);
  g_arestas.selectAll('line').interrupt(passagem);
}

// Runs the passage to the frame whose elements are `todos` (nodes) and
// `todas` (edges), with `saem_nos` and `saem_linhas` leaving, over `duracao`
// ms (0: at once).  `atuais` (id -> { x, y }, where each node stands on
// screen) is read for where each node starts from (a new one from its
// parent) and kept up to date as they move; ids no longer drawn leave it at
// the end.  `ao_mover()` is told at every tick, `ao_concluir()` once it is
// over.
export function passa_ao_quadro({
  g_nos, todos, todas, saem_nos, saem_linhas, atuais, duracao, ao_mover, ao_concluir,
}) {
  const de_onde = (d) => atuais.get(d.no.id) ?? (d.pai && atuais.get(d.pai.id)) ?? d;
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
    for (const id of [...atuais.keys()]) if (!trajetos.has(id)) atuais.delete(id);
    ao_concluir();
  };
  poe_todos(0);
  if (duracao <= 0) {
    poe_todos(1);
    todos.style('opacity', 1);
    todas.style('opacity', 1);
    saem_nos.remove();
    saem_linhas.remove();
    conclui();
    return;
  }
  // Every part of the passage starts in this task, so all of them share one
  // start and end in the same tick of d3-timer; the drawing's own part,
  // scheduled last, runs after the nodes' in each tick and ends the passage
  // once they stand at their places.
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
    .tween('explicacao', () => () => ao_mover())
    .on('end', conclui);
}
