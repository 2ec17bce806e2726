// Lessons: a prepared text of commands, typed into Roteiro, opened from a
// file or pasted.  Executar runs it whole, as `avl < roteiro` would; a lesson
// opened starts at once, showing the banner and the first prompt, and then
// Próximo and Anterior move the page's one cursor (cursor.js) over it.
// Beside it, a counter says which command and which step this is, and the
// lesson's lines show which comes next.
//
// A lesson opened is run whole at once, fed to the engine in whole chunks,
// and kept as a trace of its commands (traco.js): how many commands it has
// is the trace's length, and every step, back or forth, is a move of the
// cursor over what the trace holds.
//
// Lines that start with "#" are captions (legendas.js): the engine never
// reads them, and stepping shows the one it has reached above the drawing.
//
// During a lesson, a line typed in Entrada starts a detour: a typed session
// from the lesson's tree as it stands.  "Voltar à aula" brings the lesson
// back at its step.
//
// What the lesson is, where it opens, and the detour are the page's state
// (estado/estado.js), dispatched from here; where a lesson comes from is
// fonte_licao.js, its panel painel_licao.js, and where it stands after an
// edit of Roteiro edicao_licao.js.

import { fonte_corrida } from '../nucleo/sessoes.js';
import { refaz_janela } from '../nucleo/traco.js';
import { maximo_desenhado } from '../desenho/desenho.js';
import { separa_legendas } from './legendas.js';
import { cria_painel_licao } from './painel_licao.js';
import { passo_mantido } from './edicao_licao.js';
import { cria_fonte_licao } from './fonte_licao.js';
import { decide_proximo, anterior_permitido, desviada, em_desvio, em_passos } from '../estado/estado.js';

const decodifica = new TextDecoder();

const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// `ao_mudar()` is told whenever the lesson on screen or its step changes.
export function cria_licoes({ sessoes, cursor, interativo, principal, loja, elementos, ao_mudar = () => {} }) {
  const {
    roteiro, executar, proximo, anterior, arquivo, arquivo_aberto, inicio_colado, progresso, vista, entrada, aviso,
    legenda, voltar, fim_aula,
  } = elementos;

  // What the page works with for the lesson stepped, beside what the
  // page's state says of it (estado.js: its bytes, its session's number,
  // `alvo`, `desvio`): { original, bytes, legendas, origem, atual, linha,
  // abrindo, chegada }, where `original` is the lesson as given and `bytes`
  // what the engine reads of it (legendas.js); `atual` its session, whose
  // trace the cursor moves over, `abrindo` the promise of it; `chegada` a
  // promise kept once the trace gets to the position it opens at (or that
  // is given up).
  let licao = null;
  const estado = () => loja.estado();
  const painel = cria_painel_licao({ progresso, vista, fim_aula, legenda });
  // The stepped lesson as it stood when the edit of Roteiro under way
  // began, with its position then (`na_edicao`): each new text is compared
  // with it, so that keystrokes that come while the lesson is still being
  // reopened lose nothing.  A step taken, or another lesson, ends the edit.
  let antes_da_edicao = null;

  // Where the lesson comes from: Roteiro, a file, a paste.  One opened
  // whole (a file, a large paste) opens at once, as a new lesson.
  const fonte = cria_fonte_licao({
    roteiro, arquivo, arquivo_aberto, inicio_colado,
    ao_abrir: (bytes) => {
      antes_da_edicao = null;
      abre(bytes);
    },
    ao_editar,
  });
  const le_roteiro = fonte.le_roteiro;

  // The buttons and the lesson's panel, drawn from the page's state.
  function desenha() {
    const e = estado();
    const passos = em_passos(e);
    const p = e.cursor;
    anterior.disabled = !(passos ? p.k > 0 || p.j > 0 : p.traco !== null && !p.conduzido && (p.k > 0 || p.j > 0));
    proximo.disabled = passos && p.no_fim && p.acabou;
    voltar.hidden = !em_desvio(e);
    if (passos) principal.dataset.licao = '';
    else delete principal.dataset.licao;
    painel.mostra(passos ? licao : null, p);
  }

  // Draws, and with `avisar` (the lesson's own state changed) tells
  // ao_mudar; a session of another mode taking the screen only changes
  // what is shown.
  function atualiza(avisar = true) {
    desenha();
    if (avisar) ao_mudar();
  }

  // The lesson's panel follows the console: once another mode's session
  // has the screen, the counter no longer stands.
  loja.assina((e, anterior) => {
    if (e.sessao !== null && e.sessao.numero !== anterior.sessao?.numero && e.sessao.modo !== 'passos') atualiza(false);
  });

  // --- stepping --------------------------------------------------------------

  // The lesson `l` no longer goes to the position it opened at: a Próximo
  // waiting for it goes on.
  function solta_alvo(l) {
    if (!l) return;
    if (l === licao) loja.despacha({ tipo: 'alvo_solto' });
    l.pronto?.();
  }
  const alvo = () => estado().licao?.alvo ?? null;

  // Another lesson, or none, takes the place of the one stepped: `acao`
  // says which to the page's state.
  function troca_licao(nova, acao) {
    solta_alvo(licao);
    licao = nova;
    loja.despacha(acao);
  }

  // The cursor moved: the lesson's views follow.
  loja.assina((e, anterior) => {
    if (e.cursor === anterior.cursor) return;
    const p = e.cursor;
    atualiza(p.traco !== null && p.traco === licao?.atual?.traco);
  });

  // Opens a lesson: a fresh session that runs it whole, its trace shown from
  // the opening, or from position `ate_passo` (and step `etapa`) once the
  // trace gets there.
  async function abre(original, ate_passo = 0, etapa = null) {
    const { limpos, legendas, origem } = separa_legendas(original);
    const l = { original, bytes: limpos, legendas, origem, atual: null };
    const alvo_aberto = ate_passo > 0 || etapa !== null ? { k: ate_passo, j: etapa ?? 'fim' } : null;
    l.chegada = new Promise((pronto) => {
      l.pronto = pronto;
    });
    if (!alvo_aberto) l.pronto();
    troca_licao(l, { tipo: 'licao_aberta', original, alvo: alvo_aberto });
    entrada.disabled = false;
    aviso.textContent = '';
    l.abrindo = sessoes.nova_sessao({
      modo: 'passos',
      fonte: fonte_corrida(limpos),
      traco: true,
      licao: true,
      // The lesson goes on being traced during a detour, to come back to.
      continua: () => licao === l,
      refaz: (k, atual) => refaz_janela(atual.traco, limpos, k, maximo_desenhado),
    });
    const atual = await l.abrindo;
    l.atual = atual;
    if (licao === l) loja.despacha({ tipo: 'licao_ligada', numero: atual.numero });
    if (licao === l && alvo()) leva_ao_alvo(l, atual.traco);
    atualiza();
    return atual;
  }

  // The lesson `l`, opened at a position its trace `t` does not hold yet,
  // is moved there once the trace gets there (or ends before it), unless
  // it is given up meanwhile.
  function leva_ao_alvo(l, t) {
    const chega = () => {
      if (licao !== l || alvo() === null || cursor.traco() !== t) return;
      if (t.tamanho > alvo().k || t.acabou) {
        const { k, j } = alvo();
        solta_alvo(l);
        cursor.vai(Math.min(k, t.tamanho - 1), j);
      }
    };
    t.ouve(chega);
    chega();
  }

  // Resolves once the lesson on screen, if any, has its session and stands
  // where it opened (opened at a step, or reopened after an edit of
  // Roteiro).
  async function espera_chegada() {
    while (licao !== null && (licao.atual === null || alvo() !== null)) {
      const l = licao;
      await (l.atual === null ? l.abrindo : l.chegada);
      if (licao === l && l.atual !== null && alvo() === null) break;
    }
  }

  // Próximo: the next step.  Outside a lesson it moves a typed session
  // held in step mode; else the button (`abrir`) opens the lesson in
  // Roteiro, unless Roteiro is empty and lines typed would be lost.  During
  // a detour it only moves the detour's session: the lesson waits for
  // "Voltar à aula".
  async function passo_seguinte(abrir = false) {
    antes_da_edicao = null;
    // A lesson still being brought to its position: the press waits for it
    // to get there, and then steps on from it.
    await espera_chegada();
    // An empty Roteiro over a typed session with lines typed would only
    // wipe what was typed, so it is told instead; over a fresh session it
    // shows the banner and the end, as `avl < /dev/null`.
    const bytes = abrir ? le_roteiro() : null;
    const feito = decide_proximo(estado(), {
      abrir,
      no_fim: cursor.posicao().no_fim,
      roteiro_vazio: bytes !== null && bytes.every(eh_espaco),
      digitadas: sessoes.atual()?.linhas?.length ?? 0,
    });
    if (feito === 'cursor') cursor.proximo();
    else if (feito === 'avisa_vazio') {
      aviso.textContent = 'O Roteiro está vazio: escreva os comandos da aula ou escolha uma em Lições.';
    } else if (feito === 'abre') await abre(bytes);
  }

  function passo_anterior() {
    antes_da_edicao = null;
    if (!anterior_permitido(estado())) return;
    solta_alvo(licao);
    cursor.anterior();
  }

  async function executa(original = le_roteiro()) {
    antes_da_edicao = null;
    const bytes = separa_legendas(original).limpos;
    troca_licao(null, { tipo: 'roteiro_executado', original });
    atualiza();
    entrada.disabled = true;
    sessoes.muda_estado('executando');
    const t0 = performance.now();
    delete principal.dataset.msMotor;
    delete principal.dataset.msTela;
    await sessoes.nova_sessao({
      modo: 'roteiro',
      fonte: fonte_corrida(bytes, bytes.length, 1 << 16),
      ouvir: false,
      traco: true,
      visto_no_fim: true,
      t0,
      ao_encerrar: () => {
        entrada.disabled = true;
        aviso.textContent = 'Fim do roteiro: a sessão foi encerrada. Pressione Reiniciar para voltar ao console, ' +
          'ou Executar para rodar o roteiro de novo.';
        atualiza();
      },
    });
    ao_mudar();
  }

  // --- the detour ----------------------------------------------------------------

  // A line typed during the lesson: a typed session from the tree the
  // lesson shows, the line typed into it.
  async function desvia(linha) {
    const l = licao;
    if (!l || !em_passos(estado())) return;
    const p = estado().cursor;
    // A command half shown counts as not yet run.
    const k = p.assentado ? p.k : p.k - 1;
    const ate = k > 0 ? p.traco.entrada(k).entrada[1] : 0;
    const prefixo = new Uint8Array(ate + (k > 0 ? 1 : 0));
    prefixo.set(l.bytes.subarray(0, ate));
    if (k > 0) prefixo[ate] = 0x0a;
    const linhas = k > 0 ? decodifica.decode(prefixo.subarray(0, ate)).split('\n') : [];
    loja.despacha({ tipo: 'desvio_pedido', posicao: p });
    try {
      await interativo.desvia(prefixo, linhas, linha);
    } finally {
      if (licao === l) loja.despacha({ tipo: 'desvio_feito' });
    }
    atualiza();
  }

  function volta() {
    const l = licao;
    const desvio = estado().licao?.desvio;
    if (!desvio || !l?.atual) return;
    const { k, j } = desvio;
    loja.despacha({ tipo: 'desvio_encerrado' });
    l.pronto?.();
    sessoes.retoma(l.atual);
    entrada.disabled = false;
    cursor.vai(k, j);
    atualiza();
  }

  // --- Roteiro edited under the lesson -------------------------------------------

  // Roteiro's text is now `texto` (`de_arquivo`: it replaced a file's or a
  // paste's bytes).
  function ao_editar(evento, texto, de_arquivo) {
    // A lesson being stepped follows its text: edited past what the
    // position on screen has read, it stays there; edited before, it goes
    // back to the last command that read none of the change.
    let base = null;
    if (!de_arquivo) {
      if (antes_da_edicao !== null) base = antes_da_edicao;
      else if (em_passos(estado())) base = guarda_posicao(licao);
    }
    if (base !== null) {
      const { k, j } = passo_mantido({ ...base, traco: base.atual?.traco }, texto);
      abre(texto, k, j);
      antes_da_edicao = base;
      return;
    }
    // A lesson pasted opens at once, at command 0, as a file does.
    if (evento.inputType === 'insertFromPaste' && fonte.texto().trim() !== '') {
      abre(texto);
      return;
    }
    // The lesson on screen no longer matches the text: the next Próximo
    // opens the new one.
    const passos = em_passos(estado());
    troca_licao(null, { tipo: 'licao_fechada' });
    if (passos) cursor.liga(null);
    atualiza();
  }

  // The lesson `l` with the position it stands at (or is going to) kept
  // as `na_edicao`: { k, j }, j null once command k is shown whole.
  function guarda_posicao(l) {
    const a = alvo();
    if (a) {
      l.na_edicao = { k: a.k, j: a.j === 'fim' ? null : a.j };
    } else {
      const p = estado().cursor;
      l.na_edicao = { k: p.k, j: p.assentado ? null : p.j };
    }
    return l;
  }

  executar.addEventListener('click', () => executa());
  proximo.addEventListener('click', () => passo_seguinte(true));
  anterior.addEventListener('click', passo_anterior);
  voltar.addEventListener('click', volta);

  return {
    // The lesson as the engine gets it now: what Executar and Próximo use.
    le_roteiro: fonte.le_roteiro,
    desvia,
    volta,
    passo_seguinte,
    passo_anterior,
    // Forgets the lesson being stepped (Reiniciar).
    fecha() {
      antes_da_edicao = null;
      troca_licao(null, { tipo: 'licao_fechada' });
      atualiza();
    },
    // Puts a lesson into Roteiro and opens it, at command `passo` (0 unless
    // told) and step `etapa`, or with passo 'fim' runs it whole, as
    // Executar does.
    async carrega(bytes, { descricao = 'Roteiro', passo = 0, etapa = null } = {}) {
      antes_da_edicao = null;
      fonte.poe_no_roteiro(bytes, descricao);
      if (passo === 'fim') return executa(bytes);
      return abre(bytes, passo, etapa);
    },
    // Resolves once the lesson on screen has its trace up to where it is to
    // stand.
    espera: async () => {
      if (licao?.abrindo) await licao.abrindo;
    },
  };
}
