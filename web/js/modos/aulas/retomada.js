// What is on screen, kept and rebuilt.  A session's state is its input: the
// lines typed so far, or a lesson and its step.  That input goes into the
// tab's sessionStorage as it grows, so that a reload or a return from
// another page rebuilds the session; and "Copiar link" puts it, compressed,
// into the page's hash (ligacao.js), so that opening the link rebuilds it
// elsewhere.  Rebuilding is replaying: the lines are typed again into a
// fresh session, or the lesson is brought to its step; no tree is ever
// saved.

import { ErroLigacao, escreve_ligacao, le_ligacao, recusa_ligacao } from './ligacao.js';
import { ajusta_posicao, completa_estado, escreve_registro, le_registro } from './registro_tela.js';
import { descricao_da_tela, estado_da_pagina, licao_na_tela } from '../../estado/estado.js';
import { respira } from '../../motor/respiro.js';

const codifica = new TextEncoder();
const decodifica = new TextDecoder();

// The keys in sessionStorage: the input (a lesson's bytes, one character
// per byte, or the typed lines, each ended by LF), and a small record of
// what it is and where it stands, with the drawing's controls and the hash
// it was last written to (registro_tela.js).
const chave_entrada = 'avl.entrada';
const chave_estado = 'avl.estado';

// The tab's storage holds a few MiB at most: a larger lesson is not kept
// across a reload, and is not even copied out to try, since turning many
// MiB into a string and having it refused costs the page a long pause; even
// a write that the storage takes holds the page for a while per MiB.
const maior_guardado = 1024 * 1024;

const para_binario = (bytes) => {
  let texto = '';
  for (let i = 0; i < bytes.length; i += 0x8000) texto += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return texto;
};
const de_binario = (texto) => Uint8Array.from(texto, (c) => c.charCodeAt(0));

// The lines of a typed session's input.
const linhas_de = (texto) => {
  const linhas = texto.split('\n');
  if (linhas[linhas.length - 1] === '') linhas.pop();
  return linhas;
};

export function cria_retomada({
  sessoes, licoes, interativo, biblioteca, principal, botao_copiar, aviso_link, aviso, acha_licao, cursor, loja,
  alheia = () => false, ao_recusar = () => {},
}) {
  // `ao_recusar(bytes)`: a link to the session whose input is `bytes` was
  // refused, and the page offers to save that input as a file instead;
  // ao_recusar(null): the offer no longer stands.
  // `alheia(hash)`: the hash belongs to another mode of the page, which
  // answers it; it is left alone here.
  let refazendo = false; // while a session is being replayed, nothing is kept
  // Nor before the session kept in the tab has been read: the fresh session
  // the page opens first would take its place.
  let lida = false;
  let entrada_guardada = null; // what `chave_entrada` holds: { fonte, tamanho }
  let origem = null;     // the hash the session on screen was last written to or opened from

  // What is on screen: { tipo: 'digitado', linhas } or { tipo: 'aula',
  // bytes }, with where it stands and the controls as the page's state
  // describes them (estado.js), for registro_tela.js; or null.
  function na_tela() {
    const e = loja.estado();
    const descricao = descricao_da_tela(e);
    if (!descricao) return null;
    if (descricao.tipo === 'aula') return { ...descricao, bytes: licao_na_tela(e) };
    const atual = sessoes.atual();
    return { ...descricao, linhas: atual.linhas ?? [], tamanho: atual.tamanho_linhas ?? 0 };
  }

  // Kept as it changes: the controls at once, and each move of the cursor
  // outside a lesson (a lesson's own moves are told by the lessons).
  loja.assina((e, anterior) => {
    if (e.ajustes !== anterior.ajustes || (e.cursor !== anterior.cursor && licao_na_tela(e) === null)) guarda();
  });

  const bytes_digitados = (linhas) => codifica.encode(linhas.map((l) => `${l}\n`).join(''));

  // --- the tab's storage -----------------------------------------------------

  function grava(chave, valor) {
    try {
      sessionStorage.setItem(chave, valor);
      return true;
    } catch {
      // No storage, or past its quota (a lesson of many MiB): such a
      // session is not kept.
      return false;
    }
  }

  function esquece_guardado() {
    entrada_guardada = null;
    try {
      sessionStorage.removeItem(chave_entrada);
      sessionStorage.removeItem(chave_estado);
    } catch {
      // nothing kept
    }
  }

  // A session that cannot be kept is said so at once, beside Copiar link:
  // a reload would lose it, and nothing else would tell.  The words go once
  // the session on screen is kept again.
  let aviso_nao_guardada = null;
  function nao_guardada(motivo) {
    esquece_guardado();
    aviso_nao_guardada = `Esta sessão não pôde ser guardada na aba (${motivo}): ` +
      'se a página for recarregada, ela se perde.';
    aviso_link.textContent = aviso_nao_guardada;
  }
  function guardada() {
    if (aviso_nao_guardada !== null && aviso_link.textContent === aviso_nao_guardada) aviso_link.textContent = '';
    aviso_nao_guardada = null;
  }

  // Keeps what is on screen.  The input is written again only when it
  // changed: a step moves only the small record.
  function guarda() {
    if (refazendo || !lida) return;
    const estado = na_tela();
    if (!estado) return;
    const fonte = estado.tipo === 'aula' ? estado.bytes : estado.linhas;
    const tamanho = fonte.length;
    if (entrada_guardada?.fonte !== fonte || entrada_guardada.tamanho !== tamanho) {
      if (estado.tipo === 'aula' && tamanho > maior_guardado) {
        nao_guardada('a aula passa de 1 MiB');
        return;
      }
      // A line of megabytes typed or pasted into Entrada: neither joined
      // into one more string of megabytes nor offered to the storage.
      if (estado.tipo === 'digitado' && estado.tamanho > maior_guardado) {
        nao_guardada('as linhas digitadas passam de 1 MiB');
        return;
      }
      const valor = estado.tipo === 'aula'
        ? para_binario(estado.bytes)
        : estado.linhas.map((l) => `${l}\n`).join('');
      if (!grava(chave_entrada, valor)) {
        nao_guardada('o armazenamento da aba está cheio ou desligado');
        return;
      }
      entrada_guardada = { fonte, tamanho };
    }
    if (!grava(chave_estado, escreve_registro({ ...estado, origem }))) {
      nao_guardada('o armazenamento da aba está cheio ou desligado');
      return;
    }
    guardada();
  }

  // The session kept in the tab: { estado, motivos } as le_registro reads
  // it, the input joined to `estado`; null for none; or { recusa }.
  function le_guardado() {
    let texto;
    let valor;
    try {
      texto = sessionStorage.getItem(chave_estado);
      valor = sessionStorage.getItem(chave_entrada);
    } catch {
      return null; // no storage: nothing kept
    }
    if (texto === null && valor === null) return null;
    if (valor === null) return { recusa: 'falta a entrada da sessão' };
    const lido = le_registro(texto);
    if (lido.recusa) return lido;
    if (!lido.estado) return { recusa: 'falta o registro da sessão' };
    const { estado } = lido;
    if (estado.tipo === 'aula') estado.bytes = de_binario(valor);
    else estado.linhas = linhas_de(valor);
    return lido;
  }

  // What was dropped of the session rebuilt, said in the page's notice.
  let motivos_refeita = [];
  function avisa_refeita(motivos, de_onde) {
    motivos_refeita = motivos;
    if (motivos.length > 0) aviso.textContent = `Parte ${de_onde} não valia e ficou de fora: ${motivos.join('; ')}.`;
  }

  // --- rebuilding --------------------------------------------------------------

  // Resolves once the typed session `atual` waits for a line, or is over.
  function espera_entrada(atual) {
    const pronta = () => atual.abandonada || atual.encerrada ||
      (sessoes.atual() === atual && estado_da_pagina(loja.estado()) === 'aguardando');
    if (pronta()) return Promise.resolve();
    return new Promise((resolve) => {
      const para = loja.assina(() => {
        if (!pronta()) return;
        para();
        resolve();
      });
      atual.fim?.then(() => {
        para();
        resolve();
      });
    });
  }

  // A typed session: a fresh one, into which the lines are typed again, each
  // once the program waits for it, as they were; the drawing is left alone
  // until the last, and then shows the tree as it stands.
  async function refaz_digitado(linhas) {
    licoes.fecha();
    // From the fresh session on, nothing is kept until the last line: a
    // reload meanwhile finds the whole session still in the tab.
    refazendo = true;
    let atual;
    try {
      await interativo.inicia();
      atual = sessoes.atual();
      if (linhas.length === 0 || atual?.modo !== 'interativo') return;
      sessoes.silencia(atual, true);
      // Traced whole from the last line on (interativo.js).
      atual.traco.define_leve(true);
      // The console is not laid out until the last line.
      principal.dataset.refazendo = '';
      aviso.textContent = `Refazendo a sessão: ${linhas.length.toLocaleString('pt-BR')} linhas digitadas…`;
      interativo.repete(atual, linhas);
      await espera_entrada(atual);
    } finally {
      refazendo = false;
      delete principal.dataset.refazendo;
    }
    if (atual.abandonada) return;
    if (aviso.textContent.startsWith('Refazendo')) aviso.textContent = '';
    sessoes.silencia(atual, false);
    sessoes.mostra_arvore_agora(atual);
  }

  // The typed session rebuilt (the trace `traco`) is brought to the step
  // of `estado`, once it stands at its end.
  async function poe_digitado_no_passo(estado, traco, motivos) {
    if (estado.passo === null) return;
    // The session's last commands are followed in a task of their own
    // (cursor.js), queued before this one: the cursor moves back after it.
    await respira();
    if (loja.estado().cursor.traco !== traco) return;
    const posicao = ajusta_posicao(estado, { ultimo: traco.tamanho - 1, etapas: traco.quadros(estado.passo)?.length ?? null });
    if (posicao.motivo) motivos.push(posicao.motivo);
    if (posicao.passo !== null) cursor.vai(posicao.passo, posicao.etapa ?? 'fim');
  }

  // A lesson opened at the step of `estado` is checked once its trace gets
  // there: past the lesson's end it stands at its end, and says so.
  function confere_aula_no_passo(estado, traco, de_onde) {
    if (typeof estado.passo !== 'number' || !traco) return;
    let feito = false;
    const confere = () => {
      if (feito || !(traco.tamanho > estado.passo || traco.acabou)) return;
      feito = true;
      const ultimo = traco.tamanho - 1;
      const posicao = ajusta_posicao(estado, {
        ultimo: traco.acabou ? ultimo : null, etapas: traco.quadros(estado.passo)?.length ?? null,
      });
      if (!posicao.motivo) return;
      // Unless the learner has moved on meanwhile.
      const agora = loja.estado().cursor;
      if (agora.traco !== traco || agora.k !== Math.min(estado.passo, ultimo)) return;
      if (posicao.passo !== estado.passo) cursor.vai(posicao.passo, 'fim');
      avisa_refeita([...motivos_refeita, posicao.motivo], de_onde);
    };
    traco.ouve(confere);
    confere();
  }

  // Rebuilds `estado` (completa_estado's description with the input), and
  // says what of it was dropped (`motivos`) or did not fit the session, as
  // part of `de_onde` ("do link", "da sessão guardada").
  async function refaz(estado, motivos = [], de_onde = 'do link') {
    // The controls come back with it; what is kept is written once the
    // session is rebuilt.
    refazendo = true;
    try {
      loja.despacha({ tipo: 'registro_lido', descricao: estado });
    } finally {
      refazendo = false;
    }
    const achados = [...motivos];
    if (estado.tipo === 'aula') {
      biblioteca.mostra(acha_licao(estado.bytes));
      refazendo = true;
      try {
        await licoes.carrega(estado.bytes, { descricao: 'Aula do link', passo: estado.passo, etapa: estado.etapa });
      } finally {
        refazendo = false;
      }
      avisa_refeita(achados, de_onde);
      confere_aula_no_passo(estado, sessoes.atual()?.traco, de_onde);
    } else {
      biblioteca.mostra(-1);
      await refaz_digitado(estado.linhas ?? linhas_de(decodifica.decode(estado.bytes)));
      const atual = sessoes.atual();
      if (atual?.modo === 'interativo' && atual.traco) await poe_digitado_no_passo(estado, atual.traco, achados);
      avisa_refeita(achados, de_onde);
    }
    guarda();
  }

  const tira_hash = () => history.replaceState(history.state, '', location.pathname + location.search);

  async function abre_ligacao(hash) {
    let estado;
    try {
      estado = await le_ligacao(hash);
    } catch (erro) {
      if (!(erro instanceof ErroLigacao)) throw erro;
      // A fresh session, and the reason.
      tira_hash();
      origem = null;
      esquece_guardado();
      licoes.fecha();
      biblioteca.mostra(-1);
      await interativo.inicia();
      aviso.textContent = `Este link não pôde ser lido: ${erro.message}. A página abriu uma sessão nova.`;
      return;
    }
    origem = hash;
    await refaz(completa_estado(estado));
  }

  // Copies a link that rebuilds what is on screen; it also stays in the
  // address bar, and a reload keeps whatever comes after it.
  botao_copiar.addEventListener('click', async () => {
    const estado = na_tela();
    if (!estado) {
      aviso_link.textContent = 'Não há sessão para copiar.';
      return;
    }
    const bytes = estado.tipo === 'aula' ? estado.bytes : bytes_digitados(estado.linhas);
    // A link that could not be opened again is never handed out: the
    // learner would find out only once the lesson is gone.
    const recusa = (motivo) => {
      aviso_link.textContent = `O link não foi criado: ${motivo}. Salvar roteiro guarda a aula num arquivo .txt, ` +
        'que Abrir roteiro abre de novo.';
      ao_recusar(bytes);
    };
    ao_recusar(null);
    const grande = recusa_ligacao(bytes.length);
    if (grande) {
      recusa(grande);
      return;
    }
    const hash = await escreve_ligacao({ ...estado, bytes });
    const longo = recusa_ligacao(bytes.length, `${location.href.split('#')[0]}#${hash}`.length);
    if (longo) {
      recusa(longo);
      return;
    }
    history.replaceState(history.state, '', `#${hash}`);
    origem = hash;
    guarda();
    const endereco = location.href;
    const tamanho = endereco.length.toLocaleString('pt-BR');
    try {
      await navigator.clipboard.writeText(endereco);
      aviso_link.textContent = `Link copiado (${tamanho} caracteres). Ele também está na barra de endereço.`;
    } catch {
      aviso_link.textContent = `O link está na barra de endereço (${tamanho} caracteres); ` +
        'o navegador não deixou copiá-lo daqui.';
    }
  });

  // A link typed or pasted into the address bar of the open page.
  window.addEventListener('hashchange', () => {
    const hash = location.hash.slice(1);
    if (hash !== '' && hash !== origem && !alheia(hash)) abre_ligacao(hash);
  });

  return {
    // On load: a link opened anew is rebuilt; after a reload or a return,
    // the session kept in the tab, which may have gone past the link.
    async restaura() {
      let guardado = le_guardado();
      lida = true;
      if (guardado?.recusa) {
        esquece_guardado();
        aviso.textContent = `A sessão guardada nesta aba não pôde ser lida: ${guardado.recusa}. A página abriu uma sessão nova.`;
        guardado = null;
      }
      const hash = location.hash.slice(1);
      if (alheia(hash)) return;
      const navegacao = performance.getEntriesByType('navigation')[0]?.type;
      if (hash !== '' && (navegacao === 'navigate' || !guardado || guardado.estado.origem !== hash)) {
        await abre_ligacao(hash);
        return;
      }
      if (!guardado) return;
      origem = guardado.estado.origem;
      await refaz(guardado.estado, guardado.motivos, 'da sessão guardada nesta aba');
    },
    guarda,
    // The lines typed in the typed session on screen, or null when the
    // session on screen is not a typed one.
    linhas_digitadas() {
      const estado = na_tela();
      return estado?.tipo === 'digitado' ? estado.linhas : null;
    },
    // Reiniciar: nothing is kept, and the link no longer stands.
    esquece() {
      origem = null;
      esquece_guardado();
      guardada();
      if (location.hash !== '') tira_hash();
    },
  };
}
