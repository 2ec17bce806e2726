// The line a lesson's view marks (marca_linha.js), at every position of the
// library's lessons, traced by the engine under Node.js.  The answer key is
// the native program: fed the lesson's first lines, it shows how many
// commands those lines start, and so on which line each command's letter
// lies, whatever the engine drops before it or reads after it.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { licoes_prontas, sessoes_do_guia } from '../../le_licoes.mjs';
import { legenda_em, separa_legendas } from '../../js/modos/aulas/legendas.js';
import { acha_marca } from '../../js/modos/aulas/marca_linha.js';
import { executa_nativo, traca } from './apoio.mjs';

const prompt = Buffer.from('[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ');

function conta_prompts(saida) {
  let n = 0;
  for (let i = saida.indexOf(prompt); i >= 0; i = saida.indexOf(prompt, i + prompt.length)) n++;
  return n;
}

// The lessons of the library, as the bundler lists them (le_licoes.mjs).
const licoes_da_biblioteca = () => [
  ...licoes_prontas(new URL('../../../docs/licoes/', import.meta.url).pathname),
  ...sessoes_do_guia(readFileSync(new URL('../../../docs/guia.md', import.meta.url), 'utf8')),
];

// From the native program, for the lesson `texto` as given: the line (from
// 1) of each command's letter (index c for command c, from 1), and the
// caption block (its index, in order) last met before each line.
function gabarito(texto) {
  const linhas = texto.split('\n');
  if (linhas[linhas.length - 1] === '') linhas.pop();
  const lidas = [];
  const bloco_antes = [];
  let blocos = -1;
  for (const [i, linha] of linhas.entries()) {
    bloco_antes.push(blocos);
    if (linha.startsWith('#')) {
      if (i === 0 || !linhas[i - 1].startsWith('#')) blocos++;
    } else {
      lidas.push(i);
    }
  }
  bloco_antes.push(blocos);
  // How many commands the first L lines start: each command but the end
  // prints a prompt even when the input stops right after its letter; the
  // end, F, stops everything, and a command after the lines shows it.
  const prefixo = (l) => Buffer.from(lidas.filter((i) => i < l).map((i) => `${linhas[i]}\n`).join(''), 'utf8');
  const comecados = (l) => {
    const p = prefixo(l);
    const n = conta_prompts(executa_nativo(p));
    const com_mais = conta_prompts(executa_nativo(Buffer.concat([p, Buffer.from('\nm\n')])));
    return n - 1 + (com_mais === n ? 1 : 0);
  };
  const linha_do_comando = [null];
  let antes = 0;
  for (let l = 1; l <= linhas.length; l++) {
    const agora = comecados(l);
    for (let c = antes + 1; c <= agora; c++) linha_do_comando.push(l);
    antes = agora;
  }
  return { linha_do_comando, bloco_antes, blocos: blocos + 1 };
}

const linha_em = (bytes, pos) => {
  let n = 1;
  for (let i = 0; i < pos && i < bytes.length; i++) if (bytes[i] === 0x0a) n++;
  return n;
};

test('at every step of every library lesson, the running command\'s line is marked, or once done the next one\'s', async (t) => {
  for (const { titulo, texto } of licoes_da_biblioteca()) await t.test(titulo, async () => {
    const original = Buffer.from(texto, 'utf8');
    const { limpos, legendas, origem } = separa_legendas(original);
    const { traco } = await traca(limpos);
    const g = gabarito(texto);
    const comandos = traco.tamanho - 1;
    assert.equal(g.linha_do_comando.length - 1, comandos, `${titulo}: the commands avl and the engine see`);
    const erradas = [];
    let posicoes = 0;
    for (let k = 0; k <= comandos; k++) {
      const m = traco.quadros(k).length;
      for (let j = 0; j < m; j++) {
        posicoes++;
        const assentado = j === m - 1;
        const c = assentado ? k + 1 : k;
        const esperada = c > comandos ? { linha: 'fim', tipo: 'fim' }
          : { linha: g.linha_do_comando[c], tipo: assentado ? 'proximo' : 'em_curso' };
        const bloco = esperada.linha === 'fim' ? g.blocos - 1 : g.bloco_antes[esperada.linha - 1];
        const marca = acha_marca(limpos, traco, k, assentado);
        const achada = {
          linha: marca.tipo === 'fim' ? 'fim' : linha_em(original, origem(marca.pos)),
          tipo: marca.tipo,
        };
        const legenda = legendas.indexOf(legenda_em(legendas, marca.pos));
        if (achada.linha !== esperada.linha || achada.tipo !== esperada.tipo || legenda !== bloco) {
          erradas.push(`${k}.${j}: ${JSON.stringify({ ...achada, legenda })}, not ${JSON.stringify({ ...esperada, legenda: bloco })}`);
        }
      }
    }
    assert.deepEqual(erradas, [], `${titulo}: ${erradas.length} of ${posicoes} positions marked wrong`);
  });
});

test('a trace not yet at the next command marks the next byte read that is not blank', () => {
  const lidos = Buffer.from('i 1\n\n  m\n');
  const traco = { entrada: (k) => [{ letra: 0, entrada: [0, 0] }, { letra: 0x69, entrada: [0, 3] }][k], acabou: false };
  assert.deepEqual(acha_marca(lidos, traco, 1, true), { pos: 7, tipo: 'proximo' });
  assert.deepEqual(acha_marca(Buffer.from('i 1\n \n'), traco, 1, true), { pos: 6, tipo: 'fim' });
  assert.deepEqual(acha_marca(lidos, { ...traco, acabou: true }, 1, true), { pos: 7, tipo: 'fim' });
});
