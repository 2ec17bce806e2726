// The pure parts of "Praticar": the two tries of grading, the record that
// keeps first tries from counting twice, the tally, and the exercises aimed
// at a misconception, made by the real engine under Node.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { avalia, equivocos } from '../../js/praticar/retorno.js';
import {
  anota_fim, anota_primeira, anota_pulo, confere_equivocos, confere_exercicios, maximo_exercicios, ordena_equivocos, situacao,
} from '../../js/praticar/registro.js';
import { alvos, procura_alvo } from '../../js/praticar/alvos.js';
import { executa_exercicio, gera_exercicio } from '../../js/praticar/exercicios.js';
import { monta_roteiro } from '../../js/praticar/perguntas.js';

describe('grading in two tries', () => {
  // Questions as perguntas.js makes them; each with a wrong answer, the
  // misconception it shows, and the right answer, which the first wrong
  // try must not give.
  const casos = [
    {
      p: { chave: 'fb', certa: '-1', contexto: { valor: 40, fb_antes: 0, lado: -1, real_antes: null } },
      errada: '+1', equivoco: 'sinal',
    },
    {
      p: { chave: 'sobe', certa: 'para', contexto: { valor: 40, fb_depois: 0, raiz: false } },
      errada: 'continua', equivoco: 'sobe_apos_zero',
    },
    {
      p: { chave: 'giro', certa: 'esquerda_direita', contexto: { valor: 50, fb: -2, fb_filho: 1, filho: 30 } },
      errada: 'direita', equivoco: 'simples_por_dupla',
    },
    {
      p: { chave: 'giro', certa: 'direita', contexto: { valor: 50, fb: -2, fb_filho: -1, filho: 30 } },
      errada: 'esquerda', equivoco: 'direcao',
    },
    {
      p: { chave: 'nova_raiz', certa: '40', contexto: { x: 50, y: 30, dupla: true } },
      errada: '30', equivoco: 'filho_como_raiz',
    },
    {
      p: { chave: 'gira_remocao', certa: 'não', contexto: { valor: 34 } },
      errada: 'sim', equivoco: 'remocao_rebalanceia',
    },
    {
      p: { chave: 'substituto', certa: '27', contexto: { valor: 30, caso: 2, maior_esquerda: 27, menor_direita: 33 } },
      errada: '33', equivoco: 'sucessor',
    },
    {
      p: { chave: 'fb', certa: '+1', contexto: { valor: 40, fb_antes: 0, lado: 1, real_antes: -1, desatualizado: true } },
      errada: '0', equivoco: 'fb_real',
    },
    {
      p: { chave: 'fb_girado', certa: '-1', contexto: { valor: 45, topo: false, neto: { valor: 65, fb: 1 }, real: -1, x: 45 } },
      errada: '+1', equivoco: 'sinal',
    },
  ];
  test('each misconception: the reason first, the answer only at the second try', () => {
    for (const { p, errada, equivoco } of casos) {
      const primeira = avalia(p, errada, 1);
      const segunda = avalia(p, errada, 2);
      const onde = `${p.chave} answered ${errada}`;
      assert.equal(primeira.certo, false, onde);
      assert.equal(primeira.ultima, false, `${onde}: a second try follows`);
      assert.equal(primeira.equivoco, equivoco, onde);
      assert.ok(primeira.texto.includes(equivocos[equivoco]), `${onde}: ${primeira.texto}`);
      assert.ok(!primeira.texto.includes('A resposta é'), `${onde}: ${primeira.texto}`);
      // A factor in the text has a true minus sign, the answer's button a hyphen.
      assert.ok(!new RegExp(`(^|[^0-9+−-])${p.certa.replace('+', '\\+').replace('-', '[-−]')}([^0-9]|$)`).test(primeira.texto.replace(equivocos[equivoco], '')) ||
        p.chave === 'substituto', `${onde}: the first try names no answer ${p.certa}: ${primeira.texto}`);
      assert.equal(segunda.ultima, true, onde);
      assert.ok(segunda.texto.includes(`A resposta é ${p.certa}`), `${onde}: ${segunda.texto}`);
    }
  });
  test('the double rotation names the grandchild and its old factor, with the real nodes', () => {
    const p = casos.at(-1).p;
    assert.match(avalia(p, '-1', 1).texto, /^Certo\. O neto 65 guardava \+1, então o 45 fica −1\.$/);
    assert.match(avalia(p, '0', 2).texto, /O neto 65 guardava \+1, então o 45 fica −1\./);
  });
  test('every right answer says why in a line, not only "Certo"', () => {
    for (const { p } of casos) {
      const r = avalia(p, p.certa, 1);
      assert.equal(r.certo, true);
      assert.ok(r.texto.length > 'Certo.'.length + 10 && !r.texto.includes('\n'), `${p.chave}: ${r.texto}`);
    }
  });
  test('an answer in aceitas is right: the one child clicked', () => {
    const p = { chave: 'substituto', certa: 'o único filho', aceitas: ['50'], contexto: { valor: 34, caso: 1 } };
    assert.equal(avalia(p, '50', 1).certo, true);
    assert.equal(avalia(p, '60', 1).certo, false);
  });
  test('the root reached without stopping is phrased as the guide does', () => {
    const p = { chave: 'sobe', certa: 'chega à raiz sem parar', contexto: { valor: 10, fb_depois: -1, raiz: true } };
    assert.match(avalia(p, p.certa, 1).texto, /a subida chega à raiz sem parar/);
    assert.match(avalia(p, 'para', 2).texto, /a subida chega à raiz sem parar/);
  });
});

describe('first tries counted once', () => {
  test('a question counts at its first try only, in order, and not after the end', () => {
    const ex = {};
    assert.equal(anota_primeira(ex, 'direita:2', 0, true), true);
    assert.equal(anota_primeira(ex, 'direita:2', 0, false), false, 'the same question again');
    assert.equal(anota_primeira(ex, 'direita:2', 2, false), false, 'a question skipped');
    assert.equal(anota_primeira(ex, 'direita:2', 1, false), true);
    assert.deepEqual(situacao(ex, 'direita:2'), { respondidas: 2, certas: 1, feitas: 2, fim: false });
    anota_fim(ex, 'direita:2');
    assert.equal(anota_primeira(ex, 'direita:2', 2, true), false, 'a done exercise counts no more');
    assert.deepEqual(situacao(ex, 'esquerda:2'), { respondidas: 0, certas: 0, feitas: 0, fim: false });
    // A link to question 3: the two before it count neither way.
    anota_pulo(ex, 'esquerda:2', 2);
    assert.equal(anota_primeira(ex, 'esquerda:2', 0, true), false);
    assert.equal(anota_primeira(ex, 'esquerda:2', 2, true), true);
    assert.deepEqual(situacao(ex, 'esquerda:2'), { respondidas: 3, certas: 1, feitas: 1, fim: false });
  });
  test('the oldest exercise is forgotten past the cap', () => {
    const ex = {};
    for (let i = 0; i <= maximo_exercicios; i++) anota_primeira(ex, `direita:${i}`, 0, true);
    assert.equal(Object.keys(ex).length, maximo_exercicios);
    assert.equal(ex['direita:0'], undefined);
  });
  test('what the storage holds is checked', () => {
    const ex = confere_exercicios({
      'direita:2': { certas: [true, false], fim: false },
      'direita:3': { certas: [1] },
      '<b>:1': { certas: [] },
      'esquerda:4': null,
    });
    assert.deepEqual(ex, { 'direita:2': { certas: [true, false], fim: false } });
    assert.deepEqual(confere_exercicios('x'), {});
    const chaves = Object.keys(equivocos);
    assert.deepEqual(confere_equivocos({ sinal: 3, direcao: -1, sucessor: 1.5, outro: 4 }, chaves), { sinal: 3 });
    assert.deepEqual(ordena_equivocos({ sinal: 1, direcao: 4, sucessor: 1 }, chaves), [['direcao', 4], ['sinal', 1], ['sucessor', 1]]);
  });
});

describe('"Praticar este ponto"', () => {
  test('each of the 8 misconceptions gets an exercise that asks its decision, the same from the same seed', async () => {
    assert.deepEqual(Object.keys(alvos).sort(), Object.keys(equivocos).sort());
    for (const chave of Object.keys(alvos)) {
      const achado = await procura_alvo(chave, 1);
      assert.deepEqual(await procura_alvo(chave, 1), achado, `${chave}: seeded`);
      const ex = await gera_exercicio(achado.tipo, achado.semente);
      const execucao = await executa_exercicio(ex);
      const { itens } = monta_roteiro(ex, execucao);
      assert.ok(alvos[chave].tipos.includes(ex.tipo_real), chave);
      assert.ok(alvos[chave].forca(itens, execucao), `${chave}: ${achado.tipo}:${achado.semente}`);
      console.log(`# ${chave}: #praticar=${achado.tipo}:${achado.semente}`);
    }
  });
});

describe('the stale kind', () => {
  test('no value is removed twice', async () => {
    for (let semente = 1; semente <= 60; semente++) {
      const ex = await gera_exercicio('desatualizado', semente);
      const removidos = ex.linhas.filter((l) => l.startsWith('d '));
      assert.equal(new Set(removidos).size, removidos.length, `desatualizado:${semente}: ${removidos.join(', ')}`);
    }
  });
});
