// The page's pure modules, with the engine as the source of the trees and
// reports they work on: the frames of a command, the tree's layout, links,
// captions and the seeded generator.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { calcula_posicoes, distancia_y, raio_anel } from '../../js/vistas/desenho/layout.js';
import { ErroLigacao, compacta, escreve_ligacao, le_ligacao, para_base64url } from '../../js/modos/aulas/ligacao.js';
import { legenda_em, separa_legendas } from '../../js/modos/aulas/legendas.js';
import { gerador, valores_aleatorios, valores_da_lista } from '../../js/modos/aulas/gerar.js';
import { readFileSync, readdirSync } from 'node:fs';
import { decodifica_base64 } from '../../js/motor/instancia.js';
import { gerador as xorshift, sessao_aleatoria, comandos_da_pagina, fora_de_ordem } from './apoio.mjs';

// Runs `texto` as the page's typed use does, and returns each command's
// frames, with the tree before and after it.
const comandos_de = (texto) => comandos_da_pagina(texto);

const forma = (no) => (no === null ? '-' : `${no.valor}${no.esq || no.dir ? `(${forma(no.esq)},${forma(no.dir)})` : ''}`);

test('each command\'s frames follow its reports and end on the engine\'s tree', async () => {
  // 30, 10, 20: a left-right rotation at 30; 40, 50: a left rotation at 30.
  const comandos = await comandos_de('i 30\ni 10\ni 20\ni 40\ni 50\nd 20\nl\nf\n');
  for (const c of comandos) {
    const ultimo = c.quadros[c.quadros.length - 1];
    assert.equal(ultimo.final, true);
    assert.equal(ultimo.arvore, c.depois, 'the last frame shows the walk after the command');
  }
  const dupla = comandos[3];  // the opening, then i 30, i 10, i 20
  const giros = dupla.quadros.filter((q) => q.relato?.tipo === 'rotacao');
  assert.deepEqual(giros.map((q) => q.relato.parte), [1, 2], 'a double rotation is shown as its two halves');
  const meio = giros[0].arvore;
  assert.equal(forma(meio), '30(20(10,-),-)', 'half-way, Y has turned under X');
  assert.equal(forma(dupla.depois), '20(10,30)');
  const limpeza = comandos.find((c) => c.relatos.some((r) => r.tipo === 'limpeza'));
  assert.equal(limpeza.depois, null);
});

test('the layout keeps each level in order, apart, and one step below the last', async () => {
  const valores = [50, 20, 80, 10, 30, 25, 90, 85, 95, 5, 1];
  const comandos = await comandos_de(valores.map((v) => `i ${v}\n`).join(''));
  const arvore = comandos[comandos.length - 1].depois;
  const { nos } = calcula_posicoes(arvore, () => 20);
  assert.equal(nos.length, valores.length);
  const niveis = new Map();
  for (const p of nos) niveis.set(p.y, [...(niveis.get(p.y) ?? []), p]);
  for (const nivel of niveis.values()) {
    const por_valor = nivel.sort((a, b) => a.no.valor - b.no.valor);
    for (let i = 1; i < por_valor.length; i++) {
      assert.ok(por_valor[i].x - por_valor[i - 1].x >= 2 * raio_anel, `${por_valor[i].no.valor}`);
    }
  }
  for (const p of nos) {
    if (p.pai) assert.equal(p.y - nos.find((q) => q.no === p.pai).y, distancia_y, `${p.no.valor}`);
  }
});


test('the layout keeps the in-order from left to right, removals included', async () => {
  // A removal leaves 10 a leaf while 25 hangs three levels down on the
  // right: the tidy tree alone draws 25 under 10, left of the root 20.
  const caso = await comandos_de('i 20\ni 10\ni 40\ni 5\ni 30\ni 50\ni 25\nd 5\n');
  assert.equal(fora_de_ordem(calcula_posicoes(caso[caso.length - 1].depois, () => 20).nos), null);
  const proximo = xorshift(20270102);
  for (let n = 0; n < 40; n++) {
    const entrada = sessao_aleatoria(proximo, 60, 12 + n, { sem_fim: true });
    for (const [k, c] of (await comandos_de(entrada.toString('latin1'))).entries()) {
      if (c.depois === null) continue;
      const achado = fora_de_ordem(calcula_posicoes(c.depois, (no) => 8 + (no.valor & 15)).nos);
      assert.equal(achado, null, `session ${n}, command ${k}: ${JSON.stringify(entrada.toString('latin1'))}`);
    }
  }
});

test('a link gives back the lesson and the step it was made with', async () => {
  const casos = [
    { tipo: 'aula', bytes: new TextEncoder().encode('# legenda\ni 10\ni 20\n'), passo: 2, etapa: null },
    { tipo: 'aula', bytes: new TextEncoder().encode('i 30\ni 10\ni 20\n'), passo: 3, etapa: 4 },
    { tipo: 'aula', bytes: new Uint8Array([0, 255, 10, 105, 32, 55]), passo: 'fim', etapa: null },
    { tipo: 'digitado', bytes: new TextEncoder().encode('i 5\nm\n') },
  ];
  for (const estado of casos) assert.deepEqual(await le_ligacao(await escreve_ligacao(estado)), estado);
});

test('a damaged or hostile link is refused with a reason', async () => {
  const bom = await escreve_ligacao({ tipo: 'digitado', bytes: new TextEncoder().encode('i 5\n') });
  const dados = bom.slice('digitado='.length);
  const bomba = para_base64url(await compacta(new Uint8Array(17 * 1024 * 1024)));
  const ruins = [
    `digitado=${dados}&digitado=${dados}`, `aula=${dados}&passo=-1`, `aula=${dados}&passo=x`,
    `aula=${dados}&passo=2&etapa=x`, `aula=${dados}&passo=fim&etapa=1`, `aula=${dados}&etapa=1`,
    `outro=${dados}`, 'digitado=%%%', `digitado=${dados.slice(0, -3)}`, `digitado=${bomba}`,
  ];
  for (const hash of ruins) await assert.rejects(le_ligacao(hash), ErroLigacao, hash.slice(0, 40));
});

test('captions come out of the lesson as grep -v "^#" takes them', () => {
  const texto = '# primeira\n# segunda\ni 10\n#sem espaço\ni 20\n#fim sem quebra';
  const { limpos, legendas } = separa_legendas(new TextEncoder().encode(texto));
  assert.equal(new TextDecoder().decode(limpos), 'i 10\ni 20\n');
  assert.equal(legendas.length, 3);
  assert.equal(legenda_em(legendas, 0)?.texto, legendas[0].texto);
  assert.match(legendas[0].texto, /primeira[\s\S]*segunda/);
});

test('a caption\'s consecutive lines flow as one paragraph; a lone "#" starts another', () => {
  const casos = [
    ['# O 25 entra à esquerda do 30.\n# O 50 ficaria com fb -2.\ni 25\n', 'O 25 entra à esquerda do 30. O 50 ficaria com fb -2.'],
    ['# primeiro\n#\n# segundo,\n#  ainda o segundo\r\ni 1\n', 'primeiro\nsegundo, ainda o segundo'],
    ['#\n# só depois\n#\ni 1\n', 'só depois'],
  ];
  for (const [texto, esperado] of casos) {
    const { legendas } = separa_legendas(new TextEncoder().encode(texto));
    assert.equal(legendas[0].texto, esperado, JSON.stringify(texto));
  }
});

test('each lesson of the library opens with its title, the line it is listed by, as a paragraph alone', () => {
  const pasta = new URL('../../../docs/licoes/', import.meta.url);
  const arquivos = readdirSync(pasta).filter((f) => f.endsWith('.txt'));
  assert.ok(arquivos.length >= 12, `${arquivos.length} lessons`);
  for (const arquivo of arquivos) {
    const texto = readFileSync(new URL(arquivo, pasta), 'utf8');
    const titulo = texto.split('\n')[0].replace(/^#\s*/, '');
    const { legendas } = separa_legendas(new TextEncoder().encode(texto));
    assert.equal(legendas[0].pos, 0, arquivo);
    assert.equal(legendas[0].texto.split('\n')[0], titulo, arquivo);
  }
});

test('the generator is seeded and its lessons hold distinct values in range', () => {
  assert.deepEqual(valores_aleatorios(20, 7), valores_aleatorios(20, 7));
  assert.notDeepEqual(valores_aleatorios(20, 7), valores_aleatorios(20, 8));
  const valores = valores_aleatorios(200, 3);
  assert.equal(new Set(valores).size, valores.length);
  const a = gerador(5);
  const b = gerador(5);
  for (let i = 0; i < 10; i++) assert.equal(a(), b());
  assert.deepEqual(valores_da_lista('3, 1 2;4'), [3, 1, 2, 4]);
});

test('the engine\'s bytes come back whole from base64, by either decoder', () => {
  const motor = readFileSync(process.env.AVL_MOTOR.replace(/\.js$/, '.wasm'));
  const casos = [new Uint8Array(0), Uint8Array.of(0), Uint8Array.of(255, 0), Uint8Array.of(1, 2, 3), motor];
  for (let n = 0; n < 40; n++) casos.push(Uint8Array.from({ length: n * 7 + (n % 3) }, (_, i) => (i * 131 + n) & 255));
  const nativo = Uint8Array.fromBase64;
  try {
    for (const usa_nativo of [false, true]) {
      // Node.js 20 has no decoder of its own: the browser's is stood in for.
      Uint8Array.fromBase64 = usa_nativo ? (t) => new Uint8Array(Buffer.from(t, 'base64')) : undefined;
      for (const bytes of casos)
        assert.deepEqual(decodifica_base64(Buffer.from(bytes).toString('base64')), new Uint8Array(bytes));
    }
  } finally {
    Uint8Array.fromBase64 = nativo;
  }
});
