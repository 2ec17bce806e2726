// The first wrong try of every question of every kind of exercise, made by
// the engine under Node over many seeds: its feedback gives the reason and
// never the answer.  The answer is the key perguntas.js reads off the
// engine; what would give it away is listed here per question, in the
// forms the page writes it (a value, an option's word, a factor with
// either minus sign, a rotation's name, the conclusion the answer words).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { avalia, equivocos } from '../../js/modos/praticar/retorno.js';
import { executa_exercicio, gera_exercicio, tipos_concretos } from '../../js/modos/praticar/exercicios.js';
import { monta_roteiro, nenhum, unico_filho } from '../../js/modos/praticar/perguntas.js';
import { explica_jogada, razao_da_jogada } from '../../js/modos/praticar/rotacao_mao.js';
import { aplica, estado_inicial } from '../../js/modos/praticar/estado.js';
import { nos_em_pre_ordem } from '../../js/motor/modelo.js';

const sementes = 40;

const valores_de = (arvore) => nos_em_pre_ordem(arvore).map((no) => no.valor);
const numero = (v) => new RegExp(`(^|[^0-9])${v}([^0-9]|$)`);
// A factor as the page may write it: "+1", "-1" or "−1", "0".
const fator = (texto) => {
  if (texto.startsWith('±')) return [/±2/, /desbalanc/i];
  const n = Number(texto.replace('−', '-'));
  if (n === 0) return [/(^|[^0-9+−-])0([^0-9]|$)/];
  return [new RegExp(`${n > 0 ? '\\+' : '[-−]'}${Math.abs(n)}([^0-9]|$)`)];
};
const lado_oposto = { esquerda: 'direita', direita: 'esquerda' };

// What would give away the answer of `p`: a list of patterns.
function indicios(p) {
  const c = p.certa;
  switch (p.chave) {
    case 'lugar_pai':
    case 'nova_raiz':
      return [numero(c)];
    case 'lado':
    case 'descida':
      return [/menor que|maior que/, new RegExp(`fica à ${c}`), new RegExp(`^(?!.*${lado_oposto[c]}).*${c}`)];
    case 'fb':
    case 'fb_girado':
      return [...fator(c), /=/];
    case 'sobe': {
      const feito = [/mais alta|mesma altura|não mudou de altura|nada acima|examinad/, /(é|não é) a raiz/];
      if (c === 'continua') return [...feito, /a subida continua/];
      if (c === 'para') return [...feito, /a subida para\b/];
      return [...feito, /chega à raiz|sem parar/];
    }
    case 'giro': {
      const dupla = c.includes('_');
      return [
        new RegExp(c.replace('_', '[_ -]')),
        new RegExp(`rotação à ${c}`),
        dupla ? /lado contrário|outro lado|girar o filho|rotação dupla/ : /mesmo lado|não pende|basta/,
      ];
    }
    case 'substituto':
      if (c === nenhum) return [/folha|nada ocupa|simplesmente sai/];
      if (c === unico_filho) return [/um filho só|único filho/];
      return [numero(c), /maior|outro lado|antecessor|predecessor/];
    case 'gira_remocao':
      return c === 'não' ? [/não gira|nenhuma rotação|não rebalanceia/] : [/gira|rotação/];
    case 'desatualizados':
      return c === nenhum ? [/nenhum/] : c.split(', ').map(numero);
    case 'preordem':
    case 'percurso':
      return [new RegExp(c)];
    case 'percurso_proximo':
      return [numero(c)];
    default:
      return [];
  }
}

// The wrong answers a learner can give to `p`, with the tree on screen.
function erradas(p, arvore) {
  const vale = (r) => r !== p.certa && !(p.aceitas ?? []).includes(r);
  const valores = valores_de(arvore).map(String);
  let todas;
  if (p.modo === 'no') todas = [...(p.opcoes ?? []), ...valores];
  else if (p.modo === 'nos') todas = [nenhum, ...valores, [...valores].sort((a, b) => a - b).join(', ')];
  else if (p.modo === 'texto') {
    todas = [...(p.contexto.listas ? Object.values(p.contexto.listas) : [p.contexto.em_ordem]), p.certa.split(' ').reverse().join(' ')];
  }
  else todas = p.opcoes ?? [];
  return [...new Set(todas)].filter(vale);
}

// Each first miss as { onde, texto, pergunta, indicios }.
async function* primeiras_tentativas() {
  for (const tipo of tipos_concretos) {
    for (let semente = 1; semente <= sementes; semente++) {
      const ex = await gera_exercicio(tipo, semente);
      const { itens } = monta_roteiro(ex, await executa_exercicio(ex));
      let arvore = null;
      for (const item of itens) {
        if (item.quadro) {
          arvore = item.quadro.arvore;
          continue;
        }
        const p = item.pergunta;
        const onde = `${tipo}:${semente} ${p.chave}`;
        if (p.modo === 'rotacao') {
          yield* jogadas_erradas(p, onde);
          continue;
        }
        for (const r of erradas(p, arvore)) {
          const resultado = avalia(p, r, 1);
          const { texto } = resultado;
          confere_placar_depois(resultado, `${onde} answered ${r}`);
          yield { chave: p.chave, onde: `${onde} answered ${r}`, texto, pergunta: p.texto, indicios: indicios(p) };
        }
      }
    }
  }
}

// Every wrong move of a rotation by hand, each half: the answer is the
// node where the half turns and its direction.
function* jogadas_erradas(p, onde) {
  for (const [i, passo] of p.passos.entries()) {
    const valor = nos_em_pre_ordem(passo.antes).find((no) => no.id === passo.no).valor;
    const marcas = [
      new RegExp(`(gir|acontece|começa|roda)[^.]*\\bno ${valor}([^0-9]|$)`),
      /filho dele/,
      new RegExp(`à ${passo.direcao}`),
    ];
    for (const no of nos_em_pre_ordem(passo.antes)) {
      for (const direcao of ['esquerda', 'direita']) {
        if (no.id === passo.no && direcao === passo.direcao) continue;
        const porque = explica_jogada(passo, p.passos, { no: no.id, direcao }, passo.antes);
        const { razao: texto, resposta } = razao_da_jogada(passo, porque, 1);
        assert.equal(resposta, '', `${onde}: a first wrong move is not given the program's`);
        yield {
          chave: p.chave, onde: `${onde} half ${i + 1}, turned ${direcao} at ${no.valor}`, texto, pergunta: '', indicios: marcas,
        };
      }
    }
  }
}

// What the page shows after a first miss besides its text, the panel's
// tally and score, drawn from the practice's state: the tally would name
// the misconception, so nothing in them changes but the first try counted
// wrong; the question's end tallies it once.
function confere_placar_depois(resultado, onde) {
  const aberto = aplica(aplica(estado_inicial(), {
    tipo: 'abre', nome: 'direita:1', tipo_pedido: 'direita', tipo_real: 'direita', total: 1,
  }), { tipo: 'pergunta', numero: 1 });
  const depois = aplica(aberto, { tipo: 'tenta', ...resultado });
  assert.deepEqual(depois.equivocos, {}, `${onde}: the tally after a first miss`);
  assert.deepEqual(depois.progresso, { direita: { certas: 0, feitas: 1 } }, onde);
  const fim = aplica(depois, { tipo: 'tenta', certo: false, ultima: true, equivoco: null });
  assert.deepEqual(fim.equivocos, resultado.equivoco ? { [resultado.equivoco]: 1 } : {}, `${onde}: tallied at the end`);
}

// A misconception's name is the mistake the answer shows: it narrows the
// answer, so no first miss names one.  What the question itself says
// tells nothing new.
const nomes_equivocos = Object.values(equivocos).map((nome) => new RegExp(nome.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')));
const conta_vazamentos = async () => {
  const vazados = [];
  const por_chave = new Map(); // chave -> [held the answer, first misses]
  let total = 0;
  for await (const { chave, onde, texto, pergunta, indicios: lista } of primeiras_tentativas()) {
    total++;
    if (!por_chave.has(chave)) por_chave.set(chave, [0, 0]);
    por_chave.get(chave)[1]++;
    const achado = [...nomes_equivocos, ...lista].find((padrao) => padrao.test(texto) && !padrao.test(pergunta));
    if (achado) {
      vazados.push(`${onde}: ${achado} in “${texto}”`);
      por_chave.get(chave)[0]++;
    }
  }
  return { vazados, total, por_chave };
};

test('no first miss, of any question of any kind, holds its answer', async () => {
  const { vazados, total, por_chave } = await conta_vazamentos();
  console.log(`# ${vazados.length} of ${total} first misses hold the answer`);
  for (const [chave, [n, de]] of por_chave) console.log(`# ${chave}: ${n} of ${de}`);
  assert.ok(total > 1000, `${total} first misses`);
  if (process.env.MOSTRA_VAZADOS) for (const v of vazados) console.log(`# ${v}`);
  assert.deepEqual(vazados.slice(0, 20), [], `${vazados.length} first misses hold the answer`);
});

test('a first miss is a first miss: it says so, and asks again', async () => {
  for await (const { onde, texto } of primeiras_tentativas()) {
    if (onde.includes(' half ')) continue;
    assert.match(texto, /^Primeira tentativa errada\. .*Tente de novo\.$/, onde);
    assert.doesNotMatch(texto, /A resposta é|\s{2}/, onde);
  }
});
