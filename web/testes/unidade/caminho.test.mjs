// The way there: the nodes an insertion or a removal compares on its way
// down, the walk to the largest value on the left, and each value a view
// prints, as the engine reports them and as step mode shows them, with the
// native `avl` as the answer key.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { procura } from '../../js/motor/modelo.js';
import { explica } from '../../js/vistas/desenho/textos.js';
import { toca } from '../../js/estado/posicao.js';
import { comandos_da_pagina, executa_em_pedacos, executa_nativo, gerador, sessao_aleatoria, traca } from './apoio.mjs';

const titulos = [['\nVisao em Arvore\n', 'arvore'], ['\nPre-order\n', 'preorder'], ['\nIn-order\n', 'inorder'],
  ['\nPost-order\n', 'postorder']];

// Every number `avl` printed, in order, with where it lies and the view it
// is under: nothing but the views prints digits.
function numeros_impressos(saida) {
  const texto = saida.toString('latin1');
  const lista = [];
  for (const m of texto.matchAll(/-?\d+/g)) {
    let vista = '';
    let ultimo = -1;
    for (const [titulo, nome] of titulos) {
      const onde = texto.lastIndexOf(titulo, m.index);
      if (onde > ultimo) [ultimo, vista] = [onde, nome];
    }
    lista.push({ inicio: m.index, fim: m.index + m[0].length, valor: Number(m[0]), vista });
  }
  return lista;
}

const sessoes = (semente, quantas) => {
  const proximo = gerador(semente);
  return Array.from({ length: quantas }, (_, n) => sessao_aleatoria(proximo, 1 + (n % 150), 1 + (n % 40)));
};

describe('the engine\'s reports of the way there, against avl', () => {
  test('each visit is one number avl prints, in its order, with its exact span and its view', async () => {
    const proximo = gerador(91);
    for (const [n, entrada] of sessoes(20270102, 150).entries()) {
      const nativo = executa_nativo(entrada);
      const { saida, relatos } = await executa_em_pedacos(entrada, proximo);
      assert.deepEqual(saida, nativo, `session ${n}`);
      const visitas = relatos.filter((r) => r.tipo === 'visitado')
        .map((r) => ({ inicio: r.inicio, fim: r.posicao, valor: r.valor, vista: r.vista }));
      assert.deepEqual(visitas, numeros_impressos(nativo), `session ${n}: ${entrada}`);
      for (const r of relatos.filter((x) => x.tipo === 'visitado')) assert.equal(r.texto, String(r.valor));
    }
  });

  test('the way down follows the tree before the command, and the walk to the largest ends where the value comes from', async () => {
    let descidas = 0;
    let maiores = 0;
    for (const [n, entrada] of sessoes(777, 120).entries()) {
      for (const c of await comandos_da_pagina(entrada.toString('latin1'))) {
        const rotulo = `session ${n}, command ${String.fromCharCode(c.registro.letra)}`;
        const relatos = c.relatos;
        const i0 = relatos.findIndex((r) => r.tipo === 'comparado');
        const fim_descida = relatos.findIndex((r, i) => i >= i0 && r.tipo !== 'comparado');
        if (i0 < 0) {
          // An empty tree: nothing to compare, the step says so.
          for (const r of relatos) assert.ok(r.tipo !== 'maior_passo', rotulo);
          continue;
        }
        descidas++;
        assert.equal(i0, 0, `${rotulo}: the way down comes first`);
        // From the root, each node the child of the one before on the side taken.
        let no = c.antes;
        const alvo = relatos[0].alvo;
        for (const r of relatos.slice(0, fim_descida)) {
          assert.equal(r.id, no.id, rotulo);
          assert.equal(r.valor, no.valor, rotulo);
          assert.equal(r.alvo, alvo, rotulo);
          assert.equal(r.lado, Math.sign(alvo - no.valor), rotulo);
          no = r.lado < 0 ? no.esq : r.lado > 0 ? no.dir : no;
          if (r.lado === 0) break;
        }
        const ultimo = relatos[fim_descida - 1];
        const depois = relatos[fim_descida];
        const insercao = c.registro.letra === 0x49 || c.registro.letra === 0x69;
        if (ultimo.lado === 0) {
          // Found: repeated, or removed.
          assert.ok(insercao ? depois.tipo === 'repetido' : ['removido', 'maior_passo'].includes(depois.tipo), rotulo);
        } else {
          assert.equal(no, null, `${rotulo}: the way down stops only at an empty link`);
          assert.ok(insercao ? ['criado', 'sem_memoria'].includes(depois.tipo) : depois.tipo === 'ausente', rotulo);
        }
        if (depois?.tipo !== 'maior_passo') continue;
        // The largest of the left subtree: right, right, ... to a node with
        // no right child, whose node leaves and whose value moves up.
        maiores++;
        const achado = procura(c.antes, ultimo.id);
        let passo = achado.esq;
        let i = fim_descida;
        for (; relatos[i].tipo === 'maior_passo'; i++) {
          assert.equal(relatos[i].id, passo.id, rotulo);
          assert.equal(relatos[i].lado, passo.dir ? 1 : 0, rotulo);
          if (passo.dir) passo = passo.dir;
        }
        assert.deepEqual([relatos[i].tipo, relatos[i].valor], ['removido', passo.valor], rotulo);
        assert.deepEqual([relatos[i + 1].tipo, relatos[i + 1].valor, relatos[i + 1].id], ['recebe_valor', passo.valor, achado.id], rotulo);
      }
    }
    assert.ok(descidas > 1000 && maiores > 50, `${descidas} ways down, ${maiores} walks to the largest`);
  });
});

describe('step mode shows the way there', () => {
  test('m stepped on a random tree lights the nodes in exactly the order avl prints their values, each as it appears', async () => {
    const proximo = gerador(4242);
    const partes = [];
    for (let i = 0; i < 300; i++) partes.push(proximo() % 4 === 0 ? `d ${proximo() % 500}\n` : `i ${proximo() % 500}\n`);
    const entrada = Buffer.from(`${partes.join('')}m\n`);
    const nativo = executa_nativo(entrada);
    const { traco } = await traca(entrada);
    const k = traco.tamanho - 1;
    const e = traco.entrada(k);
    assert.equal(e.letra, 0x6d);
    const quadros = traco.quadros(k);
    const acesos = quadros.filter((q) => q.so_passo);
    const impressos = numeros_impressos(nativo).filter((x) => x.inicio >= e.saida[0]);
    assert.ok(impressos.length > 400, `${impressos.length} values printed`);
    assert.deepEqual(acesos.map((q) => procura(q.arvore, q.destaque).valor), impressos.map((x) => x.valor));
    assert.deepEqual(acesos.map((q) => q.relato.vista), impressos.map((x) => x.vista));
    // The console at each step ends with the value just printed.
    for (const [i, q] of acesos.entries()) assert.equal(q.ate, impressos[i].fim);
    // Played whole, the command is one passage of its one last frame.
    const medida = { ultimo: k, final: (kk) => traco.quadros(kk).length - 1, so_passo: (kk, j) => traco.quadros(kk)[j].so_passo === true };
    assert.equal(toca(k, medida, 450).j, 'fim');
    assert.equal(toca(k, medida, 450).passagem, null);
  });

  test('the step line tells each comparison, each step to the largest, and each value printed', async () => {
    const casos = [
      ['i 20', ['Novo nó 20, com fb 0.']],
      ['i 10', ['10 < 20: desce à esquerda.', 'Novo nó 10, com fb 0.', 'Nó 20: a subárvore da esquerda cresceu; fb 0 → −1.']],
      ['i 30', ['30 > 20: desce à direita.', 'Novo nó 30, com fb 0.', 'Nó 20: a subárvore da direita cresceu; fb −1 → 0. A altura não mudou: a atualização para aqui.']],
      ['i 15', ['15 < 20: desce à esquerda.', '15 > 10: desce à direita.', 'Novo nó 15, com fb 0.',
        'Nó 10: a subárvore da direita cresceu; fb 0 → +1.', 'Nó 20: a subárvore da esquerda cresceu; fb 0 → −1.']],
      // A value already there: the step after the comparison tells it.
      ['i 10', ['10 < 20: desce à esquerda.', '10 já está na árvore.']],
      ['d 99', ['99 > 20: desce à direita.', '99 > 30: desce à direita.', '99 não está na árvore.']],
      ['m', [
        'Visão em árvore: 30, depois da sua subárvore da direita, recuado pelo seu nível.',
        'Visão em árvore: 20, depois da sua subárvore da direita, recuado pelo seu nível.',
        'Visão em árvore: 15, depois da sua subárvore da direita, recuado pelo seu nível.',
        'Visão em árvore: 10, depois da sua subárvore da direita, recuado pelo seu nível.',
        'Pré-ordem: 20, antes das suas subárvores.', 'Pré-ordem: 10, antes das suas subárvores.',
        'Pré-ordem: 15, antes das suas subárvores.', 'Pré-ordem: 30, antes das suas subárvores.',
        'Em ordem: 10, depois da subárvore da esquerda e antes da direita.',
        'Em ordem: 15, depois da subárvore da esquerda e antes da direita.',
        'Em ordem: 20, depois da subárvore da esquerda e antes da direita.',
        'Em ordem: 30, depois da subárvore da esquerda e antes da direita.',
        'Pós-ordem: 15, depois das suas duas subárvores.', 'Pós-ordem: 10, depois das suas duas subárvores.',
        'Pós-ordem: 30, depois das suas duas subárvores.', 'Pós-ordem: 20, depois das suas duas subárvores.',
      ]],
      ['d 20', ['20 = 20: é este o nó a remover.',
        'Procurando o maior da subárvore da esquerda: 10 tem filho à direita; segue à direita.',
        '15 não tem filho à direita: é o maior da subárvore da esquerda, e seu valor sobe.',
        'O nó que guardava 15 sai da árvore.', 'O nó fica no lugar e recebe 15, o maior valor da subárvore da esquerda.']],
    ];
    const entrada = casos.map(([linha]) => `${linha}\n`).join('');
    const { traco } = await traca(Buffer.from(entrada));
    for (const [k, [linha, esperadas]] of casos.entries()) {
      const ditas = traco.quadros(k + 1).filter((q) => q.relato).map((q) => explica(q.relato));
      assert.deepEqual(ditas, esperadas, linha);
    }
    // Without the way there (a command's frames as practice plays them),
    // those reports make no frame.
    const sem = (await comandos_da_pagina(entrada, { encerra: false })).slice(1).map((c) => c.quadros.filter((q) => q.relato).length);
    assert.deepEqual(sem, [1, 2, 2, 3, 1, 1, 0, 2]);
  });
});
