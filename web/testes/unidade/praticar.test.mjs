// The pure parts of "Praticar": the two tries of grading, the record that
// keeps first tries from counting twice, the tally, and the exercises aimed
// at a misconception, made by the real engine under Node.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { avalia, equivocos } from '../../js/modos/praticar/retorno.js';
import {
  anota_fim, anota_pulo, anota_tentativa, aviso_retomada, cabe_no_exercicio, confere_equivocos, confere_exercicios,
  escolhe_sem_dica, maximo_exercicios, ordena_equivocos, situacao,
} from '../../js/modos/praticar/registro.js';
import { progresso_visivel } from '../../js/modos/praticar/progresso.js';
import { cria_guarda } from '../../js/modos/praticar/guarda.js';
import { cria_fonte_exercicio } from '../../js/modos/praticar/fonte_exercicio.js';
import { alvos, procura_alvo } from '../../js/modos/praticar/alvos.js';
import { executa_exercicio, gera_exercicio } from '../../js/modos/praticar/exercicios.js';
import { monta_roteiro } from '../../js/modos/praticar/perguntas.js';
import { nos_em_pre_ordem } from '../../js/motor/modelo.js';

describe('grading in two tries', () => {
  // Questions as perguntas.js makes them; each with a wrong answer, the
  // misconception it shows, and the right answer, which the first wrong
  // try must not give.
  const casos = [
    {
      p: { chave: 'fb', certa: '\u22121', contexto: { valor: 40, fb_antes: 0, lado: -1, real_antes: null } },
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
      p: { chave: 'fb_girado', certa: '\u22121', contexto: { valor: 45, topo: false, neto: { valor: 65, fb: 1 }, real: -1, x: 45 } },
      errada: '+1', equivoco: 'sinal',
    },
  ];
  test('each misconception: the reason first, the answer and the name only at the second try', () => {
    for (const { p, errada, equivoco } of casos) {
      const primeira = avalia(p, errada, 1);
      const segunda = avalia(p, errada, 2);
      const onde = `${p.chave} answered ${errada}`;
      assert.equal(primeira.certo, false, onde);
      assert.equal(primeira.ultima, false, `${onde}: a second try follows`);
      assert.equal(primeira.equivoco, equivoco, onde);
      assert.ok(!primeira.texto.includes(equivocos[equivoco]), `${onde}: ${primeira.texto}`);
      assert.ok(segunda.texto.includes(equivocos[equivoco]), `${onde}: ${segunda.texto}`);
      // The first try's misconception is named at the second, whatever it is.
      const depois_certa = avalia(p, p.certa, 2, equivoco);
      assert.equal(depois_certa.equivoco, equivoco, onde);
      assert.ok(depois_certa.texto.startsWith('Certo') && depois_certa.texto.includes(equivocos[equivoco]), `${onde}: ${depois_certa.texto}`);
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
    assert.match(avalia(p, '\u22121', 1).texto, /^Certo\. O neto 65 guardava \+1, então o 45 fica −1\.$/);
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

// The record as the page changes it, through the pure transitions.
function registro_em_uso() {
  let ex = {};
  return {
    tenta: (nome, indice, certo, resto = {}) => {
      const r = anota_tentativa(ex, nome, indice, { certo, ...resto });
      ex = r.exercicios;
      return r.conta;
    },
    pula: (nome, indice) => { ex = anota_pulo(ex, nome, indice); },
    fim: (nome) => { ex = anota_fim(ex, nome); },
    situacao: (nome) => situacao(ex, nome),
    le: () => ex,
  };
}

describe('first tries counted once', () => {
  test('a question counts at its first try only, in order, and not after the end', () => {
    const r = registro_em_uso();
    assert.equal(r.tenta('direita:2', 0, true), true);
    assert.equal(r.tenta('direita:2', 0, false), false, 'the same question again');
    assert.equal(r.tenta('direita:2', 2, false), false, 'a question skipped');
    assert.equal(r.tenta('direita:2', 1, false), true);
    assert.deepEqual(r.situacao('direita:2'), { respondidas: 2, certas: 1, feitas: 2, fim: false, pendente: null });
    r.fim('direita:2');
    assert.equal(r.tenta('direita:2', 2, true), false, 'a done exercise counts no more');
    assert.deepEqual(r.situacao('esquerda:2'), { respondidas: 0, certas: 0, feitas: 0, fim: false, pendente: null });
    // A link to question 3: the two before it count neither way.
    r.pula('esquerda:2', 2);
    assert.equal(r.tenta('esquerda:2', 0, true), false);
    assert.equal(r.tenta('esquerda:2', 2, true), true);
    assert.deepEqual(r.situacao('esquerda:2'), { respondidas: 3, certas: 1, feitas: 1, fim: false, pendente: null });
  });
  test('the oldest exercise is forgotten past the cap', () => {
    const r = registro_em_uso();
    for (let i = 0; i <= maximo_exercicios; i++) r.tenta(`direita:${i}`, 0, true);
    assert.equal(Object.keys(r.le()).length, maximo_exercicios);
    assert.equal(r.le()['direita:0'], undefined);
  });
  test('the transitions leave the record they were given as it was', () => {
    const antes = { 'direita:2': { certas: [true], fim: false, aberta: null } };
    const copia = structuredClone(antes);
    anota_tentativa(antes, 'direita:2', 1, { certo: false, ultima: false, equivoco: true });
    anota_tentativa(antes, 'direita:9', 0, { certo: true });
    anota_pulo(antes, 'direita:2', 4);
    anota_fim(antes, 'direita:2');
    assert.deepEqual(antes, copia);
  });
  test('what the storage holds is checked', () => {
    const { limpo: ex, descartados } = confere_exercicios({
      'direita:2': { certas: [true, false], fim: false },
      'direita:3': { certas: [1] },
      '<b>:1': { certas: [] },
      'esquerda:4': null,
      'esquerda:4294967296': { certas: [true], fim: false },
      'esquerda:5': { certas: [true], fim: false, aberta: { tentativas: 0.5, equivoco: false } },
      'esquerda:6': { certas: [true], fim: true, aberta: { tentativas: 1, equivoco: false } },
    });
    assert.deepEqual(ex, { 'direita:2': { certas: [true, false], fim: false, aberta: null } });
    assert.equal(descartados, 6);
    assert.deepEqual(confere_exercicios('x'), { limpo: {}, descartados: 1 });
    assert.deepEqual(confere_exercicios(null), { limpo: {}, descartados: 0 });
    const chaves = Object.keys(equivocos);
    assert.deepEqual(confere_equivocos({ sinal: 3, direcao: -1, sucessor: 1.5, outro: 4 }, chaves), { sinal: 3 });
    assert.deepEqual(ordena_equivocos({ sinal: 1, direcao: 4, sucessor: 1 }, chaves), [['direcao', 4], ['sinal', 1], ['sucessor', 1]]);
  });
  test('a storage edited by hand keeps only its newest records, past the cap', () => {
    const dados = {};
    for (let i = 0; i < maximo_exercicios + 100; i++) dados[`direita:${i}`] = { certas: [true], fim: false };
    const { limpo, descartados } = confere_exercicios(dados);
    assert.equal(Object.keys(limpo).length, maximo_exercicios);
    assert.equal(descartados, 100);
    assert.equal(limpo['direita:99'], undefined);
    assert.ok(limpo[`direita:${maximo_exercicios + 99}`]);
  });
  test('a record must fit the exercise it names', () => {
    const muitas = (n, fim) => ({ certas: Array(n).fill(true), fim, aberta: null });
    const casos = [
      ['60 answers for 8 questions, done', muitas(60, true), 8, false],
      ['200000 answers for 8 questions', muitas(200_000, false), 8, false],
      ['done with questions unanswered', muitas(3, true), 8, false],
      ['halfway', muitas(3, false), 8, true],
      ['done, one answer a question', muitas(8, true), 8, true],
      ['none kept', undefined, 8, true],
    ];
    for (const [rotulo, e, total, cabe] of casos) assert.equal(cabe_no_exercicio(e, total), cabe, rotulo);
  });
});

describe('tries kept as they are made', () => {
  test('a wrong first try counts at once and the question resumes at its second try', () => {
    const r = registro_em_uso();
    assert.equal(r.tenta('direita:2', 0, true), true);
    assert.equal(r.tenta('direita:2', 1, false, { ultima: false, equivoco: true }), true);
    // What a reload finds: the question not over, its first try counted,
    // its misconception already tallied.
    assert.deepEqual(r.situacao('direita:2'),
      { respondidas: 1, certas: 1, feitas: 2, fim: false, pendente: { tentativas: 1, equivoco: true } });
    assert.equal(r.tenta('direita:2', 1, true), false, 'the second try, right, does not count');
    assert.deepEqual(r.situacao('direita:2'), { respondidas: 2, certas: 1, feitas: 2, fim: false, pendente: null });
  });
  test('a rotation by hand: each wrong move kept, the end closes it, right at the first try only with none', () => {
    const r = registro_em_uso();
    // Two wrong moves, the first with no misconception named, then the end.
    assert.equal(r.tenta('direita:3', 0, false, { ultima: false, equivoco: false }), true);
    assert.equal(r.tenta('direita:3', 0, false, { ultima: false, equivoco: true }), false);
    assert.deepEqual(r.situacao('direita:3').pendente, { tentativas: 2, equivoco: true });
    assert.equal(r.tenta('direita:3', 0, false, { ultima: true, equivoco: true }), false);
    assert.deepEqual(r.situacao('direita:3'), { respondidas: 1, certas: 0, feitas: 1, fim: false, pendente: null });
    assert.equal(r.tenta('direita:4', 0, true), true, 'no miss: right at its first try');
    assert.equal(r.situacao('direita:4').certas, 1);
  });
  test('what the page says when it opens an exercise halfway', () => {
    const r = registro_em_uso();
    r.pula('esquerda:5', 3);
    const casos = [
      ['a link to question 4, nothing answered', r.situacao('esquerda:5'), 3, false, /aberto na pergunta 4: as anteriores, puladas, não contam/],
      ['answers given before', { feitas: 2, pendente: null }, 2, false, /retomado na pergunta 3: as respostas anteriores já contaram/],
      ['a second try pending', { feitas: 1, pendente: { tentativas: 1, equivoco: false } }, 0, false, /retomado na pergunta 1, na tentativa em que estava/],
      ['done before', { feitas: 5, pendente: null }, 0, true, /já feito neste navegador/],
    ];
    for (const [rotulo, antes, pula, revisao, esperado] of casos) {
      const texto = aviso_retomada(antes, pula, revisao);
      assert.match(texto, esperado, rotulo);
      if (antes.feitas === 0) assert.doesNotMatch(texto, /já contaram/, rotulo);
    }
    assert.equal(aviso_retomada({ feitas: 0, pendente: null }, 0, false), '', 'a fresh start says nothing');
  });
  test('"Sem dica" keeps the choice made for the kind', () => {
    const casos = [
      [null, 'misturado', true], [null, 'direita', false],
      [{ tipo: 'direita', ligado: true }, 'direita', true],
      [{ tipo: 'misturado', ligado: false }, 'misturado', false],
      [{ tipo: 'direita', ligado: true }, 'esquerda', false],
      [{ tipo: 'direita', ligado: 'sim' }, 'direita', false],
      ['x', 'misturado', true],
      // An exercise aimed at a misconception hides its case, whatever was
      // chosen for its kind.
      [null, 'direita', true, true],
      [{ tipo: 'direita', ligado: false }, 'direita', true, true],
    ];
    for (const [dados, tipo, ligado, oculto = false] of casos) {
      assert.equal(escolhe_sem_dica(dados, tipo, { oculto }), ligado, JSON.stringify([dados, tipo, oculto]));
    }
  });
  test('decided blind, the table leaves the exercise out of its row', () => {
    const dados = { direita: { certas: 3, feitas: 5 }, esquerda: { certas: 1, feitas: 1 } };
    assert.deepEqual(progresso_visivel(dados, 'direita', { certas: 1, feitas: 2 }),
      { direita: { certas: 2, feitas: 3 }, esquerda: { certas: 1, feitas: 1 } });
    assert.deepEqual(progresso_visivel(dados, 'remocao', { certas: 1, feitas: 2 }), dados);
    // A row edited below the exercise's own answers shows none, never less.
    assert.deepEqual(progresso_visivel(dados, 'esquerda', { certas: 0, feitas: 3 }).esquerda, { certas: 0, feitas: 0 });
  });
});

describe('the storage never trusted', () => {
  // A storage as a full one behaves: it reads, and refuses every write.
  const cheio = (guardado = {}) => ({
    lidas: 0,
    getItem(chave) { this.lidas++; return guardado[chave] ?? null; },
    setItem() { throw new DOMException('cheio', 'QuotaExceededError'); },
    removeItem(chave) { delete guardado[chave]; },
  });
  test('a refused write is reported each time, and what it held stays for the session', () => {
    const falhas = [];
    const armazenamento = cheio({ 'avl.exercicios': JSON.stringify({ 'direita:2': { certas: [true] } }) });
    const guarda = cria_guarda(armazenamento, (chave) => falhas.push(chave));
    let ex = confere_exercicios(guarda.le('avl.exercicios')).limpo;
    const contadas = [];
    for (const [indice, certo] of [[1, false], [2, true], [3, true]]) {
      const r = anota_tentativa(ex, 'direita:2', indice, { certo });
      contadas.push(r.conta);
      assert.equal(guarda.grava('avl.exercicios', r.exercicios), false);
      ex = confere_exercicios(guarda.le('avl.exercicios')).limpo;
    }
    assert.deepEqual(contadas, [true, true, true], 'each answer counts though none was stored');
    assert.deepEqual(situacao(ex, 'direita:2'), { respondidas: 4, certas: 3, feitas: 4, fim: false, pendente: null });
    assert.deepEqual(falhas, ['avl.exercicios', 'avl.exercicios', 'avl.exercicios']);
    assert.equal(armazenamento.lidas, 1, 'the storage is read once');
  });
  test('no storage at all, text that is no JSON, and what is read cannot be changed from outside', () => {
    const falhas = [];
    const sem = cria_guarda(null, (chave) => falhas.push(chave));
    assert.equal(sem.le('avl.progresso'), null);
    assert.equal(sem.grava('avl.progresso', { direita: { certas: 1, feitas: 1 } }), false);
    assert.deepEqual(sem.le('avl.progresso'), { direita: { certas: 1, feitas: 1 } });
    assert.deepEqual(falhas, ['avl.progresso']);
    const quebrado = cria_guarda(cheio({ 'avl.progresso': '{' }), () => {});
    assert.equal(quebrado.le('avl.progresso'), undefined);
    const lido = sem.le('avl.progresso');
    lido.direita.certas = 99;
    assert.equal(sem.le('avl.progresso').direita.certas, 1);
    sem.apaga('avl.progresso');
    assert.equal(sem.le('avl.progresso'), null);
  });
});

describe("the exercise's session input", () => {
  const bytes = (t) => new TextEncoder().encode(t);
  const texto = (b) => new TextDecoder().decode(b);
  test('the lesson at once, the operation only once let go, from where the console stood', async () => {
    let escritos = 0;
    const { fonte, licao_feita, solta, base } = cria_fonte_exercicio(bytes('i 10\ni 20\n'), bytes('i 30\n'), () => escritos);
    const sessao = { abandonada: false };
    assert.equal(texto(await fonte(4, sessao)), 'i 10');
    assert.equal(texto(await fonte(100, sessao)), '\ni 20\n');
    escritos = 42;
    let operacao = null;
    const pedida = fonte(100, sessao).then((b) => { operacao = texto(b); });
    await licao_feita;
    assert.equal(base(), 42);
    await new Promise((r) => setTimeout(r, 0));
    assert.equal(operacao, null, 'held until let go');
    solta();
    await pedida;
    assert.equal(operacao, 'i 30\n');
    assert.equal((await fonte(100, sessao)).length, 0, 'then nothing more');
  });
  test('a session abandoned reads nothing, even while held', async () => {
    const { fonte, solta } = cria_fonte_exercicio(bytes(''), bytes('i 30\n'), () => 0);
    const sessao = { abandonada: false };
    const pedida = fonte(100, sessao);
    sessao.abandonada = true;
    solta();
    assert.equal((await pedida).length, 0);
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

describe('the factors after a rotation', () => {
  // The frame on screen when each new factor is asked: every factor shown
  // is the one the node holds after the rotation, or none yet (null) for a
  // node that turned and is not answered yet, the one asked among them.
  test('shown as they stand, none of the old ±2, while the new ones are asked', async () => {
    let vistas = 0;
    for (const tipo of ['direita', 'esquerda', 'esquerda-direita', 'direita-esquerda', 'desatualizado']) {
      for (let semente = 1; semente <= 30; semente++) {
        const ex = await gera_exercicio(tipo, semente);
        const execucao = await executa_exercicio(ex);
        const { itens } = monta_roteiro(ex, execucao);
        const depois = new Map(nos_em_pre_ordem(execucao.depois).map((no) => [no.id, no]));
        let quadro = null;
        for (const item of itens) {
          if (item.quadro) {
            quadro = item.quadro;
            continue;
          }
          if (item.pergunta.chave !== 'fb_girado') continue;
          vistas++;
          const onde = `${tipo}:${semente}, "${item.pergunta.texto}"`;
          const pedido = nos_em_pre_ordem(quadro.arvore).find((no) => no.valor === item.pergunta.contexto.valor);
          assert.equal(quadro.destaque, pedido.id, `${onde}: the node asked is lit`);
          for (const no of nos_em_pre_ordem(quadro.arvore)) {
            const mostrado = quadro.fb.has(no.id) ? quadro.fb.get(no.id) : no.fb;
            if (no.id === pedido.id) assert.equal(mostrado, null, `${onde}: its factor waits for the answer`);
            else assert.ok(mostrado === null || mostrado === depois.get(no.id).fb, `${onde}: node ${no.valor} shows ${mostrado}`);
          }
        }
      }
    }
    assert.ok(vistas > 100, `${vistas} factors asked after a rotation`);
  });
});

describe('Construir', () => {
  // Each rotation asked with the tree built so far on screen: every value
  // inserted up to then, the new one in its place, and the node found at
  // ±2 lit, not yet turned; the pre-order asked without the final tree.
  test('shows the tree as it is built, never the final one before the pre-order is answered', async () => {
    for (let semente = 1; semente <= 40; semente++) {
      const ex = await gera_exercicio('construir', semente);
      const execucao = await executa_exercicio(ex);
      const { itens } = monta_roteiro(ex, execucao);
      const valores = ex.sequencia.map((l) => Number(l.slice(2)));
      let quadro = null;
      for (const item of itens) {
        if (item.quadro) {
          quadro = item.quadro;
          continue;
        }
        const p = item.pergunta;
        const onde = `construir:${semente}, "${p.texto}"`;
        assert.ok(quadro && quadro.arvore, `${onde}: a tree is drawn`);
        const nos = nos_em_pre_ordem(quadro.arvore);
        const mostrado = (no) => (quadro.fb.has(no.id) ? quadro.fb.get(no.id) : no.fb);
        if (p.chave === 'giro') {
          const inserido = Number(/^Ao inserir (\d+)/.exec(p.texto)[1]);
          const ate = valores.slice(0, valores.indexOf(inserido) + 1);
          assert.deepEqual(nos.map((no) => no.valor).sort((a, b) => a - b), ate.sort((a, b) => a - b), onde);
          const lit = nos.find((no) => no.id === quadro.destaque);
          assert.equal(lit?.valor, p.contexto.valor, `${onde}: the node at ±2 is lit`);
          assert.equal(Math.abs(mostrado(lit)), 2, `${onde}: with its factor`);
        }
        if (p.chave === 'preordem') {
          assert.notEqual(nos.map((no) => no.valor).join(' '), p.certa, `${onde}: the final tree is not drawn yet`);
        }
      }
    }
  });
});
