// What the page says in words about the tree (vistas/desenho/textos.js), on the
// frames the engine's own reports make: the drawing's text alternative, the
// line that tells each step, and the one way a factor is written.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mede } from '../../js/motor/modelo.js';
import { descreve, explica } from '../../js/vistas/desenho/textos.js';
import { avalia } from '../../js/modos/praticar/retorno.js';
import { gerador, comandos_da_pagina } from './apoio.mjs';

// The frames of each command of `entrada`, as the page makes them.
const quadros_de = async (entrada) => (await comandos_da_pagina(entrada)).map((c) => c.quadros);

const descricao_de = (q) => descreve(q.arvore, mede(q.arvore), q.fb);
// The factor the text gives each value: value -> "−2".
const fatores_ditos = (texto) => new Map([...texto.matchAll(/(-?\d+) \(fb ([^)]+)\)/g)].map(([, v, fb]) => [Number(v), fb]));

describe('the text alternative', () => {
  test('gives the factors the step draws, not those the tree stored before it', async () => {
    // The lines, the command whose steps are read, the step, and the
    // pre-order the text must give there.
    const casos = [
      {
        nome: 'the walk up at 30, before the double rotation',
        entrada: 'i 30\ni 10\ni 20\n', comando: 3,
        passo: (r) => r?.tipo === 'examinado' && r.valor === 30,
        ordem: '30 (fb \u22122), 10 (fb +1), 20 (fb 0)',
      },
      {
        nome: 'half-way through the double rotation, the factors as they stood',
        entrada: 'i 30\ni 10\ni 20\n', comando: 3,
        passo: (r) => r?.tipo === 'rotacao' && r.parte === 1,
        ordem: '30 (fb \u22122), 20 (fb 0), 10 (fb +1)',
      },
      {
        nome: 'a factor a removal left stale, taken on by the insertion',
        entrada: 'i 20\ni 10\nd 10\ni 5\n', comando: 4,
        passo: (r) => r?.tipo === 'examinado' && r.valor === 20,
        ordem: '20 (fb \u22122), 5 (fb 0)',
      },
    ];
    for (const caso of casos) {
      const quadros = (await quadros_de(caso.entrada))[caso.comando];
      const q = quadros.find((x) => caso.passo(x.relato));
      assert.ok(q, `${caso.nome}: the step is there`);
      assert.ok(descricao_de(q).includes(`Pré-ordem: ${caso.ordem}.`), `${caso.nome}: ${descricao_de(q)}`);
    }
  });

  test('at every examined step of a long session, gives the examined node the factor the engine reports', async () => {
    // Insertions and removals over few values: removals leave stale
    // factors, which later insertions take on.
    const proximo = gerador(2027);
    const linhas = Array.from({ length: 600 }, () => `${proximo() % 5 < 2 ? 'd' : 'i'} ${proximo() % 40}\n`);
    const comandos = await quadros_de(linhas.join(''));
    let vistos = 0;
    for (const quadros of comandos) {
      for (const q of quadros) {
        if (q.relato?.tipo !== 'examinado') continue;
        const r = q.relato;
        const esperado = r.fb_depois > 0 ? `+${r.fb_depois}` : r.fb_depois < 0 ? `\u2212${-r.fb_depois}` : '0';
        assert.equal(fatores_ditos(descricao_de(q)).get(r.valor), esperado, `${r.valor}: ${descricao_de(q)}`);
        vistos++;
      }
    }
    assert.ok(vistos > 100, `the session examined ${vistos} nodes`);
  });
});

describe('the step line', () => {
  test('tells each step of each kind of command, in the order the engine reports them', async () => {
    // Each command and the lines its steps show.
    const casos = [
      ['i 30', ['Novo nó 30, com fb 0.']],
      ['i 10', ['Novo nó 10, com fb 0.', 'Nó 30: a subárvore da esquerda cresceu; fb 0 → −1.']],
      ['i 20', [
        'Novo nó 20, com fb 0.',
        'Nó 10: a subárvore da direita cresceu; fb 0 → +1.',
        'Nó 30: a subárvore da esquerda cresceu; fb −1 → −2. Desbalanceado: é preciso girar.',
        'Rotação dupla esquerda-direita no nó 30, parte 1 de 2: rotação simples à esquerda no filho 10; ' +
          '20 sobe para o lugar de 10. Os fatores ainda não mudam.',
        'Rotação dupla esquerda-direita no nó 30, parte 2 de 2: rotação simples à direita no nó 30; ' +
          '20 sobe para o lugar de 30.',
        'Fim do balanceamento: 20 é a nova raiz da subárvore e guarda fb 0.',
      ]],
      ['i 20', ['20 já está na árvore.']],
      ['d 40', ['40 não está na árvore.']],
      ['i 25', [
        'Novo nó 25, com fb 0.',
        'Nó 30: a subárvore da esquerda cresceu; fb 0 → −1.',
        'Nó 20: a subárvore da direita cresceu; fb 0 → +1.',
      ]],
      ['i 5', [
        'Novo nó 5, com fb 0.',
        'Nó 10: a subárvore da esquerda cresceu; fb 0 → −1.',
        'Nó 20: a subárvore da esquerda cresceu; fb +1 → 0. A altura não mudou: a atualização para aqui.',
      ]],
      ['d 20', ['O nó que guardava 10 sai da árvore.', 'O nó fica no lugar e recebe 10, o maior valor da subárvore da esquerda.']],
      ['l', ['Todos os nós foram retirados.']],
    ];
    const comandos = await quadros_de(casos.map(([linha]) => `${linha}\n`).join(''));
    for (const [k, [linha, esperadas]] of casos.entries()) {
      const ditas = comandos[k + 1].filter((q) => q.relato).map((q) => explica(q.relato));
      assert.deepEqual(ditas, esperadas, linha);
    }
  });
});

describe('a factor written one way', () => {
  test('the practice\'s feedback writes a negative factor with the minus sign the drawing uses', () => {
    // A question as perguntas.js makes it, a wrong answer, the try, and
    // what the feedback then says of a factor.
    const casos = [
      [{ chave: 'fb', certa: '\u22121', contexto: { valor: 40, fb_antes: 0, lado: -1, real_antes: null } }, '+1', 2,
        'então 0 \u2212 1 = \u22121.'],
      [{ chave: 'fb', certa: '+1', contexto: { valor: 40, fb_antes: 0, lado: 1, real_antes: -1, desatualizado: true } },
        '0', 2, 'O fb real do 40 era \u22121,'],
      [{ chave: 'giro', certa: 'direita', contexto: { valor: 50, fb: -2, fb_filho: -1, filho: 30 } }, 'esquerda', 1,
        '(fb \u22122)'],
      [{ chave: 'sobe', certa: 'continua', contexto: { valor: 10, fb_depois: -1, raiz: false } }, 'para', 2,
        'Com fb \u22121,'],
    ];
    for (const [p, errada, tentativa, trecho] of casos) {
      const texto = avalia(p, errada, tentativa).texto;
      assert.ok(texto.includes(trecho), `${p.chave}: ${texto}`);
      assert.doesNotMatch(texto, /-\d/, `${p.chave}: ${texto}`);
    }
  });
});
