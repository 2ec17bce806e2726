// What is on screen, kept and rebuilt.  A session's state is its input: the
// lines typed so far, or a lesson and its step.  That input goes into the
// tab's sessionStorage as it grows, so that a reload or a return from
// another page rebuilds the session; and "Copiar link" puts it, compressed,
// into the page's hash (ligacao.js), so that opening the link rebuilds it
// elsewhere.  Rebuilding is replaying: the lines are typed again into a
// fresh session, or the lesson is brought to its step; no tree is ever
// saved.

import { ErroLigacao, escreve_ligacao, le_ligacao, recusa_ligacao } from './ligacao.js';

const codifica = new TextEncoder();
const decodifica = new TextDecoder();

// The keys in sessionStorage: the input (a lesson's bytes, one character
// per byte, or the typed lines, each ended by LF), and a small record of
// what it is and where it stands, with the hash it was last written to.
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
  sessoes, licoes, interativo, biblioteca, principal, botao_copiar, aviso_link, aviso, acha_licao,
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
  // bytes, passo }, or null.
  function na_tela() {
    const atual = sessoes.atual();
    if (!atual) return null;
    if (atual.modo === 'interativo') return { tipo: 'digitado', linhas: atual.linhas ?? [], tamanho: atual.tamanho_linhas ?? 0 };
    const aula = licoes.estado();
    return aula ? { tipo: 'aula', ...aula } : null;
  }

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
    const registro = { tipo: estado.tipo, passo: estado.passo ?? null, etapa: estado.etapa ?? null, origem };
    if (!grava(chave_estado, JSON.stringify(registro))) {
      nao_guardada('o armazenamento da aba está cheio ou desligado');
      return;
    }
    guardada();
  }

  function le_guardado() {
    try {
      const estado = JSON.parse(sessionStorage.getItem(chave_estado) ?? 'null');
      const valor = sessionStorage.getItem(chave_entrada);
      if (!estado || valor === null) return null;
      if (estado.tipo === 'aula') {
        return { tipo: 'aula', bytes: de_binario(valor), passo: estado.passo, etapa: estado.etapa ?? null, origem: estado.origem };
      }
      if (estado.tipo === 'digitado') return { tipo: 'digitado', linhas: linhas_de(valor), origem: estado.origem };
    } catch {
      // unreadable: start afresh
    }
    return null;
  }

  // --- rebuilding --------------------------------------------------------------

  // Resolves once the typed session `atual` waits for a line, or is over.
  function espera_entrada(atual) {
    const pronta = () => atual.abandonada || atual.encerrada ||
      (sessoes.atual() === atual && principal.dataset.estado === 'aguardando');
    if (pronta()) return Promise.resolve();
    return new Promise((resolve) => {
      const vigia = new MutationObserver(() => {
        if (!pronta()) return;
        vigia.disconnect();
        resolve();
      });
      vigia.observe(principal, { attributes: true, attributeFilter: ['data-estado'] });
      atual.fim?.then(() => {
        vigia.disconnect();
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
      atual.silencioso = true;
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
    atual.silencioso = false;
    sessoes.mostra_arvore_agora(atual);
  }

  async function refaz(estado) {
    if (estado.tipo === 'aula') {
      biblioteca.mostra(acha_licao(estado.bytes));
      refazendo = true;
      try {
        await licoes.carrega(estado.bytes, { descricao: 'Aula do link', passo: estado.passo ?? 0, etapa: estado.etapa ?? null });
      } finally {
        refazendo = false;
      }
    } else {
      biblioteca.mostra(-1);
      await refaz_digitado(estado.linhas ?? linhas_de(decodifica.decode(estado.bytes)));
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
    await refaz(estado);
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
      const guardado = le_guardado();
      lida = true;
      const hash = location.hash.slice(1);
      if (alheia(hash)) return;
      const navegacao = performance.getEntriesByType('navigation')[0]?.type;
      if (hash !== '' && (navegacao === 'navigate' || !guardado || guardado.origem !== hash)) {
        await abre_ligacao(hash);
        return;
      }
      if (!guardado) return;
      origem = guardado.origem ?? null;
      await refaz(guardado);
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
