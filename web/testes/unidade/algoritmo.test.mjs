// The "Algoritmo" panel's pure part: the line each step carries out, for
// every step of every library lesson, and for a table of sessions that
// reach every case, the stale factor's single rotation among them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { linha_do_passo, linhas_algoritmo } from '../../js/vistas/desenho/algoritmo.js';
import { mensagem_de } from '../../js/motor/modelo.js';
import { licoes_prontas, sessoes_do_guia } from '../../le_licoes.mjs';
import { traca } from './apoio.mjs';

const licoes_da_biblioteca = () => [
  ...licoes_prontas(new URL('../../../docs/licoes/', import.meta.url).pathname),
  ...sessoes_do_guia(readFileSync(new URL('../../../docs/guia.md', import.meta.url), 'utf8')),
];

const por_nome = new Map(linhas_algoritmo.filter((l) => l.nome).map((l) => [l.nome, l]));

// The lines a command's steps light, command by command (the opening left
// out), in a trace of `entrada`.
async function linhas_de(entrada) {
  const { traco } = await traca(Buffer.from(entrada));
  const lista = [];
  for (let k = 1; k < traco.tamanho; k++) {
    const quadros = traco.quadros(k);
    lista.push(quadros.map((_, j) => linha_do_passo(quadros, j)).filter((n) => n !== null));
  }
  return { traco, lista };
}

test('each step lights the line it carries out', async () => {
  const casos = [
    // commands, then the lines of the last command's steps
    ['i 20', ['ins_vazia']],
    ['i 20\ni 10', ['ins_esq', 'ins_vazia', 'ins_esq_0']],
    ['i 20\ni 10\ni 30', ['ins_dir', 'ins_vazia', 'ins_dir_oposto']],
    ['i 20\ni 10\ni 20', ['ins_igual']],
    ['i 10\ni 20\ni 30', ['ins_dir', 'ins_dir', 'ins_vazia', 'ins_dir_0', 'ins_dir_mesmo', 'bd_simples', 'bd_fim']],
    ['i 30\ni 20\ni 10', ['ins_esq', 'ins_esq', 'ins_vazia', 'ins_esq_0', 'ins_esq_mesmo', 'be_simples', 'be_fim']],
    ['i 30\ni 10\ni 20', ['ins_esq', 'ins_dir', 'ins_vazia', 'ins_dir_0', 'ins_esq_mesmo', 'red_1', 'red_2', 'be_fim']],
    ['i 10\ni 30\ni 20', ['ins_dir', 'ins_esq', 'ins_vazia', 'ins_esq_0', 'ins_dir_mesmo', 'rde_1', 'rde_2', 'bd_fim']],
    // The stale factor: 20 still leans left after 10 went, so 5 turns it
    // with the one rotation that can be made.
    ['i 20\ni 10\nd 10\ni 5', ['ins_esq', 'ins_vazia', 'ins_esq_mesmo', 'be_desatualizado', 'be_fim']],
    ['i 20\ni 30\nd 30\ni 25', ['ins_dir', 'ins_vazia', 'ins_dir_mesmo', 'bd_desatualizado', 'bd_fim']],
    ['i 20\nd 5', ['rem_esq', 'rem_ausente']],
    ['d 5', ['rem_ausente']],
    ['i 20\ni 10\nd 10', ['rem_esq', 'rem_achou', 'proc_um']],
    ['i 20\ni 10\ni 30\ni 15\nd 20', ['rem_achou', 'maior_segue', 'maior_acha', 'maior_acha', 'proc_dois']],
    ['i 20\nl', ['limpa']],
    ['i 20\ni 10\nm', ['vis_arvore', 'vis_arvore', 'vis_preorder', 'vis_preorder', 'vis_inorder', 'vis_inorder',
      'vis_postorder', 'vis_postorder']],
  ];
  for (const [entrada, esperadas] of casos) {
    const { lista } = await linhas_de(`${entrada}\n`);
    assert.deepEqual(lista.at(-1), esperadas, entrada.replaceAll('\n', '; '));
  }
});

test('every step of every library lesson lights one line that says what the step printed', async (t) => {
  let novos = 0;
  let passos = 0;
  const acesas = new Set();
  for (const { titulo, texto } of licoes_da_biblioteca()) {
    const { traco } = await traca(Buffer.from(texto));
    for (let k = 1; k < traco.tamanho; k++) {
      const quadros = traco.quadros(k);
      for (const [j, q] of quadros.entries()) {
        const nome = linha_do_passo(quadros, j);
        const onde = `${titulo}, command ${k}, step ${j}`;
        if (!q.relato) {
          assert.equal(nome, null, `${onde}: a command done lights no line`);
          continue;
        }
        passos++;
        if (q.so_passo) novos++;
        const linha = por_nome.get(nome);
        assert.ok(linha, `${onde}: ${q.relato.tipo} lights ${nome}`);
        acesas.add(nome);
        // The line, or the one it stands under, holds the message the
        // engine printed for the step; a view's line, the value it prints.
        const i = linhas_algoritmo.indexOf(linha);
        const acima = linhas_algoritmo.slice(0, i).findLast((l) => l.nivel < linha.nivel);
        const mensagem = mensagem_de(q.relato);
        const r = q.relato;
        if (r.tipo === 'visitado') assert.match(linha.texto, /escreve .*raiz->valor/, onde);
        else if (r.tipo === 'rotacao' && r.parte) assert.ok(acima.texto.startsWith(`rotacao_${r.giro}(`), onde);
        else if (mensagem !== null) assert.ok(`${acima?.texto}\n${linha.texto}`.includes(mensagem), `${onde}: ${mensagem} in ${linha.texto}`);
        if (r.tipo === 'comparado' && r.lado !== 0) assert.ok(linha.texto.includes(r.lado < 0 ? 'v < raiz->valor' : 'raiz->dir'), onde);
      }
    }
  }
  t.diagnostic(`library lessons: ${passos} steps with a line, ${novos} of them new (the way there)`);
  t.diagnostic(`lines lit: ${acesas.size} of ${por_nome.size}`);
});
