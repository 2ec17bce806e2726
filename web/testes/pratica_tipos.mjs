// Every kind of exercise of "Praticar" does what it promises, for 50 seeds
// each: the lesson shown beside the exercise, and then its operation, run
// through the native program and the native core, show the promised case.
// The page is opened on each exercise through its link, #praticar=kind:seed.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  abre_exercicio, confere_sem_erros, gabarito, le_exercicio, saida_nativa, usa_navegador, vai_ao_exercicio,
} from './apoio_praticar.mjs';

const navegador = usa_navegador();
const sementes = Array.from({ length: 50 }, (_, i) => 1000 + 37 * i);

// How a factor after an update ends the climb; a stale factor misleads the
// insertion where the stored and the real one end it differently.
const desfecho = (fb) => (fb === 0 ? 'para' : Math.abs(fb) === 1 ? 'continua' : 'gira');

// Each kind's promise on one exercise; what comes back is added up over
// the seeds and checked at the end (`total`).
const promessas = {
  'sem-rotacao': (g) => {
    assert.equal(g.giro, null, 'no rotation');
    assert.ok(g.examinados >= 2, `at least two "Atualizando fb...", got ${g.examinados}`);
  },
  direita: (g) => rotacao(g, 'direita'),
  esquerda: (g) => rotacao(g, 'esquerda'),
  'esquerda-direita': (g) => rotacao(g, 'esquerda_direita'),
  'direita-esquerda': (g) => rotacao(g, 'direita_esquerda'),
  desatualizado: (g) => {
    assert.ok(g.linhas.some((l) => l.startsWith('d ')), 'removals before the insertion');
    const subida = [...g.caminho].reverse().slice(0, g.examinados);
    const enganado = subida.find((v) => {
      const n = g.antes.por_valor.get(v);
      const lado = g.valor < v ? -1 : 1;
      return n.fb !== n.real && desfecho(n.fb + lado) !== desfecho(n.real + lado);
    });
    assert.ok(enganado !== undefined, `a stale factor on the climb changes what the insertion does (${subida})`);
  },
  remocao: (g) => {
    assert.equal(g.operacao[0], 'd');
    assert.ok(g.antes.por_valor.has(g.valor), 'the value removed is in the tree');
    assert.equal(g.giro, null, 'a removal never turns');
    const n = g.antes.por_valor.get(g.valor);
    return { filhos: (n.esq !== null ? 1 : 0) + (n.dir !== null ? 1 : 0) };
  },
  construir: (g) => {
    assert.ok(g.linhas.length >= 4 && g.linhas.length <= 8, `4 to 8 insertions, got ${g.linhas.length}`);
    assert.ok(g.linhas.every((l) => /^i \d+$/.test(l)), 'insertions only');
    assert.equal(new Set(g.linhas).size, g.linhas.length, 'distinct values');
    assert.match(saida_nativa(`${g.linhas.join('\n')}\n`), /Rotacao a /, 'at least one rotation');
  },
  descida: (g) => {
    assert.equal(g.operacao[0], 'i');
    assert.equal(g.giro, null, 'no rotation');
    assert.ok(g.caminho.length >= 3, `the way down compares at least three nodes, got ${g.caminho.length}`);
  },
  percursos: (g) => {
    const insercoes = g.linhas.slice(0, -1);
    assert.equal(g.linhas.at(-1), 'm', 'the listings of m');
    assert.ok(insercoes.length >= 4 && insercoes.length <= 9, `4 to 9 insertions, got ${insercoes.length}`);
    assert.ok(insercoes.every((l) => /^i \d+$/.test(l)), 'insertions only');
    assert.equal(new Set(Object.values(g.listas)).size, 3, 'three listings that differ');
  },
};

function rotacao(g, giro) {
  assert.equal(g.giro, giro, `the rotation made is "${giro}"`);
  // X is the last node examined; T1..T4 are h high, X h + 2 before.
  const x = [...g.caminho].reverse()[g.examinados - 1];
  return { h1: g.antes.por_valor.get(x).altura - 2 >= 1 };
}

function confere(g) {
  if (g.tipo !== 'construir' && g.tipo !== 'percursos') {
    const nos = g.antes.linhas.length;
    assert.ok(nos >= 3 && nos <= 15, `3 to 15 nodes before the operation, got ${nos}`);
    assert.match(g.operacao, /^[id] \d+$/);
    if (g.operacao[0] === 'i') assert.ok(!g.antes.por_valor.has(g.valor), 'a new value is inserted');
  }
  return promessas[g.tipo](g) ?? {};
}

const total = {
  direita: (r) => assert.ok(r.filter((x) => x.h1).length >= 25, 'at least half with h ≥ 1'),
  esquerda: (r) => assert.ok(r.filter((x) => x.h1).length >= 25, 'at least half with h ≥ 1'),
  'esquerda-direita': (r) => assert.ok(r.filter((x) => x.h1).length >= 25, 'at least half with h ≥ 1'),
  'direita-esquerda': (r) => assert.ok(r.filter((x) => x.h1).length >= 25, 'at least half with h ≥ 1'),
  remocao: (r) => assert.deepEqual(new Set(r.map((x) => x.filhos)), new Set([0, 1, 2]),
    'leaves, nodes with one child and nodes with two all removed'),
};

describe('each kind of exercise does what it promises, checked against the native program', () => {
  for (const tipo of [...Object.keys(promessas), 'misturado']) {
    test(tipo, async () => {
      const primeiro = `${tipo}:${sementes[0]}`;
      const { contexto, pagina, erros } = await abre_exercicio(navegador(), primeiro);
      try {
        const resultados = [];
        const sorteados = new Set();
        for (const semente of sementes) {
          if (semente !== sementes[0]) await vai_ao_exercicio(pagina, `${tipo}:${semente}`);
          const ex = await le_exercicio(pagina);
          const g = gabarito(ex);
          if (tipo === 'misturado') assert.ok(ex.tipo in promessas && !['descida', 'percursos'].includes(ex.tipo), `misturado drew a kind: ${ex.tipo}`);
          else assert.equal(ex.tipo, tipo);
          sorteados.add(ex.tipo);
          try {
            resultados.push(confere(g));
          } catch (erro) {
            erro.message = `${tipo}:${semente}, lesson ${JSON.stringify(ex.roteiro)}: ${erro.message}`;
            throw erro;
          }
        }
        total[tipo]?.(resultados);
        if (tipo === 'misturado') assert.ok(sorteados.size >= 4, `misturado draws many kinds, drew ${[...sorteados]}`);
        confere_sem_erros(erros);
      } finally {
        await contexto.close();
      }
    });
  }
});
