// "Praticar": the learner predicts each step before the engine takes it.
// The exercise comes from the generator (exercicios.js), its questions and
// frames from the engine's run of its operation (perguntas.js), and the
// feedback from retorno.js.  This module holds the mode: it opens an
// exercise, runs its lesson in a session of the page (so that the console
// shows what the program writes, a step at a time), asks each question,
// shows the step as the engine took it whatever the answer, and keeps the
// score and the progress.
//
// The exercise is named in the page's hash as #praticar=<kind>:<seed>; other
// hashes belong to the links of sessions (ligacao.js).

import { eh_tipo, executa_exercicio, gera_exercicio, nomes_tipos, roteiro_do_exercicio, tipos, tipos_concretos } from './exercicios.js';
import { monta_roteiro, nenhum } from './perguntas.js';
import { avalia, escreve_retorno, normaliza_lista } from './retorno.js';
import { vazio } from '../nucleo/sessoes.js';
import { confere_progresso } from './progresso.js';
import { cria_rotacao_mao } from './rotacao_mao.js';

const codifica = new TextEncoder();
const prefixo = 'praticar=';
const chave_progresso = 'avl.progresso';
const maior_semente = 0xffffffff;

export const e_da_pratica = (hash) => hash.startsWith(prefixo);

// { tipo, semente } from a hash of the practice, or null when it cannot be
// read.
export function le_hash(hash) {
  const achado = /^praticar=([a-z-]+):([0-9]{1,10})$/.exec(hash);
  if (!achado || !eh_tipo(achado[1]) || Number(achado[2]) > maior_semente) return null;
  return { tipo: achado[1], semente: Number(achado[2]) };
}

const semente_nova = () => crypto.getRandomValues(new Uint32Array(1))[0];

// --- progress, kept in localStorage --------------------------------------------

// What was dropped from the stored progress when the page read it, said
// under the table while the page is open.
let aviso_progresso = '';

function le_progresso() {
  let dados;
  try {
    const guardado = localStorage.getItem(chave_progresso);
    if (guardado === null) return {};
    try {
      dados = JSON.parse(guardado);
    } catch {
      dados = undefined;
    }
  } catch {
    return {}; // no storage
  }
  const { limpo, descartados, ilegivel } = confere_progresso(dados, tipos_concretos);
  if (ilegivel) {
    aviso_progresso = 'O progresso guardado não pôde ser lido e foi descartado.';
    grava_progresso(limpo);
  } else if (descartados.length > 0) {
    const nomes = descartados.map((t) => nomes_tipos.get(t) ?? t);
    aviso_progresso = `Parte do progresso guardado não era válida e foi descartada: ${nomes.join(', ')}.`;
    grava_progresso(limpo);
  }
  return limpo;
}

function grava_progresso(dados) {
  try {
    localStorage.setItem(chave_progresso, JSON.stringify(dados));
  } catch {
    // No storage: the progress lasts as long as the page.
  }
}

// The kinds that go wrong most: those with a wrong answer, the lowest share
// of right answers first.
export function resume_progresso(dados) {
  const feitos = tipos_concretos.filter((t) => (dados[t]?.feitas ?? 0) > 0);
  if (feitos.length === 0) return 'Nenhuma pergunta respondida ainda.';
  const com_erros = feitos
    .filter((t) => dados[t].certas < dados[t].feitas)
    .sort((a, b) => dados[a].certas / dados[a].feitas - dados[b].certas / dados[b].feitas);
  if (com_erros.length === 0) return 'Nenhum tipo com erros até agora: todas as respostas certas na primeira tentativa.';
  const nomes = com_erros.slice(0, 3).map((t) =>
    `${nomes_tipos.get(t)} (${Math.round((100 * dados[t].certas) / dados[t].feitas)}% de acertos)`);
  return `Os tipos que mais dão erro: ${nomes.join('; ')}.`;
}

export function cria_praticar({ sessoes, tela, reprodutor, desenho, principal, entrada, elementos, ao_entrar, ao_sair, abre_aula }) {
  const {
    botao_modo, secao, detalhes, tipo, novo, enunciado, grupo, texto_pergunta, opcoes, retorno, placar, roteiro,
    abrir_aula, tabela_progresso, resumo_progresso, zerar,
  } = elementos;

  const estreita = window.matchMedia('(max-width: 52rem)');
  let ativo = false;
  let pedidos = 0;      // each exercise opened; an older one stops at its next step
  let minha = null;     // the page's session that runs the exercise
  let atual = null;     // { ex, pontos: { certas, feitas } }

  for (const [t, nome] of tipos) {
    const op = document.createElement('option');
    op.value = t;
    op.textContent = nome;
    tipo.append(op);
  }

  // --- progress ----------------------------------------------------------------

  function mostra_progresso() {
    const dados = le_progresso();
    tabela_progresso.replaceChildren(...tipos_concretos.map((t) => {
      const linha = document.createElement('tr');
      const nome = document.createElement('th');
      nome.scope = 'row';
      nome.textContent = nomes_tipos.get(t);
      const valor = document.createElement('td');
      const p = dados[t];
      valor.textContent = p && p.feitas > 0 ? `${p.certas} de ${p.feitas}` : '—';
      linha.append(nome, valor);
      return linha;
    }));
    resumo_progresso.textContent = aviso_progresso === ''
      ? resume_progresso(dados)
      : `${resume_progresso(dados)} ${aviso_progresso}`;
  }

  function registra(tipo_real, certo) {
    const dados = le_progresso();
    const p = dados[tipo_real] ?? { certas: 0, feitas: 0 };
    p.feitas++;
    if (certo) p.certas++;
    dados[tipo_real] = p;
    grava_progresso(dados);
    mostra_progresso();
  }

  zerar.addEventListener('click', () => {
    aviso_progresso = '';
    grava_progresso({});
    try {
      localStorage.removeItem(chave_progresso);
    } catch {
      // nothing kept
    }
    mostra_progresso();
  });
  mostra_progresso();

  // --- questions ---------------------------------------------------------------

  let responde = null; // answers the question on screen
  const mao = cria_rotacao_mao({ desenho, reprodutor, elementos: { secao, grupo, texto_pergunta, opcoes, retorno } });

  const cria_botao = (texto, ao_clicar) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = texto;
    b.addEventListener('click', ao_clicar);
    return b;
  };

  // Shows `p` and resolves with the answer, as text comparable to p.certa.
  function pergunta(p, numero) {
    return new Promise((resolve) => {
      responde = (resposta) => {
        responde = null;
        desenho.define_escolha(null);
        desenho.marca_escolhidos([]);
        resolve(resposta);
      };
      grupo.hidden = false;
      grupo.dataset.chave = p.chave;
      secao.dataset.pergunta = String(numero);
      texto_pergunta.textContent = p.texto;
      const controles = [];
      for (const o of p.opcoes ?? []) controles.push(cria_botao(o, () => responde?.(o)));
      if (p.modo === 'no' || p.modo === 'nos') {
        const escolhidos = new Map(); // id -> value
        const dica = document.createElement('p');
        dica.className = 'dica';
        dica.id = 'dica-escolha';
        dica.textContent = 'No desenho, as setas andam de nó em nó; Enter ou Espaço escolhe o nó (ou clique nele).';
        const ir = cria_botao('Escolher no desenho', () => desenho.foca());
        ir.setAttribute('aria-describedby', 'dica-escolha');
        controles.push(ir);
        if (p.modo === 'no') {
          desenho.define_escolha((no) => responde?.(String(no.valor)));
        } else {
          const lista = document.createElement('p');
          lista.className = 'escolhidos';
          lista.setAttribute('aria-live', 'polite');
          const atualiza = () => {
            const valores = [...escolhidos.values()].sort((a, b) => a - b);
            lista.textContent = valores.length > 0 ? `Escolhidos: ${valores.join(', ')}.` : 'Nenhum nó escolhido.';
            desenho.marca_escolhidos(escolhidos.keys());
          };
          desenho.define_escolha((no) => {
            if (escolhidos.has(no.id)) escolhidos.delete(no.id);
            else escolhidos.set(no.id, no.valor);
            atualiza();
          });
          controles.push(cria_botao('Confirmar', () => {
            const valores = [...escolhidos.values()].sort((a, b) => a - b);
            responde?.(valores.length > 0 ? valores.join(', ') : nenhum);
          }));
          atualiza();
          controles.push(lista);
        }
        controles.push(dica);
      }
      if (p.modo === 'texto') {
        const formulario = document.createElement('form');
        formulario.className = 'resposta-texto';
        const rotulo = document.createElement('label');
        rotulo.htmlFor = 'resposta-preordem';
        rotulo.textContent = 'Pré-ordem';
        const campo = document.createElement('input');
        campo.id = 'resposta-preordem';
        campo.type = 'text';
        campo.autocomplete = 'off';
        campo.spellcheck = false;
        campo.placeholder = '50 30 20 40 70';
        formulario.append(rotulo, campo, Object.assign(document.createElement('button'), { type: 'submit', textContent: 'Responder' }));
        formulario.addEventListener('submit', (evento) => {
          evento.preventDefault();
          responde?.(normaliza_lista(campo.value));
        });
        controles.push(formulario);
      }
      opcoes.replaceChildren(...controles);
      // On a narrow screen the feedback, the question, the drawing and the
      // step line under it stand one above the other: the feedback goes to
      // the top, so that they are seen together.
      if (estreita.matches) retorno.scrollIntoView({ block: 'start' });
      opcoes.querySelector('button, input')?.focus({ preventScroll: true });
    });
  }

  // Resolves once the drawing has shown every frame handed to it.
  const espera_desenho = () => new Promise((pronto) => {
    const olha = () => (reprodutor.ocupado() ? setTimeout(olha, 30) : pronto());
    olha();
  });

  // --- an exercise -------------------------------------------------------------

  // While an exercise is being made, until its session has the page or it
  // gave up, the page says so (data-preparando): whatever another action
  // does meanwhile, the outcome is settled only after that.
  let preparando = 0;
  async function abre(tipo_pedido, semente) {
    preparando++;
    principal.dataset.preparando = '';
    let feito = false;
    const preparado = () => {
      if (feito) return;
      feito = true;
      if (--preparando === 0) delete principal.dataset.preparando;
    };
    try {
      return await abre_exercicio(tipo_pedido, semente, preparado);
    } finally {
      preparado();
    }
  }

  async function abre_exercicio(tipo_pedido, semente, preparado) {
    const pedido = ++pedidos;
    const vale = () => ativo && pedido === pedidos;
    minha = null;
    atual = null;
    responde = null;
    mao.para();
    desenho.define_escolha(null);
    delete secao.dataset.exercicio;
    delete secao.dataset.fim;
    delete secao.dataset.pergunta;
    grupo.hidden = true;
    opcoes.replaceChildren();
    retorno.replaceChildren();
    placar.textContent = '';
    enunciado.textContent = 'Preparando o exercício…';
    tipo.value = tipo_pedido;

    const ex = await gera_exercicio(tipo_pedido, semente);
    const execucao = await executa_exercicio(ex);
    if (!vale()) return;
    const { itens, operacao } = monta_roteiro(ex, execucao);
    const texto_roteiro = roteiro_do_exercicio(ex);
    roteiro.value = texto_roteiro;
    atual = { ex, bytes: codifica.encode(`${texto_roteiro}\n`), pontos: { certas: 0, feitas: 0 } };
    history.replaceState(history.state, '', `#${prefixo}${tipo_pedido}:${ex.semente}`);
    const nome_real = nomes_tipos.get(ex.tipo_real);
    enunciado.textContent = tipo_pedido === 'misturado' ? `${nome_real} (sorteado): ${operacao}.` : `${nome_real}: ${operacao}.`;

    // The page's session: the lesson at once, then the operation when the
    // questions let it go.  The console shows the operation's output only
    // as far as the step on screen.
    const construir = ex.tipo_real === 'construir';
    let resta = codifica.encode(ex.linhas.map((l) => `${l}\n`).join(''));
    const operacao_bytes = codifica.encode(construir ? `${ex.sequencia.join('\n')}\nm\n` : `${ex.operacao}\n`);
    let fase = 'licao';
    let base = 0;
    let pronta;
    const licao_feita = new Promise((r) => { pronta = r; });
    let solta;
    const operacao_solta = new Promise((r) => { solta = r; });
    const fonte = async (tamanho, sessao) => {
      if (sessao.abandonada) return vazio;
      if (resta.length === 0 && fase === 'licao') {
        fase = 'operacao';
        base = tela.escritos();
        pronta();
        await operacao_solta;
        if (sessao.abandonada) return vazio;
        resta = operacao_bytes;
      }
      const n = Math.min(tamanho, resta.length);
      const pedaco = resta.subarray(0, n);
      resta = resta.subarray(n);
      return pedaco;
    };
    const sessao = await sessoes.nova_sessao({ fonte, modo: 'praticar', silencioso: true });
    preparado();
    if (!vale()) return;
    if (sessao.abandonada) {
      // Another mode took the page before the exercise had it: that mode
      // wins, and the practice must not linger with no exercise.
      sai(false);
      return;
    }
    minha = sessao;
    entrada.disabled = true;
    await licao_feita;
    if (!vale()) return;
    solta_se = solta;
    if (!construir) {
      tela.segura(true);
      solta();
    }

    secao.dataset.exercicio = `${tipo_pedido}:${ex.semente}`;
    secao.dataset.tipoReal = ex.tipo_real;
    secao.dataset.tentativas = String(ex.tentativas);
    secao.dataset.msGeracao = ex.ms.toFixed(1);

    const total = itens.filter((i) => i.pergunta).length;
    let numero = 0;
    for (const item of itens) {
      if (!vale()) return;
      if (item.quadro) {
        const q = item.quadro;
        if (q.executa) {
          solta();
          await sessao.fim;
          if (!vale()) return;
        }
        const ate = base + q.ate_operacao;
        tela.libera(ate);
        const relato = q.relato ? { ...q.relato, posicao: base + q.relato.desde_operacao } : null;
        reprodutor.recebe([{ ...q, relato, ate }]);
        continue;
      }
      await espera_desenho();
      if (!vale()) return;
      numero++;
      placar.textContent = `Pergunta ${numero} de ${total}. Acertos na primeira tentativa: ${atual.pontos.certas} de ${atual.pontos.feitas}.`;
      const resultado = item.pergunta.modo === 'rotacao'
        ? await mao.conduz(item.pergunta, numero)
        : avalia(item.pergunta, await pergunta(item.pergunta, numero));
      if (!vale() || !resultado) return;
      atual.pontos.feitas++;
      if (resultado.certo) atual.pontos.certas++;
      registra(ex.tipo_real, resultado.certo);
      escreve_retorno(retorno, resultado);
      if (construir && !resultado.certo) {
        opcoes.replaceChildren(cria_botao('Ver passo a passo como aula', () => abre_aula(atual.bytes, `Exercício: ${enunciado.textContent}`)));
      }
    }
    solta();
    await espera_desenho();
    if (!vale()) return;
    if (!construir) tela.segura(false);
    const { certas, feitas } = atual.pontos;
    placar.textContent = `Fim do exercício: ${certas} de ${feitas} perguntas certas na primeira tentativa.` +
      ' Para outro do mesmo tipo, pressione Novo exercício.';
    secao.dataset.fim = '';
    secao.dataset.acertos = `${certas}/${feitas}`;
    delete secao.dataset.pergunta;
    if (construir && certas < feitas) {
      grupo.hidden = false;
      texto_pergunta.textContent = 'A árvore construída está no desenho, e o console mostra a sua pré-ordem.';
      opcoes.querySelector('button')?.focus();
    } else {
      grupo.hidden = true;
      novo.focus();
    }
  }
  let solta_se = null;

  // --- the mode ----------------------------------------------------------------

  function entra(tipo_pedido = tipo.value, semente = semente_nova()) {
    if (!ativo) {
      ativo = true;
      ao_entrar();
      secao.hidden = false;
      detalhes.hidden = false;
      principal.dataset.modo = 'praticar';
      botao_modo.setAttribute('aria-pressed', 'true');
    }
    return abre(tipo_pedido, semente);
  }

  // Leaves the mode; with `sessao_nova`, the console gets a fresh session.
  function sai(sessao_nova = true) {
    if (!ativo) return;
    ativo = false;
    pedidos++;
    solta_se?.();
    responde = null;
    mao.para();
    minha = null;
    desenho.define_escolha(null);
    desenho.marca_escolhidos([]);
    tela.segura(false);
    secao.hidden = true;
    detalhes.hidden = true;
    delete secao.dataset.exercicio;
    delete secao.dataset.pergunta;
    delete secao.dataset.fim;
    delete principal.dataset.modo;
    botao_modo.setAttribute('aria-pressed', 'false');
    if (e_da_pratica(location.hash.slice(1))) history.replaceState(history.state, '', location.pathname + location.search);
    if (sessao_nova) ao_sair();
  }

  botao_modo.addEventListener('click', () => (ativo ? sai() : entra()));
  novo.addEventListener('click', () => entra(tipo.value, semente_nova()));
  abrir_aula.addEventListener('click', () => {
    if (atual) abre_aula(atual.bytes, `Exercício: ${enunciado.textContent}`);
  });

  // Another mode asked for a session of its own (Reiniciar, a lesson, a
  // link), even while an exercise is still being prepared: the later action
  // wins, and the practice gives the page back whole.
  sessoes.ouve((evento, modo) => {
    if (evento === 'pedida' && modo !== 'praticar' && ativo) sai(false);
  });
  new MutationObserver(() => {
    if (ativo && minha && sessoes.atual() !== minha) sai(false);
  }).observe(principal, { attributes: true, attributeFilter: ['data-estado'] });

  // A link to an exercise pasted into the address bar of the open page.
  window.addEventListener('hashchange', () => {
    const hash = location.hash.slice(1);
    if (!e_da_pratica(hash)) return;
    if (secao.dataset.exercicio && hash === `${prefixo}${secao.dataset.exercicio}`) return;
    abre_do_hash(hash);
  });

  function abre_do_hash(hash) {
    const lido = le_hash(hash);
    if (lido) return entra(lido.tipo, lido.semente);
    const promessa = entra(tipo.value, semente_nova());
    retorno.textContent = 'O link do exercício não pôde ser lido (o formato é #praticar=tipo:semente); ' +
      'a página abriu um exercício novo.';
    return promessa;
  }

  return {
    e_da_pratica,
    // On load: a link to an exercise opens it.
    async restaura() {
      const hash = location.hash.slice(1);
      if (e_da_pratica(hash)) await abre_do_hash(hash);
    },
    sai,
    ativo: () => ativo,
  };
}
