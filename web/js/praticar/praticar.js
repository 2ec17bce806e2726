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

import {
  eh_tipo, executa_exercicio, gera_exercicio, nomes_tipos, roteiro_do_exercicio, tipos, tipos_concretos,
} from './exercicios.js';
import { monta_roteiro, nenhum } from './perguntas.js';
import { avalia, equivocos, escreve_retorno, normaliza_lista } from './retorno.js';
import { cria_painel } from './painel.js';
import { procura_alvo } from './alvos.js';
import { cria_botao, cria_ida_ao_desenho, liga_controles } from './controles.js';
import { cria_rotacao_mao } from './rotacao_mao.js';
import { cria_guarda } from './guarda.js';
import { cria_fonte_exercicio } from './fonte_exercicio.js';
import { placar as placar_de } from './estado.js';
import { cria_loja } from './loja.js';
import { cria_dicas } from './dicas.js';

export { resume_progresso } from './painel.js';

const codifica = new TextEncoder();
const prefixo = 'praticar=';
const maior_semente = 0xffffffff;

export const e_da_pratica = (hash) => hash.startsWith(prefixo);

// { tipo, semente, pergunta, fora (the seed asked for, when it was past the
// largest and the page took it modulo 2^32) } from a hash of the practice,
// or null when it cannot be read.  A question number may follow ("/5", as
// Copiar link writes it), 1 when it does not.
export function le_hash(hash) {
  const achado = /^praticar=([a-z-]+):([0-9]{1,20})(?:\/([0-9]{1,4}))?$/.exec(hash);
  if (!achado || !eh_tipo(achado[1])) return null;
  const pedida = BigInt(achado[2]);
  const lido = { tipo: achado[1], semente: Number(pedida % BigInt(maior_semente + 1)), pergunta: Number(achado[3] ?? 1) };
  if (pedida > BigInt(maior_semente)) lido.fora = achado[2];
  return lido;
}

const semente_nova = () => crypto.getRandomValues(new Uint32Array(1))[0];

export function cria_praticar({ sessoes, tela, reprodutor, desenho, principal, entrada, elementos, ao_entrar, ao_sair, abre_aula }) {
  const {
    botao_modo, secao, detalhes, tipo, novo, enunciado, grupo, texto_pergunta, opcoes, retorno, placar, roteiro,
    abrir_aula, sem_dica, area_desenho, botao_copiar, aviso_link, botao_reiniciar,
  } = elementos;

  const estreita = window.matchMedia('(max-width: 52rem)');
  const dicas = cria_dicas({ dica_roteiro: document.getElementById('dica-roteiro'), area_desenho });
  // The question takes the first focus of a question of options, one Tab
  // before them.
  texto_pergunta.tabIndex = -1;
  let ativo = false;
  let pedidos = 0;      // each exercise opened; an older one stops at its next step
  let minha = null;     // the page's session that runs the exercise
  let atual = null;     // { ex, nome, operacao, bytes, numero }

  for (const [t, nome] of tipos) {
    const op = document.createElement('option');
    op.value = t;
    op.textContent = nome;
    tipo.append(op);
  }

  // --- progress ----------------------------------------------------------------

  // A write the browser refuses is said at once, above the score, and stays
  // said: the progress then lives only as long as the page.
  const aviso_guarda = document.createElement('p');
  aviso_guarda.className = 'aviso-armazenamento';
  aviso_guarda.setAttribute('role', 'alert');
  aviso_guarda.hidden = true;
  placar.before(aviso_guarda);
  const avisa_falha = () => {
    if (!aviso_guarda.hidden) return;
    aviso_guarda.textContent = 'O navegador não deixou guardar o progresso: ele vale enquanto esta página estiver ' +
      'aberta, e recarregá-la o perde.';
    aviso_guarda.hidden = false;
  };
  const armazenamento = (() => {
    try {
      return localStorage;
    } catch {
      return null;
    }
  })();
  const guarda = cria_guarda(armazenamento, avisa_falha);
  // The practice's state (estado.js): the panel is drawn from each new value.
  const loja = cria_loja(guarda, {
    tipos: tipos_concretos,
    chaves: Object.keys(equivocos),
    nome_tipo: (t) => nomes_tipos.get(t) ?? t,
    ao_mudar: (estado) => painel.mostra(estado),
  });
  const painel = cria_painel(elementos, (chave) => praticar_ponto(chave), () => loja.muda({ tipo: 'zera' }));

  // An exercise that asks the decision of misconception `chave`, drawn from
  // a fresh seed: its link names it like any other.
  async function praticar_ponto(chave) {
    retorno.textContent = 'Procurando um exercício para esse ponto…';
    const { tipo: t, semente } = await procura_alvo(chave, semente_nova());
    secao.scrollIntoView?.({ block: 'start' });
    await entra(t, semente, { oculto: true });
  }

  // --- questions ---------------------------------------------------------------

  let responde = null; // answers the question on screen
  const mao = cria_rotacao_mao({ desenho, reprodutor, elementos: { secao, grupo, texto_pergunta, opcoes, retorno } });

  // Where Tab from the drawing goes while a node question waits: back to the
  // question (Confirmar, when several nodes are chosen), not through the
  // console's controls.
  let volta_do_desenho = null;
  area_desenho.addEventListener('keydown', (evento) => {
    if (evento.key !== 'Tab' || evento.shiftKey || !volta_do_desenho) return;
    evento.preventDefault();
    volta_do_desenho.focus();
  });

  // Shows `p` and resolves with the answer, as text comparable to p.certa.
  // `tentativa` is 1 or 2: a second try keeps the question, and the focus
  // stays where the learner answers.
  function pergunta(p, numero, tentativa) {
    return new Promise((resolve) => {
      responde = (resposta) => {
        responde = null;
        volta_do_desenho = null;
        desenho.define_escolha(null);
        desenho.marca_escolhidos([]);
        resolve(resposta);
      };
      grupo.hidden = false;
      grupo.dataset.chave = p.chave;
      secao.dataset.pergunta = String(numero);
      secao.dataset.tentativa = String(tentativa);
      texto_pergunta.textContent = p.texto;
      const controles = [];
      let ida = null;
      for (const o of p.opcoes ?? []) controles.push(cria_botao(o, () => responde?.(o)));
      if (p.modo === 'no' || p.modo === 'nos') {
        const escolhidos = new Map(); // id -> value
        const { dica, ir } = cria_ida_ao_desenho(desenho, 'dica-escolha');
        ida = ir;
        controles.push(ir);
        volta_do_desenho = ir;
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
          const confirmar = cria_botao('Confirmar', () => {
            const valores = [...escolhidos.values()].sort((a, b) => a - b);
            responde?.(valores.length > 0 ? valores.join(', ') : nenhum);
          });
          controles.push(confirmar);
          volta_do_desenho = confirmar;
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
        // An empty field answers nothing: a habitual Enter costs no try.
        formulario.addEventListener('submit', (evento) => {
          evento.preventDefault();
          if (normaliza_lista(campo.value) !== '') responde?.(normaliza_lista(campo.value));
        });
        controles.push(formulario);
      }
      opcoes.replaceChildren(...controles);
      // On a narrow screen the feedback, the question, the drawing and the
      // step line under it stand one above the other: the feedback goes to
      // the top, so that they are seen together.
      if (estreita.matches) retorno.scrollIntoView({ block: 'start' });
      // The first focus is never an answer that a habitual Enter would
      // give: a node question starts on "Escolher no desenho", one of
      // options on the question itself, one Tab before them, and the
      // pre-order in its field, where an empty Enter answers nothing.
      // A learner going through the kinds of exercise with the arrow keys
      // keeps the list: each arrow opens the next kind, and stealing the
      // focus would leave the next arrow to the question.
      const primeiro = p.modo === 'no' || p.modo === 'nos'
        ? ida
        : p.modo === 'texto' ? opcoes.querySelector('input') : texto_pergunta;
      if (document.activeElement !== tipo) primeiro?.focus({ preventScroll: true });
    });
  }

  // Resolves once the drawing has shown every frame handed to it.
  const espera_desenho = () => reprodutor.parado();

  // --- an exercise -------------------------------------------------------------

  // While an exercise is being made, until its session has the page or it
  // gave up, the page says so (data-preparando): whatever another action
  // does meanwhile, the outcome is settled only after that.
  let preparando = 0;
  async function abre(tipo_pedido, semente, opcoes_abertura) {
    preparando++;
    principal.dataset.preparando = '';
    let feito = false;
    const preparado = () => {
      if (feito) return;
      feito = true;
      if (--preparando === 0) delete principal.dataset.preparando;
    };
    try {
      return await abre_exercicio(tipo_pedido, semente, preparado, opcoes_abertura);
    } finally {
      preparado();
    }
  }

  // Said once the exercise opens, about how it was opened (a link that
  // could not be read, a seed out of range).
  let aviso_abertura = '';
  // The question a link asks to start at (1 for the first), or null.
  let pergunta_abertura = null;

  // Drops the exercise on screen, and all it showed, for the next one.
  function esquece_exercicio() {
    minha = null;
    atual = null;
    loja.muda({ tipo: 'fecha' });
    responde = null;
    mao.para();
    volta_do_desenho = null;
    desenho.define_escolha(null);
    delete secao.dataset.exercicio;
    delete secao.dataset.fim;
    delete secao.dataset.pergunta;
    grupo.hidden = true;
    opcoes.replaceChildren();
    retorno.replaceChildren();
    // The mark of the last exercise's last answer goes with it.
    delete retorno.dataset.certo;
    delete retorno.dataset.equivoco;
    placar.textContent = '';
    enunciado.textContent = 'Preparando o exercício…';
  }

  async function abre_exercicio(tipo_pedido, semente, preparado, { oculto = false } = {}) {
    const pedido = ++pedidos;
    const aviso = aviso_abertura;
    const pergunta_pedida = pergunta_abertura;
    aviso_abertura = '';
    pergunta_abertura = null;
    const vale = () => ativo && pedido === pedidos;
    esquece_exercicio();
    tipo.value = tipo_pedido;

    const ex = await gera_exercicio(tipo_pedido, semente);
    const execucao = await executa_exercicio(ex);
    if (!vale()) return;
    const { itens, operacao, nota_final } = monta_roteiro(ex, execucao);
    const texto_roteiro = roteiro_do_exercicio(ex);
    roteiro.value = texto_roteiro;
    // Every line in view: a stale lesson runs to 17 of them.
    roteiro.rows = Math.max(5, texto_roteiro.split('\n').length);
    const nome = `${tipo_pedido}:${ex.semente}`;
    const total = itens.filter((i) => i.pergunta).length;
    // "Sem dica" is on by default where the case must stay hidden; the
    // learner's choice stays while the kind does, across a reload too.
    // Deciding blind, the table leaves this exercise out until the end.
    const { aberto } = loja.muda({
      tipo: 'abre', nome, tipo_pedido, tipo_real: ex.tipo_real, total, pergunta_pedida, oculto, aviso,
    });
    const { pula } = aberto;
    sem_dica.checked = aberto.sem_dica;
    atual = { ex, nome, operacao, bytes: codifica.encode(`${texto_roteiro}\n`), numero: 0 };
    history.replaceState(history.state, '', `#${prefixo}${nome}`);
    escreve_enunciado();

    // The page's session: the lesson at once, then the operation when the
    // questions let it go (fonte_exercicio.js).
    const construir = ex.tipo_real === 'construir';
    const { fonte, licao_feita, solta, base: base_de } = cria_fonte_exercicio(
      codifica.encode(ex.linhas.map((l) => `${l}\n`).join('')),
      codifica.encode(construir ? `${ex.sequencia.join('\n')}\nm\n` : `${ex.operacao}\n`),
      () => tela.escritos(),
    );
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
    const base = base_de();
    solta_se = solta;
    if (!construir) {
      tela.segura(true);
      solta();
    }

    secao.dataset.exercicio = `${tipo_pedido}:${ex.semente}`;
    secao.dataset.tipoReal = ex.tipo_real;
    secao.dataset.tentativas = String(ex.tentativas);
    secao.dataset.msGeracao = ex.ms.toFixed(1);

    // Questions already answered in this browser are not asked again: the
    // exercise resumes at the first one left, with the score it had.  One
    // done to the end is asked again whole, but counts no more.
    // A link may ask a later question ("/5"): the ones skipped count
    // neither way.  A question left between its tries (a reload, a lesson
    // opened and left) resumes at the try it had reached (estado.js).
    retorno.textContent = aberto.avisos.join(' ');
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
      numero++;
      atual.numero = numero;
      if (numero <= pula) continue;
      await espera_desenho();
      if (!vale()) return;
      const resultado = await faz_pergunta(item.pergunta, numero);
      if (!vale() || !resultado) return;
      if (construir && !resultado.certo) {
        opcoes.replaceChildren(cria_botao('Ver passo a passo como aula', para_aula));
      }
    }
    loja.muda({ tipo: 'termina' });
    if (nota_final) retorno.append(' ', nota_final);
    solta();
    await espera_desenho();
    if (!vale()) return;
    if (!construir) tela.segura(false);
    mostra_fim(construir);
  }
  let solta_se = null;

  // The exercise over: its score, and where the focus goes next.
  // The score is the record's: in a review, what was counted before.
  function mostra_fim(construir) {
    const { certas, feitas } = placar_de(loja.le());
    placar.textContent = (construir
      ? `Fim do exercício: ${certas} de ${feitas} pontos, um por rotação e por nó que sobe, e um pela pré-ordem.`
      : `Fim do exercício: ${certas} de ${feitas} perguntas certas na primeira tentativa.`) +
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

  // Asks question `p` (number `numero`) until it is over: right, or wrong
  // twice.  Each try is a transition of the practice's state (estado.js),
  // which counts it or not, tallies its misconception, and records it as
  // it is made, so that a question left between its tries goes on where
  // it was.  Returns the last result, or null when the exercise was left.
  async function faz_pergunta(p, numero) {
    loja.muda({ tipo: 'pergunta', numero });
    const registra = ({ certo, ultima, equivoco }) => loja.muda({ tipo: 'tenta', certo, ultima, equivoco });
    for (;;) {
      mostra_placar(numero);
      const { tentativa } = loja.le().pergunta;
      const resultado = p.modo === 'rotacao'
        ? await faz_rotacao(p, numero, registra)
        : avalia(p, await pergunta(p, numero, tentativa), tentativa);
      if (!ativo || !atual || !resultado) return null;
      registra(resultado);
      escreve_retorno(retorno, resultado);
      if (resultado.ultima) return resultado;
    }
  }

  // The rotation by hand (rotacao_mao.js) gives its own second try at each
  // move and each subtree named: the reason at the first miss, the move at
  // the second.  To the score it is one question, asked once, whose first
  // try is right when no move and no answer in it went wrong: the first
  // miss is recorded (`registra`) when it is made.  Resolves with null when
  // the exercise was left.
  // Tab from the drawing comes back to its controls, as for the other
  // questions.
  async function faz_rotacao(p, numero, registra) {
    secao.dataset.tentativa = '1';
    volta_do_desenho = { focus: () => opcoes.querySelector('button')?.focus() };
    const resultado = await mao.conduz(p, numero, (equivoco) => registra({ certo: false, ultima: false, equivoco }));
    volta_do_desenho = null;
    return resultado && { ...resultado, ultima: true };
  }

  // How many questions there are is not shown: a double rotation has more
  // of them, and the count would give it away.
  function mostra_placar(numero) {
    const { certas, feitas } = placar_de(loja.le());
    placar.textContent = `Pergunta ${numero}. Acertos na primeira tentativa: ${certas} de ${feitas}.`;
  }

  // The statement: the kind's name unless "Sem dica" is on, then only the
  // operation.
  function escreve_enunciado() {
    if (!atual) return;
    const nome_real = nomes_tipos.get(atual.ex.tipo_real);
    enunciado.textContent = sem_dica.checked ? `${atual.operacao}.` : `${nome_real}: ${atual.operacao}.`;
  }
  sem_dica.addEventListener('change', () => {
    loja.muda({ tipo: 'escolhe_dica', tipo_pedido: tipo.value, ligado: sem_dica.checked });
    escreve_enunciado();
  });

  // --- the mode ----------------------------------------------------------------

  function entra(tipo_pedido = tipo.value, semente = semente_nova(), opcoes_abertura = {}) {
    if (!ativo) {
      ativo = true;
      ao_entrar();
      secao.hidden = false;
      detalhes.hidden = false;
      principal.dataset.modo = 'praticar';
      botao_modo.setAttribute('aria-pressed', 'true');
      dicas.mostra_da_pratica();
    }
    return abre(tipo_pedido, semente, opcoes_abertura);
  }

  // Leaves the mode; with `sessao_nova`, the console gets a fresh session.
  function sai(sessao_nova = true) {
    if (!ativo) return;
    ativo = false;
    pedidos++;
    document.querySelector('.confirma-reiniciar')?.remove();
    solta_se?.();
    responde = null;
    mao.para();
    volta_do_desenho = null;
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
    dicas.mostra_de_fora();
    if (e_da_pratica(location.hash.slice(1))) history.replaceState(history.state, '', location.pathname + location.search);
    if (sessao_nova) ao_sair();
  }

  botao_modo.addEventListener('click', () => (ativo ? sai() : entra()));
  novo.addEventListener('click', () => entra(tipo.value, semente_nova()));
  // Choosing a kind starts an exercise of it.
  tipo.addEventListener('change', () => entra(tipo.value, semente_nova()));
  // The lesson gets an entry of its own in the history, so that Back
  // returns to this exercise, where it was left.
  const para_aula = () => {
    if (!atual) return;
    history.pushState(history.state, '', `#${prefixo}${atual.nome}`);
    abre_aula(atual.bytes, `Exercício: ${enunciado.textContent}`);
  };
  abrir_aula.addEventListener('click', para_aula);

  liga_controles({
    botao_reiniciar,
    botao_copiar,
    aviso_link,
    // An exercise is open and asking: one still being made has nothing to
    // lose, and Reiniciar then simply wins.
    ativo: () => ativo && atual !== null && secao.dataset.exercicio !== undefined,
    // The exercise's link with the question reached, while there is one.
    ligacao: () => (atual ? `${location.href.split('#')[0]}#${prefixo}${atual.nome}/${Math.max(atual.numero, 1)}` : null),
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
    if (secao.dataset.exercicio && hash.split('/')[0] === `${prefixo}${secao.dataset.exercicio}`) return;
    abre_do_hash(hash);
  });

  function abre_do_hash(hash) {
    const lido = le_hash(hash);
    if (lido) {
      if (lido.fora) {
        aviso_abertura = `A semente ${lido.fora} passa da maior (${maior_semente}); a página usou o resto da ` +
          `divisão por ${maior_semente + 1}, ${lido.semente}, no mesmo tipo.`;
      }
      pergunta_abertura = lido.pergunta;
      return entra(lido.tipo, lido.semente);
    }
    aviso_abertura = 'O link do exercício não pôde ser lido (o formato é #praticar=tipo:semente); ' +
      'a página abriu um exercício novo.';
    return entra(tipo.value, semente_nova());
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
