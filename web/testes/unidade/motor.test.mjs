// The engine under Node.js: its output against the native program's, and
// the records it gives the page of each command and each step.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_sessao, le_disposicao_relatos, leitor_de_registro } from '../../js/motor/motor.js';
import { executa_em_pedacos, executa_nativo, gerador, sessao_aleatoria } from './apoio.mjs';

const prompt = Buffer.from('[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ');

test('the engine states the reports\' layout and the names of their kinds', async () => {
  const d = await le_disposicao_relatos();
  assert.deepEqual(d.eventos, ['criado', 'repetido', 'sem_memoria', 'examinado', 'rotacao', 'balanceado',
    'removido', 'recebe_valor', 'ausente', 'limpeza', 'comparado', 'maior_passo', 'visitado']);
  assert.deepEqual(d.giros, ['', 'direita', 'esquerda', 'esquerda_direita', 'direita_esquerda']);
  assert.deepEqual(d.vistas, ['', 'arvore', 'preorder', 'inorder', 'postorder']);
  for (const campo of ['tipo', 'valor', 'no', 'fb_antes', 'fb_depois', 'giro', 'texto_inicio', 'alvo', 'lado', 'parte'])
    assert.ok(campo in d.campos, campo);
});

test('sessions fed in random pieces print what avl prints, and their records tile it', async () => {
  const proximo = gerador(20261215);
  for (let n = 0; n < 120; n++) {
    const entrada = sessao_aleatoria(proximo, 1 + (n % 80), 1 + (n % 30));
    const esperado = executa_nativo(entrada);
    const { saida, registros, relatos } = await executa_em_pedacos(entrada, proximo);
    const onde = `session ${n}: ${JSON.stringify(entrada.toString('latin1'))}`;
    assert.ok(saida.equals(esperado), `${onde}: the output differs`);

    assert.equal(registros[0].letra, 0, onde);
    const fim = registros[registros.length - 1];
    assert.ok([-1, 0x66].includes(fim.letra), `${onde}: ends with letter ${fim.letra}`);
    let entrada_ate = 0;
    let saida_ate = 0;
    for (const r of registros) {
      assert.equal(r.inicio_entrada, entrada_ate, onde);
      assert.equal(r.inicio_saida, saida_ate, onde);
      assert.ok(r.inicio_saida <= r.inicio_resposta && r.inicio_resposta <= r.fim_resposta &&
        r.fim_resposta <= r.fim_saida, onde);
      const depois = saida.subarray(r.fim_resposta, r.fim_saida);
      assert.ok(r === fim ? depois.length === 0 : depois.equals(prompt), `${onde}: no prompt after its answer`);
      entrada_ate = r.fim_entrada;
      saida_ate = r.fim_saida;
    }
    assert.equal(saida_ate, saida.length, onde);
    assert.ok(entrada_ate <= entrada.length, onde);

    // Each report's message is where it says, and it is the text it carries.
    for (const r of relatos) {
      assert.equal(saida.subarray(r.inicio, r.posicao).toString('latin1'), r.texto, `${onde}: ${r.tipo}`);
    }
    const atualiza = saida.toString('latin1').split('Atualizando fb...\n').length - 1;
    assert.equal(relatos.filter((r) => r.tipo === 'examinado').length, atualiza, onde);
  }
});

// The command letters, as the scan takes them.
const letras_de_comando = new Set(Buffer.from('IiDdMmLlFf'));
const pedido_de_valor = { I: 'Valor: ', D: 'Digite o valor a ser deletado: ' };

test('each command record names the command its input holds and the value prompt its output shows', async () => {
  const proximo = gerador(20270102);
  for (let n = 0; n < 80; n++) {
    const entrada = sessao_aleatoria(proximo, 1 + (n % 60), 1 + (n % 20));
    const { saida, registros } = await executa_em_pedacos(entrada, proximo);
    const onde = `session ${n}: ${JSON.stringify(entrada.toString('latin1'))}`;
    for (const [k, r] of registros.entries()) {
      const lida = entrada.subarray(r.inicio_entrada, r.fim_entrada);
      const letra = lida.find((b) => letras_de_comando.has(b));
      // The opening reads nothing; the end of the input reads what no
      // command letter starts.
      if (k === 0) assert.equal(lida.length, 0, onde);
      else assert.equal(letra ?? -1, r.letra, `${onde}: record ${k}`);
      const pedido = r.letra > 0 ? pedido_de_valor[String.fromCharCode(r.letra).toUpperCase()] ?? '' : '';
      assert.equal(saida.subarray(r.inicio_saida, r.inicio_resposta).toString('latin1'), pedido,
        `${onde}: record ${k}`);
    }
  }
});

test('a command record is read by its fields\' names, positions past 4 GiB included', async () => {
  const d = await le_disposicao_relatos();
  const posicoes = ['inicio_entrada', 'fim_entrada', 'inicio_saida', 'fim_saida', 'inicio_resposta', 'fim_resposta'];
  assert.deepEqual(Object.keys(d.campos_comando.indices).sort(),
    ['letra', ...posicoes.flatMap((p) => [`${p}_baixo`, `${p}_alto`])].sort());
  // A layout of the same fields in another order, with words around it.
  const nomes = ['fim_saida_alto', 'letra', ...posicoes.flatMap((p) => [`${p}_alto`, `${p}_baixo`])
    .filter((nome) => nome !== 'fim_saida_alto')];
  const indices = Object.fromEntries(nomes.map((nome, i) => [nome, i]));
  const esperado = { letra: -1 };
  const palavras = new Int32Array(3 + nomes.length).fill(0x5a5a5a5a);
  palavras[3 + indices.letra] = -1;
  for (const [i, p] of posicoes.entries()) {
    esperado[p] = i * 2 ** 32 + 0xfffffff0 + i;
    palavras[3 + indices[`${p}_baixo`]] = 0xfffffff0 + i;
    palavras[3 + indices[`${p}_alto`]] = i;
  }
  assert.deepEqual(leitor_de_registro({ indices })(palavras, 3), esperado);
});

test('a session that hears only of its end prints the same, in fewer and larger pieces', async () => {
  const proximo = gerador(20261219);
  for (let n = 0; n < 60; n++) {
    const entrada = sessao_aleatoria(proximo, 1 + (n % 80), 1 + (n % 30));
    const esperado = executa_nativo(entrada);
    const { saida, registros } = await executa_em_pedacos(entrada, proximo, { ouvir: false, todos_comandos: false });
    const onde = `session ${n}: ${JSON.stringify(entrada.toString('latin1'))}`;
    assert.ok(saida.equals(esperado), `${onde}: the output differs`);
    assert.equal(registros.length, 1, `${onde}: one record, the end's`);
    assert.ok([-1, 0x46, 0x66].includes(registros[0].letra), onde);
    assert.equal(registros[0].fim_saida, saida.length, onde);
  }
  // A long lesson fed at once reaches the page in blocks, not a write per
  // prompt.
  const linhas = Array.from({ length: 5000 }, (_, k) => `i ${k}\n`).join('');
  let escritas = 0;
  const sessao = await abre_sessao({ fonte: null, saida: () => escritas++, todos_comandos: false });
  sessao.alimenta(new Uint8Array(0));
  sessao.alimenta(Buffer.from(linhas));
  sessao.encerra();
  sessao.libera();
  assert.ok(escritas < 50, `${escritas} writes for 5,000 commands`);
});

test('sessions in one instance do not share anything', async () => {
  const saidas = [[], []];
  const sessoes = await Promise.all([0, 1].map((k) => abre_sessao({
    fonte: null, saida: (b) => saidas[k].push(Buffer.from(b)),
  })));
  const entradas = ['i 5\ni 3\ni 8\nm\nd 5\nm\nf\n', 'i 5\nd 5\nd 5\ni 1\nm\nf\n'].map((t) => Buffer.from(t));
  for (const s of sessoes) s.alimenta(new Uint8Array(0));
  // Interleaved a byte at a time.
  for (let i = 0; i < Math.max(...entradas.map((e) => e.length)); i++) {
    for (const [k, s] of sessoes.entries()) s.alimenta(entradas[k].subarray(i, i + 1));
  }
  for (const [k, s] of sessoes.entries()) {
    s.encerra();
    s.libera();
    assert.ok(Buffer.concat(saidas[k]).equals(executa_nativo(entradas[k])), `session ${k}`);
  }
});

test('a tree larger than asked for is measured, not walked', async () => {
  const sessao = await abre_sessao({ fonte: null, saida: () => {} });
  const partes = [];
  // A chain 1,500 levels deep: each value inserted, removed and inserted again.
  for (let k = 0; k < 1500; k++) partes.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  sessao.alimenta(Buffer.from(partes.join('')));
  assert.deepEqual(sessao.le_arvore(1000), { grande: true, nos: 1500, altura: 1500 });
  const arvore = sessao.le_arvore();
  let nos = 0;
  for (let no = arvore; no; no = no.esq ?? no.dir) nos++;
  assert.equal(nos, 1500, 'the whole chain, walked when asked');
  sessao.libera();
});
