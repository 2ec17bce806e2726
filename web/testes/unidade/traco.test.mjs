// The trace of a session (traco.js), built from the engine under Node.js:
// its positions, the output it keeps, and the frames it gives each step,
// against the native program and the engine's own walks.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_sessao } from '../../js/motor/motor.js';
import { compacta, cria_traco, descompacta, refaz_janela } from '../../js/motor/traco.js';
import { executa_nativo, gerador, sessao_aleatoria, traca } from './apoio.mjs';


const sem_nomes = (arvore) => (arvore === null ? null : {
  valor: arvore.valor, fb: arvore.fb, esq: sem_nomes(arvore.esq), dir: sem_nomes(arvore.dir),
});
const junta = (pedacos) => Buffer.concat(pedacos.map((p) => (p.eco !== undefined ? Buffer.from(p.eco) : p.bytes)));

test('a trace has one position per command, and each position\'s frames end in the engine\'s tree', async () => {
  const proximo = gerador(20261216);
  for (let n = 0; n < 60; n++) {
    const entrada = sessao_aleatoria(proximo, 1 + (n % 50), 1 + (n % 20));
    const esperado = executa_nativo(entrada);
    const { traco, arvores } = await traca(entrada);
    const onde = `session ${n}: ${JSON.stringify(entrada.toString('latin1'))}`;
    assert.ok(traco.acabou, onde);
    assert.equal(traco.tamanho, arvores.length, onde);
    assert.ok(junta(traco.trecho(0, traco.fim_saida, 0).pedacos).equals(esperado), `${onde}: the output kept`);
    let antes = 0;
    for (let k = 0; k < traco.tamanho; k++) {
      const quadros = traco.quadros(k);
      const final = quadros[quadros.length - 1];
      assert.ok(final.final, onde);
      assert.deepEqual(sem_nomes(final.arvore), sem_nomes(arvores[k]), `${onde}: the tree after position ${k}`);
      // The frames stand for growing prefixes of the output, the last up to
      // the position's end.
      for (const q of quadros) {
        assert.ok(q.ate >= antes && q.ate <= traco.entrada(k).saida[1], `${onde}: position ${k}`);
        antes = q.ate;
      }
      assert.equal(final.ate, traco.entrada(k).saida[1], onde);
    }
    assert.equal(traco.entrada(traco.tamanho - 1).saida[1], esperado.length, `${onde}: the last position ends the output`);
  }
});

test('a session run whole, its commands unheard, is one position: all its output and its last tree', async () => {
  const proximo = gerador(20270103);
  // Inputs, with the output the trace may keep: past it, only the end of
  // the output comes back.
  const entradas = Array.from({ length: 12 }, (_, n) => [sessao_aleatoria(proximo, 1 + 9 * n, 1 + n), undefined]);
  const longa = Buffer.from(Array.from({ length: 3000 }, (_, i) => `i ${(i * 7919) % 50_000}\n`).join('') + 'm\n');
  entradas.push([longa, 100_000]);
  for (const [entrada, maior_saida] of entradas) {
    const esperado = executa_nativo(entrada);
    const traco = cria_traco({ maior_saida });
    const registros = [];
    const sessao = await abre_sessao({
      todos_comandos: false, fonte: null, saida: (b) => traco.escreve(b), ao_comando: (r) => registros.push(r),
    });
    sessao.alimenta(new Uint8Array(0));
    sessao.alimenta(entrada);
    sessao.encerra();
    traco.encerra();
    traco.poe_inteira(sessao, Infinity);
    const arvore = sessao.le_arvore();
    sessao.libera();
    const onde = JSON.stringify(entrada.toString('latin1').slice(0, 60));
    assert.equal(registros.length, 1, `${onde}: only the end was heard`);
    assert.equal(traco.tamanho, 1, onde);
    assert.equal(traco.entrada(0).saida[1], esperado.length, `${onde}: the position ends the output`);
    const inicio = Math.max(0, esperado.length - (maior_saida ?? Infinity));
    assert.ok(junta(traco.trecho(0, traco.fim_saida, 0).pedacos).equals(esperado.subarray(inicio)), `${onde}: the output kept`);
    assert.deepEqual(sem_nomes(traco.arvore(0)), sem_nomes(arvore), `${onde}: the last tree`);
    assert.equal(traco.quadros(0), null, `${onde}: no steps are made up for it`);
    // Given once: a second call changes nothing.
    traco.poe_inteira(null, Infinity);
    assert.equal(traco.tamanho, 1, onde);
    assert.deepEqual(sem_nomes(traco.arvore(0)), sem_nomes(arvore), onde);
  }
});

test('past its budget a trace keeps spans only, and brings a window back from the engine', async () => {
  const linhas = [];
  for (let i = 0; i < 400; i++) linhas.push(i % 5 === 4 ? `d ${i - 2}\n` : `i ${(i * 37) % 400}\n`);
  const entrada = Buffer.from(linhas.join(''));
  const { traco, arvores } = await traca(entrada, { orcamento: 4000 });
  const { traco: inteiro } = await traca(entrada);
  assert.equal(traco.tamanho, 401);
  assert.ok(traco.guardada(1));
  assert.ok(!traco.guardada(400));
  assert.equal(traco.quadros(400), null);
  assert.ok(traco.entrada(400).saida[1] > traco.entrada(399).saida[1]);
  for (const k of [400, 250, 333]) {
    await refaz_janela(traco, entrada, k);
    for (let kk = k; kk <= Math.min(k + 5, 400); kk++) {
      const quadros = traco.quadros(kk);
      assert.ok(quadros, `position ${kk} brought back`);
      assert.deepEqual(sem_nomes(quadros.at(-1).arvore), sem_nomes(arvores[kk]), `the tree after position ${kk}`);
      // The same steps, lighting the same output, as a trace that kept it all.
      const todos = inteiro.quadros(kk);
      assert.deepEqual(quadros.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor]),
        todos.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor]), `the frames of position ${kk}`);
    }
  }
});

// A typed session past its budget: the trace grows while windows are
// brought back at its end, one after another (the replay goes on from the
// last), with a step back among them (a fresh replay), and a view of a
// chain deep enough to print its output over several calls of the engine.
test('windows brought back while the trace grows give the frames of a trace that kept it all', async () => {
  const linhas = [];
  for (let k = 0; k < 1500; k++) linhas.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  linhas.push('m\n');
  const proximo = gerador(20270103);
  for (let i = 0; i < 120; i++) linhas.push(`${proximo() % 3 === 0 ? 'd' : 'i'} ${proximo() % 40}\n`);
  // A value ended by the next command's letter: the byte that ends the
  // window's last command runs one more.
  linhas.push('m\ni 5m\ni 6l\ni 9\nm\n');
  const entrada = Buffer.from(linhas.join(''));
  const { traco: inteiro } = await traca(entrada, { orcamento: Infinity });
  const traco = cria_traco({ orcamento: 4000 });
  let sessao = null;
  sessao = await abre_sessao({
    ouvir: true,
    fonte: async () => new Uint8Array(0),
    saida: (bytes) => traco.escreve(bytes),
    ao_comando: (registro) => traco.anota(registro, sessao, Infinity),
  });
  sessao.alimenta(new Uint8Array(0));
  // A tree as its values and factors in pre-order, walked without
  // recursion: the chain is deeper than a comparison may recurse.
  const achata = (arvore) => {
    const partes = [];
    const pilha = [arvore];
    while (pilha.length > 0) {
      const no = pilha.pop();
      if (no === null) {
        partes.push('.');
        continue;
      }
      partes.push(`${no.valor}:${no.fb}`);
      pilha.push(no.dir, no.esq);
    }
    return partes.join(' ');
  };
  const confere = (k, onde) => {
    const quadros = traco.quadros(k);
    assert.ok(quadros, `${onde}: position ${k} brought back`);
    const todos = inteiro.quadros(k);
    assert.deepEqual(quadros.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor, achata(q.arvore)]),
      todos.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor, achata(q.arvore)]), `${onde}: the frames of position ${k}`);
  };
  let lido = 0;
  let anterior = 0;
  for (let n = 0; lido < entrada.length; n++) {
    // Lines of a few commands each, the chain's in larger ones.
    let ate = entrada.indexOf(0x0a, lido + (lido < 30_000 ? 3000 : 10)) + 1;
    if (ate === 0) ate = entrada.length;
    sessao.alimenta(entrada.subarray(lido, ate));
    lido = ate;
    const ultimo = traco.tamanho - 1;
    if (traco.guardada(ultimo)) continue;
    const digitado = entrada.subarray(0, lido);
    await refaz_janela(traco, digitado, ultimo - 1);
    await refaz_janela(traco, digitado, ultimo);
    confere(ultimo - 1, `line ${n}`);
    confere(ultimo, `line ${n}`);
    // A step far back, and one a little behind the last window, whose
    // own window reaches past it.
    const atras_de = [];
    if (n % 7 === 3) atras_de.push(Math.floor(ultimo / 2));
    if (n % 3 === 1) atras_de.push(anterior - 2);
    for (const atras of atras_de) {
      if (atras < 1 || traco.guardada(atras)) continue;
      await refaz_janela(traco, digitado, atras);
      confere(atras, `line ${n}, back to ${atras}`);
      await refaz_janela(traco, digitado, ultimo);
      confere(ultimo, `line ${n}, the end again`);
    }
    anterior = ultimo;
  }
  sessao.encerra();
  sessao.libera();
  assert.equal(traco.tamanho, inteiro.tamanho);
  // Over: the end is brought back from the input whole.
  await refaz_janela(traco, entrada, traco.tamanho - 1);
  confere(traco.tamanho - 1, 'the end');
});

test('a stretch traced lightly keeps its spans, and the commands after it their frames', async () => {
  const proximo = gerador(20261219);
  for (let n = 0; n < 20; n++) {
    const prefixo = sessao_aleatoria(proximo, 30 + n, 1 + (n % 20), { sem_fim: true });
    const resto = sessao_aleatoria(proximo, 1 + (n % 7), 1 + (n % 20));
    const entrada = Buffer.concat([prefixo, resto]);
    const onde = `session ${n}: ${JSON.stringify(entrada.toString('latin1'))}`;
    const traco = cria_traco();
    let sessao = null;
    sessao = await abre_sessao({
      ouvir: true,
      fonte: async () => new Uint8Array(0),
      saida: (bytes) => traco.escreve(bytes),
      ao_comando: (registro) => traco.anota(registro, sessao, Infinity),
    });
    sessao.alimenta(new Uint8Array(0));
    traco.define_leve(true);
    sessao.alimenta(prefixo);
    const leves = traco.tamanho;
    traco.define_leve(false, sessao, Infinity);
    sessao.alimenta(resto);
    sessao.encerra();
    sessao.libera();
    const { traco: inteiro } = await traca(entrada);
    assert.equal(traco.tamanho, inteiro.tamanho, onde);
    assert.ok(junta(traco.trecho(0, traco.fim_saida, 0).pedacos).equals(executa_nativo(entrada)), onde);
    for (let k = 0; k < traco.tamanho; k++) {
      assert.deepEqual(traco.entrada(k).saida, inteiro.entrada(k).saida, `${onde}: position ${k}`);
      const quadros = traco.quadros(k);
      if (k > 0 && k < leves) {
        assert.equal(quadros, null, `${onde}: position ${k} is not held`);
        continue;
      }
      const todos = inteiro.quadros(k);
      assert.deepEqual(quadros.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor, q.relato?.texto]),
        todos.map((q) => [q.ate, q.relato?.tipo, q.relato?.valor, q.relato?.texto]), `${onde}: position ${k}`);
      assert.deepEqual(sem_nomes(quadros.at(-1).arvore), sem_nomes(todos.at(-1).arvore), `${onde}: position ${k}`);
    }
  }
});

test('output kept in blocks comes back exact over any stretch', async () => {
  const linhas = [];
  for (let i = 0; i < 1500; i++) linhas.push(`i ${(i * 7919) % 100_000}\n`);
  for (let i = 0; i < 30; i++) linhas.push('m\n');
  const entrada = Buffer.from(linhas.join(''));
  const esperado = executa_nativo(entrada);
  assert.ok(esperado.length > 4 * 64 * 1024, 'the output spans several blocks');
  const { traco } = await traca(entrada);
  const proximo = gerador(7);
  for (let n = 0; n < 200; n++) {
    const de = proximo() % esperado.length;
    const ate = de + (proximo() % Math.min(200_000, esperado.length - de + 1));
    const { pedacos } = traco.trecho(de, ate, 0);
    assert.ok(junta(pedacos).equals(esperado.subarray(de, ate)), `${de}..${ate}`);
  }
});

test('a trace keeps exactly the last bytes of the output it may, however the output came in pieces', async () => {
  const linhas = [];
  for (let i = 0; i < 3000; i++) linhas.push(i % 3 === 2 ? `d ${(i * 7919) % 50_000}\n` : `i ${(i * 7919) % 50_000}\n`);
  linhas.push('m\n');
  const entrada = Buffer.from(linhas.join(''));
  const esperado = executa_nativo(entrada);
  const proximo = gerador(11);
  const cortes = {
    'one piece': () => esperado.length,
    'a byte at a time': () => 1,
    'pieces of 64 KiB and one more byte': () => 64 * 1024 + 1,
    'random pieces': () => 1 + (proximo() % 40_000),
  };
  for (const maior_saida of [100_000, 64 * 1024, 3 * 64 * 1024 + 17, esperado.length - 1, esperado.length]) {
    for (const [nome, corte] of Object.entries(cortes)) {
      const traco = cria_traco({ maior_saida });
      for (let pos = 0; pos < esperado.length;) {
        const n = Math.min(corte(), esperado.length - pos);
        traco.escreve(esperado.subarray(pos, pos + n));
        pos += n;
      }
      const onde = `${nome}, keeping ${maior_saida}`;
      const inicio = Math.max(0, esperado.length - maior_saida);
      assert.equal(traco.inicio_saida, inicio, onde);
      assert.ok(junta(traco.trecho(0, esperado.length, 0).pedacos).equals(esperado.subarray(inicio)), onde);
      for (let n = 0; n < 20; n++) {
        const de = proximo() % esperado.length;
        const ate = de + (proximo() % (esperado.length - de + 1));
        const { pedacos } = traco.trecho(de, ate, 0);
        assert.ok(junta(pedacos).equals(esperado.subarray(Math.min(ate, Math.max(de, inicio)), ate)), `${onde}: ${de}..${ate}`);
      }
    }
  }
  // The engine's own pieces keep the same.
  const { traco } = await traca(entrada, { maior_saida: 100_000 });
  assert.equal(traco.inicio_saida, esperado.length - 100_000);
  assert.ok(junta(traco.trecho(0, traco.fim_saida, 0).pedacos).equals(esperado.subarray(esperado.length - 100_000)));
});

test('typed lines come back where they were typed, and only up to the point asked for', () => {
  const traco = cria_traco();
  traco.escreve(Buffer.from('abc: '));
  traco.eco('i 1\n');
  traco.escreve(Buffer.from('def: '));
  traco.eco('x\n');
  traco.eco('m\n');
  const texto = (de, ate, desde, eco_fim) => {
    const { pedacos, ecos } = traco.trecho(de, ate, desde, eco_fim);
    return [junta(pedacos).toString(), ecos];
  };
  const casos = [
    [0, 10, 0, true, ['abc: i 1\ndef: x\nm\n', 3]],
    [0, 10, 0, false, ['abc: i 1\ndef: ', 1]],
    [0, 5, 0, false, ['abc: ', 0]],
    [0, 5, 0, true, ['abc: i 1\n', 1]],
    [5, 10, 1, true, ['def: x\nm\n', 3]],
    [10, 10, 1, true, ['x\nm\n', 3]],
    [2, 7, 0, false, ['c: i 1\nde', 1]],
  ];
  for (const [de, ate, desde, eco_fim, esperado] of casos)
    assert.deepEqual(texto(de, ate, desde, eco_fim), esperado, `${de}..${ate} from echo ${desde}`);
  assert.equal(traco.ecos_antes(5), 0);
  assert.equal(traco.ecos_antes(6), 1);
  assert.equal(traco.ecos_antes(11), 3);
});

test('a tree kept compact comes back whole, deep chains included', () => {
  let cadeia = null;
  for (let i = 0; i < 50_000; i++) cadeia = { id: i + 1, valor: i, fb: -1, esq: cadeia, dir: null };
  const arvores = [
    null,
    { id: 1, valor: 5, fb: 1, esq: null, dir: { id: 2, valor: 7, fb: 0, esq: null, dir: null } },
    { id: 3, valor: 2, fb: 0, esq: { id: 1, valor: 1, fb: 0, esq: null, dir: null }, dir: { id: 2, valor: 3, fb: -2, esq: null, dir: null } },
    { grande: true, nos: 5000, altura: 20 },
  ];
  for (const a of arvores) assert.deepEqual(descompacta(compacta(a)), a);
  const volta = descompacta(compacta(cadeia));
  let a = cadeia;
  let b = volta;
  while (a) {
    assert.equal(b.valor, a.valor);
    a = a.esq;
    b = b.esq;
  }
  assert.equal(b, null);
});

test('a node\'s name lasts from its making to its removal or clearing, though the engine reuses its address', async () => {
  // Each case: the input, then for each command after the opening the
  // values of the tree after it, in pre-order, each with its name.
  const casos = [
    ['i 1\nd 1\ni 2\n', [[[1, 1]], [], [[2, 2]]]],
    ['i 1\ni 2\nl\ni 3\ni 4\n', [[[1, 1]], [[1, 1], [2, 2]], [], [[3, 3]], [[3, 3], [4, 4]]]],
    ['i 5\ni 3\nd 5\ni 9\n', [[[5, 1]], [[5, 1], [3, 2]], [[3, 2]], [[3, 2], [9, 3]]]],
  ];
  for (const [entrada, esperado] of casos) {
    const { traco } = await traca(Buffer.from(entrada));
    const nomeados = [];
    for (let k = 1; k < traco.tamanho; k++) {
      const lista = [];
      const pilha = traco.arvore(k) ? [traco.arvore(k)] : [];
      while (pilha.length > 0) {
        const no = pilha.pop();
        lista.push([no.valor, no.id]);
        if (no.dir) pilha.push(no.dir);
        if (no.esq) pilha.push(no.esq);
      }
      nomeados.push(lista);
    }
    assert.deepEqual(nomeados, esperado, JSON.stringify(entrada));
    // The engine did reuse the address: the names are the page's own.
    const criados = [];
    for (let k = 1; k < traco.tamanho; k++) criados.push(...traco.entrada(k).relatos.filter((r) => r.tipo === 'criado'));
    assert.ok(new Set(criados.map((r) => r.no)).size < criados.length, `${JSON.stringify(entrada)}: no address reused`);
    assert.deepEqual(criados.map((r) => r.id), criados.map((_, i) => i + 1));
  }
});
