// The life of the lesson stepped: it opens as a fresh session that runs it
// whole, and, opened at a position its trace does not hold yet, is brought
// there once the trace gets there.  This module alone holds the lesson
// (`licao()`) and changes which one it is; the page's state says the rest of
// it (estado.js: its bytes, its session's number, `alvo`, `desvio`).

import { fonte_corrida } from '../../motor/sessoes.js';
import { refaz_janela } from '../../motor/traco.js';
import { maximo_desenhado } from '../../vistas/desenho/desenho.js';
import { separa_legendas } from './legendas.js';

// `ao_mudou()` is told once a lesson opened has its session.
export function cria_sessao_licao({ sessoes, cursor, loja, entrada, aviso, ao_mudou }) {
  // What the page works with for the lesson stepped, beside what the
  // page's state says of it: { original, bytes, legendas, origem, atual,
  // abrindo, chegada, na_edicao }, where `original` is the lesson as given
  // and `bytes` what the engine reads of it (legendas.js); `atual` its
  // session, whose trace the cursor moves over, `abrindo` the promise of
  // it; `chegada` a promise kept once the trace gets to the position it
  // opens at (or that is given up).
  let licao = null;
  const alvo = () => loja.estado().licao?.alvo ?? null;

  // The lesson `l` no longer goes to the position it opened at: a Próximo
  // waiting for it goes on.
  function solta_alvo(l) {
    if (!l) return;
    if (l === licao) loja.despacha({ tipo: 'alvo_solto' });
    l.pronto?.();
  }

  // Another lesson, or none, takes the place of the one stepped: `acao`
  // says which to the page's state.
  function troca_licao(nova, acao) {
    solta_alvo(licao);
    licao = nova;
    loja.despacha(acao);
  }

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
    ao_mudou();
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

  return {
    licao: () => licao,
    alvo,
    abre,
    // The lesson on screen no longer goes to the position it opened at.
    solta_alvo: () => solta_alvo(licao),
    troca_licao,
    espera_chegada,
    // Resolves once the lesson on screen has its session.
    espera_sessao: async () => {
      if (licao?.abrindo) await licao.abrindo;
    },
  };
}
