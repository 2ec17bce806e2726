// The tree in view: every picture of a command (a new leaf on its way down,
// half-way through a rotation, the end) is laid out in order from left to
// right, and fitted to its box, whatever the box; a tree too large to fit
// at a readable size keeps the node the step narrates in view.  The frames
// are the engine's, as the page makes them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { calcula_posicoes, raio_anel } from '../../js/vistas/desenho/layout.js';
import { calcula_enquadramento, maior_escala_normal, menor_escala } from '../../js/vistas/desenho/enquadramento.js';
import { texto_rotulo } from '../../js/vistas/desenho/textos.js';
import { comandos_da_pagina, fora_de_ordem, gerador, sessao_aleatoria } from './apoio.mjs';

// Drawings' boxes, in CSS px, as the page gives them: in Apresentar at
// 1024×768 (100%, 125%, 150%), on the page at 1024×768 and at 1920×1080 at
// 150%, on a phone 390 px wide, and a box squeezed flat.
const caixas = [[1000, 370], [790, 290], [650, 230], [490, 330], [610, 300], [372, 300], [600, 120]];

// The label's width, about as the page's font gives it.
const largura_rotulo = (fbs) => (no) => texto_rotulo(no, fbs.has(no.id) ? fbs.get(no.id) : no.fb).length * 7.5;

// Every picture of every command of `texto`: { arvore, destaque, fb }.
async function quadros_de(texto) {
  const quadros = [];
  for (const c of await comandos_da_pagina(texto)) quadros.push(...c.quadros.filter((q) => q.arvore !== null));
  return quadros;
}

// Where the layout's box and a node's ring land in a box `largura` ×
// `altura` under the view `v`.
const na_tela = (v, x, y) => [v.x + v.k * x, v.y + v.k * y];
const caixa_dentro = (v, c, largura, altura) => {
  const [x0, y0] = na_tela(v, c.x, c.y);
  const [x1, y1] = na_tela(v, c.x + c.largura, c.y + c.altura);
  return x0 >= -1e-6 && y0 >= -1e-6 && x1 <= largura + 1e-6 && y1 <= altura + 1e-6;
};
const no_dentro = (v, p, largura, altura) => {
  const [x, y] = na_tela(v, p.x, p.y);
  const r = raio_anel * v.k;
  return x - r >= 0 && y - r >= 0 && x + r <= largura && y + r <= altura;
};


const ancora_de = (disposicao, quadro) =>
  disposicao.nos.find((p) => p.no.id === quadro.destaque) ?? disposicao.nos[0];

test('every picture of building 1 to 31, and of 31 to 1, is fitted whole to every box', async () => {
  for (const ordem of ['crescente', 'decrescente']) {
    const valores = Array.from({ length: 31 }, (_, i) => (ordem === 'crescente' ? i + 1 : 31 - i));
    const quadros = await quadros_de(valores.map((v) => `i ${v}\n`).join(''));
    assert.ok(quadros.some((q) => q.relato?.tipo === 'rotacao'), 'the build rotates on the way');
    for (const [n, quadro] of quadros.entries()) {
      const disposicao = calcula_posicoes(quadro.arvore, largura_rotulo(quadro.fb));
      assert.equal(fora_de_ordem(disposicao.nos), null, `${ordem}, picture ${n}`);
      for (const [largura, altura] of caixas) {
        for (const maior_escala of [maior_escala_normal, 3]) {
          const v = calcula_enquadramento({ largura, altura, ...disposicao, ancora: ancora_de(disposicao, quadro), maior_escala });
          assert.ok(caixa_dentro(v, disposicao.caixa, largura, altura),
            `${ordem}, picture ${n} (${disposicao.nos.length} nodes) in ${largura}×${altura}: ${JSON.stringify(v)}`);
          assert.ok(v.k <= maior_escala);
        }
      }
    }
  }
});

test('a small tree stands in the middle of the box, at no more than the largest scale', async () => {
  const quadros = await quadros_de('i 2\ni 1\ni 3\n');
  const disposicao = calcula_posicoes(quadros.at(-1).arvore, largura_rotulo(new Map()));
  for (const [largura, altura] of caixas) {
    const v = calcula_enquadramento({ largura, altura, ...disposicao, ancora: disposicao.nos[0] });
    const c = disposicao.caixa;
    const [x0, y0] = na_tela(v, c.x, c.y);
    const [x1, y1] = na_tela(v, c.x + c.largura, c.y + c.altura);
    assert.ok(Math.abs(x0 - (largura - x1)) < 1e-6 && Math.abs(y0 - (altura - y1)) < 1e-6, `${largura}×${altura}`);
    assert.ok(v.k <= maior_escala_normal);
  }
});

test('a tree too large to fit keeps a readable scale and the narrated node in view', async () => {
  // 200 values in an order that rotates every way, then removals: the
  // narrated node is anywhere in a tree far wider than the box.
  const valores = Array.from({ length: 200 }, (_, i) => (i * 37) % 1009);
  const texto = valores.map((v) => `i ${v}\n`).join('') + valores.slice(0, 30).map((v) => `d ${v * 3 % 1009}\n`).join('') +
    [5, 500, 1000, 250, 750].map((v) => `i ${v}\n`).join('');
  const todos = await quadros_de(texto);
  const quadros = todos.slice(-120).filter((q) => q.destaque !== null && q.destaque !== undefined);
  assert.ok(quadros.length > 20, 'pictures that narrate a node');
  for (const [largura, altura] of caixas) {
    for (const [n, quadro] of quadros.entries()) {
      const disposicao = calcula_posicoes(quadro.arvore, largura_rotulo(quadro.fb));
      const ancora = ancora_de(disposicao, quadro);
      const v = calcula_enquadramento({ largura, altura, ...disposicao, ancora });
      assert.equal(v.k, menor_escala, 'the readable floor');
      assert.ok(no_dentro(v, ancora, largura, altura), `picture ${n}: ${ancora.no.valor} in ${largura}×${altura}`);
    }
  }
});

test('every picture of random sessions, removals included, keeps the in-order from left to right', async () => {
  const proximo = gerador(20270103);
  for (let n = 0; n < 25; n++) {
    const entrada = sessao_aleatoria(proximo, 50, 10 + n, { sem_fim: true }).toString('latin1');
    for (const [k, quadro] of (await quadros_de(entrada)).entries()) {
      const achado = fora_de_ordem(calcula_posicoes(quadro.arvore, largura_rotulo(quadro.fb)).nos);
      assert.equal(achado, null, `session ${n}, picture ${k}: ${JSON.stringify(entrada)}`);
    }
  }
});
