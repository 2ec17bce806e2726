// The practice's state as one value (modos/praticar/estado.js): an exercise
// opened, its questions and tries, the score and the tally, through the
// transitions alone; as a slice of the page's one store (estado/loja.js);
// and what keeps its parts in the storage (modos/praticar/loja.js).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  aplica, de_guardado, estado_inicial, placar, progresso_mostrado, transita_pratica,
} from '../../js/modos/praticar/estado.js';
import { liga_guardado } from '../../js/modos/praticar/loja.js';
import { cria_loja } from '../../js/estado/loja.js';
import { cria_guarda } from '../../js/modos/praticar/guarda.js';
import { cria_traco_pratica, espera_saida } from '../../js/modos/praticar/traco_pratica.js';

// Runs `acoes` from `estado`, one transition each.
const corre = (estado, acoes) => acoes.reduce(aplica, estado);
const abre = (nome, resto = {}) => ({ tipo: 'abre', nome, tipo_pedido: nome.split(':')[0], tipo_real: 'direita', total: 4, ...resto });
const tenta = (certo, ultima = true, equivoco = null) => ({ tipo: 'tenta', certo, ultima, equivoco });

describe('the practice as one value', () => {
  test('a first miss counts wrong once; the tally once per question, at its end; a reopening resumes at the try reached', () => {
    const antes = corre(estado_inicial(), [
      abre('direita:7'),
      { tipo: 'pergunta', numero: 1 }, tenta(true),
      { tipo: 'pergunta', numero: 2 }, tenta(false, false, 'sinal'),
    ]);
    assert.deepEqual(antes.pergunta, { numero: 2, tentativa: 2, contado: false, adiado: 'sinal' });
    assert.deepEqual(antes.progresso, { direita: { certas: 1, feitas: 2 } });
    assert.deepEqual(antes.equivocos, {}, 'the tally on screen would name it before the second try');
    // Left between the tries, opened again: the same try, nothing counted
    // again, the misconception still waiting; the second try, right,
    // tallies the first's.
    const volta = corre({ ...antes, aberto: null, pergunta: null }, [abre('direita:7')]);
    assert.equal(volta.aberto.pula, 1);
    assert.match(volta.aberto.avisos.join(' '), /retomado na pergunta 2, na tentativa em que estava: as respostas anteriores já contaram/);
    const certa = corre(volta, [{ tipo: 'pergunta', numero: 2 }, tenta(true, true)]);
    assert.deepEqual(certa.equivocos, { sinal: 1 });
    const depois = corre(volta, [{ tipo: 'pergunta', numero: 2 }, tenta(false, true, 'sinal')]);
    assert.deepEqual(depois.pergunta, { numero: 2, tentativa: 2, contado: true, adiado: null });
    assert.deepEqual(depois.equivocos, { sinal: 1 }, 'the same question tallies once');
    assert.deepEqual(depois.progresso, { direita: { certas: 1, feitas: 2 } }, 'its first try already counted');
    assert.deepEqual(placar(depois), { certas: 1, feitas: 2 });
  });

  test('an exercise done is a review: nothing counts, the tally still does', () => {
    const feito = corre(estado_inicial(), [
      abre('direita:7', { total: 1 }), { tipo: 'pergunta', numero: 1 }, tenta(true), { tipo: 'termina' },
    ]);
    const revisto = corre(feito, [
      abre('direita:7', { total: 1 }), { tipo: 'pergunta', numero: 1 }, tenta(false, false, 'direcao'), tenta(false, true),
    ]);
    assert.equal(revisto.aberto.revisao, true);
    assert.match(revisto.aberto.avisos.join(' '), /já feito neste navegador/);
    assert.deepEqual(revisto.progresso, feito.progresso);
    assert.deepEqual(revisto.exercicios, feito.exercicios);
    assert.deepEqual(revisto.equivocos, { direcao: 1 });
  });

  test('a link to a later question skips the ones before, and one out of range opens from the start', () => {
    const casos = [
      [3, 2, /aberto na pergunta 3: as anteriores, puladas, não contam/],
      [9, 0, /pedia a pergunta 9, que este exercício não tem/],
      [0, 0, /pedia a pergunta 0/],
      [1, 0, null],
    ];
    for (const [pedida, pula, aviso] of casos) {
      const e = corre(estado_inicial(), [abre('esquerda:3', { pergunta_pedida: pedida })]);
      assert.equal(e.aberto.pula, pula, `/${pedida}`);
      if (aviso) assert.match(e.aberto.avisos.join(' '), aviso, `/${pedida}`);
      else assert.deepEqual(e.aberto.avisos, [], `/${pedida}`);
      const contada = corre(e, [{ tipo: 'pergunta', numero: pula + 1 }, tenta(true)]);
      assert.deepEqual(contada.progresso, { direita: { certas: 1, feitas: 1 } }, `/${pedida}: the skipped count neither way`);
    }
  });

  test('a record that does not fit its exercise is dropped, and said', () => {
    const estado = estado_inicial({ exercicios: { 'direita:7': { certas: [true, true, true, true, true], fim: false, aberta: null } } });
    const e = aplica(estado, abre('direita:7'));
    assert.equal(e.exercicios['direita:7'], undefined);
    assert.match(e.aberto.avisos.join(' '), /não cabia nele \(5 respostas para 4 perguntas\)/);
  });

  test('decided blind, the table leaves the exercise out until it ends', () => {
    const cego = corre(estado_inicial({ progresso: { direita: { certas: 2, feitas: 3 } } }), [
      abre('misturado:5', { total: 2 }), { tipo: 'pergunta', numero: 1 }, tenta(false, false), tenta(true),
    ]);
    assert.equal(cego.aberto.sem_dica, true);
    assert.deepEqual(cego.progresso.direita, { certas: 2, feitas: 4 });
    assert.deepEqual(progresso_mostrado(cego).direita, { certas: 2, feitas: 3 });
    const claro = aplica(cego, { tipo: 'escolhe_dica', tipo_pedido: 'misturado', ligado: false });
    assert.deepEqual(progresso_mostrado(claro).direita, { certas: 2, feitas: 4 }, 'Sem dica off shows it');
    const fim = corre(cego, [{ tipo: 'pergunta', numero: 2 }, tenta(true), { tipo: 'termina' }]);
    assert.deepEqual(progresso_mostrado(fim).direita, { certas: 3, feitas: 5 });
  });

  test('"Sem dica": on where the case must stay hidden, else the choice kept for the kind', () => {
    const casos = [
      [null, abre('misturado:1'), true],
      [null, abre('direita:1'), false],
      [null, abre('direita:1', { oculto: true }), true],
      [{ tipo: 'direita', ligado: false }, abre('direita:1', { oculto: true }), true],
      [{ tipo: 'misturado', ligado: false }, abre('misturado:1'), false],
      [{ tipo: 'esquerda', ligado: true }, abre('direita:1'), false],
    ];
    for (const [sem_dica, acao, ligado] of casos) {
      const e = aplica(estado_inicial({ sem_dica }), acao);
      assert.equal(e.aberto.sem_dica, ligado, JSON.stringify([sem_dica, acao.nome, acao.oculto]));
    }
    // An exercise aimed at a misconception keeps its kind blind after it.
    const apos = corre(estado_inicial(), [abre('direita:1', { oculto: true }), { tipo: 'fecha' }, abre('direita:2')]);
    assert.equal(apos.aberto.sem_dica, true);
  });
});

// The page's one store, with the practice as its slice.
const cria_pagina = () => cria_loja({ fatias: { pratica: transita_pratica } });

describe('the practice in the page\'s store', () => {
  // A storage that remembers what was written, and can refuse.
  const armazenamento = (inicial = {}) => {
    const itens = new Map(Object.entries(inicial));
    const escritas = [];
    return {
      itens, escritas,
      getItem: (k) => itens.get(k) ?? null,
      setItem: (k, v) => { escritas.push(k); itens.set(k, v); },
      removeItem: (k) => { escritas.push(`-${k}`); itens.delete(k); },
    };
  };
  const opcoes = { tipos: ['direita', 'esquerda'], chaves: ['sinal', 'direcao'] };

  test('reads once, mends what it must, and writes only the parts a transition changed', () => {
    const a = armazenamento({
      'avl.progresso': JSON.stringify({ direita: { certas: 9, feitas: 2 }, esquerda: { certas: 1, feitas: 1 } }),
      'avl.equivocos': JSON.stringify({ sinal: 2, outro: 5 }),
    });
    const pagina = cria_pagina();
    const loja = liga_guardado(pagina, cria_guarda(a, () => {}), opcoes);
    assert.equal(pagina.estado().pratica, null, 'nothing read before it is needed');
    assert.deepEqual(a.escritas, []);
    const e = loja.le();
    assert.equal(pagina.estado().pratica, e, 'the value read is the page\'s slice');
    assert.deepEqual(e.progresso, { esquerda: { certas: 1, feitas: 1 } });
    assert.match(e.aviso_progresso, /descartada: direita/);
    assert.deepEqual(a.escritas, ['avl.progresso']);
    loja.muda(abre('esquerda:4'));
    assert.deepEqual(a.escritas, ['avl.progresso'], 'opening writes nothing');
    loja.muda({ tipo: 'pergunta', numero: 1 });
    loja.muda(tenta(false, false, 'sinal'));
    assert.deepEqual(a.escritas.slice(1).sort(), ['avl.exercicios', 'avl.progresso']);
    loja.muda(tenta(false, true));
    assert.deepEqual(a.escritas.slice(3).sort(), ['avl.equivocos', 'avl.exercicios']);
    assert.deepEqual(JSON.parse(a.itens.get('avl.equivocos')), { sinal: 3 });
    loja.muda({ tipo: 'zera' });
    assert.deepEqual(a.escritas.slice(-3).sort(), ['-avl.equivocos', '-avl.exercicios', '-avl.progresso']);
    assert.equal(a.itens.size, 0);
  });

  test('the slice changes by its own transitions alone, in turn with the page\'s, and the views see each', () => {
    const a = armazenamento();
    const pagina = cria_pagina();
    const mostrados = [];
    const loja = liga_guardado(pagina, cria_guarda(a, () => {}), { ...opcoes, ao_mudar: (e) => mostrados.push(e) });
    // Before the storage is read, the practice's actions change nothing.
    pagina.despacha({ tipo: 'praticou', acao: abre('direita:3') });
    assert.equal(pagina.estado().pratica, null);
    const acoes = [abre('direita:3'), { tipo: 'pergunta', numero: 1 }, tenta(false, false, 'sinal'), tenta(true)];
    // The same actions through the store give what the transitions alone give.
    for (const acao of acoes) loja.muda(acao);
    assert.deepEqual(pagina.estado().pratica, corre(estado_inicial(), acoes));
    assert.deepEqual(mostrados.map((e) => e.pergunta?.tentativa), [undefined, 1, 2, 2], 'the panel is drawn at each');
    // The page's own transitions never touch the slice, nor write the storage.
    const fatia = pagina.estado().pratica;
    const escritas = a.escritas.length;
    pagina.despacha({ tipo: 'pratica_saiu' });
    pagina.despacha({ tipo: 'velocidade_definida', velocidade: 2 });
    assert.equal(pagina.estado().pratica, fatia);
    assert.equal(a.escritas.length, escritas);
    // An answer given while a view of the page is told of a change waits
    // its turn, and is kept once made.
    const para = pagina.assina((e, anterior) => {
      if (e.ajustes.velocidade === 3 && anterior.ajustes.velocidade !== 3) {
        pagina.despacha({ tipo: 'praticou', acao: { tipo: 'fecha' } });
      }
    });
    pagina.despacha({ tipo: 'velocidade_definida', velocidade: 3 });
    para();
    assert.equal(pagina.estado().pratica.aberto, null);
    assert.equal(pagina.estado().ajustes.velocidade, 3);
    // Fechar changes no part kept: nothing more written.
    assert.equal(a.escritas.length, escritas);
    assert.deepEqual(JSON.parse(a.itens.get('avl.progresso')), { direita: { certas: 0, feitas: 1 } });
  });

  test('de_guardado: text that is no JSON, and records that are not the page\'s', () => {
    const { estado, regravar } = de_guardado({
      progresso: undefined, exercicios: { 'x:1': 3, 'direita:5': { certas: [true], fim: false } }, equivocos: [1], sem_dica: null,
    }, opcoes.tipos, opcoes.chaves);
    assert.match(estado.aviso_progresso, /não pôde ser lido/);
    assert.match(estado.aviso_exercicios, /^Um registro guardado de exercício não era válido/);
    assert.deepEqual(Object.keys(estado.exercicios), ['direita:5']);
    assert.deepEqual(estado.equivocos, {});
    assert.deepEqual(regravar.sort(), ['exercicios', 'progresso']);
    assert.match(aplica(estado, abre('direita:5')).aberto.avisos.join(' '), /não era válido/, 'said when the next exercise opens');
  });
});

describe("the practice's frames as a trace", () => {
  // A session's trace as far as the practice reads it: its output grows,
  // and it tells its listeners.
  const traco_real = () => {
    const ouvintes = [];
    const t = {
      fim_saida: 0, inicio_saida: 0, acabou: false,
      ouve: (o) => ouvintes.push(o),
      escreve(n) { t.fim_saida += n; for (const o of ouvintes) o(); },
      ecos_antes: () => 0,
      trecho: (de, ate) => ({ pedacos: [{ bytes: new Uint8Array(ate - de) }], ecos: 0 }),
    };
    return t;
  };

  test('one position per batch; a frame that says no byte stands where the one before stood', () => {
    const real = traco_real();
    const t = cria_traco_pratica(real);
    let avisos = 0;
    t.ouve(() => avisos++);
    assert.equal(t.tamanho, 1, 'the opening, an empty tree');
    assert.equal(t.recebe([{ arvore: null, ate: 40 }, { arvore: null, ate: 55 }]), 1);
    assert.equal(t.recebe([{ arvore: null, linha: 'Rotação à mão' }]), 2);
    assert.deepEqual(t.quadros(1).map((q) => q.ate), [40, 55]);
    assert.deepEqual(t.quadros(2).map((q) => q.ate), [55]);
    assert.equal(t.quadros(3), null);
    assert.equal(avisos, 2);
    real.escreve(7);
    assert.equal(t.fim_saida, 7, 'the console reads the session');
  });

  test('espera_saida resolves once the session wrote that far, or ended', async () => {
    const real = traco_real();
    let visto = false;
    const espera = espera_saida(real, 10).then(() => { visto = true; });
    real.escreve(4);
    await Promise.resolve();
    assert.equal(visto, false);
    real.escreve(6);
    await espera;
    const outro = traco_real();
    outro.acabou = true;
    await espera_saida(outro, 99);
  });
});
