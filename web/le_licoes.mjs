// The library's lessons, as the bundler gives them to the page and the
// tests read them: the guide's sessions and the lesson files beside it.

import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

// The guide's sessions: each input block, as documentacao_teste.py reads it
// ("^[" stands for the ESC byte), titled by the heading it stands under,
// numbered when a heading has more than one.
export function sessoes_do_guia(markdown) {
  const achadas = [];
  let titulo = 'Guia';
  const linhas = markdown.split('\n');
  for (let i = 0; i < linhas.length; i++) {
    const cabecalho = linhas[i].match(/^#{1,6} (.*)$/);
    if (cabecalho) titulo = cabecalho[1].replaceAll('`', '');
    if (linhas[i] !== '```avl-entrada') continue;
    let fim = i + 1;
    while (linhas[fim] !== '```') fim++;
    const entrada = linhas.slice(i + 1, fim).map((l) => `${l}\n`).join('').replaceAll('^[', '\x1b');
    achadas.push({ titulo, texto: entrada });
    i = fim;
  }
  const por_titulo = new Map();
  for (const s of achadas) por_titulo.set(s.titulo, (por_titulo.get(s.titulo) ?? 0) + 1);
  const vistos = new Map();
  return achadas.map((s) => {
    const n = por_titulo.get(s.titulo);
    const k = (vistos.get(s.titulo) ?? 0) + 1;
    vistos.set(s.titulo, k);
    return { grupo: 'Sessões do guia', titulo: n > 1 ? `${s.titulo} (${k} de ${n})` : s.titulo, texto: s.texto };
  });
}

// The lesson files, in the order of their names, grouped by what they
// teach: the rotations (files named for one), and removal, with the stale
// factor it leaves behind.
export function licoes_prontas(pasta) {
  if (!existsSync(pasta)) return [];
  return readdirSync(pasta).filter((a) => a.endsWith('.txt')).sort().map((a) => {
    const conteudo = readFileSync(join(pasta, a), 'utf8');
    const grupo = /rotacao/.test(a) ? 'Rotações' : 'Remoção';
    return { grupo, titulo: conteudo.split('\n')[0].replace(/^#\s*/, ''), texto: conteudo };
  });
}
