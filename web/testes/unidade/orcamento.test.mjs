// The engine under Node.js, given an output budget per call: a view of a
// deep chain comes out in many pieces, and they make exactly what the native
// program prints, with the records of the session run whole.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { abre_sessao } from '../../js/motor/motor.js';
import { executa_nativo } from './apoio.mjs';

const vazio = new Uint8Array(0);

// A chain `niveis` deep (removal does not rebalance), then its view.
function corrente_mostrada(niveis) {
  const partes = [];
  for (let k = 0; k < niveis; k++) partes.push(`i ${-k}\nd ${-k}\ni ${-k}\n`);
  partes.push('m\ni 1\nm\nf\n');
  return Buffer.from(partes.join(''));
}

async function abre(opcoes = {}) {
  const pedacos = [];
  const registros = [];
  const sessao = await abre_sessao({
    fonte: null,
    saida: (bytes) => pedacos.push(Buffer.from(bytes)),
    ao_comando: (r) => registros.push(r),
    ...opcoes,
  });
  return { sessao, registros, saida: () => Buffer.concat(pedacos) };
}

test('a deep chain\'s view fed with a small budget prints the native bytes and the same records', async () => {
  const entrada = corrente_mostrada(1_500);
  const esperado = executa_nativo(entrada);

  const inteira = await abre();
  inteira.sessao.alimenta(vazio);
  inteira.sessao.alimenta(entrada);
  assert.equal(inteira.sessao.resta_trabalho(), false);
  assert.ok(inteira.saida().equals(esperado), 'the session run whole differs from avl');

  for (const orcamento of [1, 777, 64 * 1024]) {
    const partida = await abre();
    partida.sessao.alimenta(vazio, orcamento);
    partida.sessao.alimenta(entrada, orcamento);
    let chamadas = 1;
    while (partida.sessao.resta_trabalho()) {
      partida.sessao.alimenta(vazio, orcamento);
      chamadas++;
    }
    const saida = partida.saida();
    assert.ok(chamadas > esperado.length / (orcamento + 8 * 1024),
      `budget ${orcamento}: ${chamadas} calls for ${esperado.length} bytes`);
    assert.equal(saida.length, esperado.length, `budget ${orcamento}: length`);
    assert.ok(saida.equals(esperado), `budget ${orcamento}: the output differs from avl`);
    assert.deepEqual(partida.registros, inteira.registros, `budget ${orcamento}: the records differ`);
    partida.sessao.libera();
  }
  inteira.sessao.libera();
});

test('executa pauses between the pieces of a long view, says so, and stops when told', async () => {
  const entrada = corrente_mostrada(1_500);
  const esperado = executa_nativo(entrada);
  const fonte_unica = () => {
    let dada = false;
    return async () => {
      if (dada) return vazio;
      dada = true;
      return entrada;
    };
  };

  const avisos = [];
  let pausas = 0;
  const corrida = await abre({
    fonte: fonte_unica(),
    ao_trabalho_longo: (ativo) => avisos.push(ativo),
    pausa: async () => { pausas++; },
  });
  await corrida.sessao.executa();
  assert.ok(corrida.saida().equals(esperado), 'the output differs from avl');
  assert.ok(pausas > 0, 'no pause in a view of megabytes');
  assert.ok(avisos.length >= 2 && avisos.every((a, i) => a === (i % 2 === 0)) && avisos.length % 2 === 0,
    `a long view is said to start, then to end: ${avisos}`);

  // Told to stop, it stops at the next pause, short of the end.
  let segue = true;
  const parada = await abre({
    fonte: fonte_unica(),
    segue: () => segue,
    pausa: async () => { segue = false; },
  });
  await parada.sessao.executa();
  assert.ok(parada.saida().length < esperado.length, 'it ran on after being told to stop');
  assert.ok(esperado.subarray(0, parada.saida().length).equals(parada.saida()), 'what it printed differs from avl');
  corrida.sessao.libera();
  parada.sessao.libera();
});
