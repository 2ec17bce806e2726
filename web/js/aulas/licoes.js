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

import { fonte_corrida } from '../nucleo/sessoes.js';
import { refaz_janela } from '../nucleo/traco.js';
import { maximo_desenhado } from '../desenho/desenho.js';
import { legenda_em, separa_legendas } from './legendas.js';
import { acha_marca } from './marca_linha.js';

const codifica = new TextEncoder();
const decodifica = new TextDecoder();

// Browsers put long multi-line text into a text area in quadratic time: a
// paste larger than this is kept as the lesson's bytes, as a file's are, and
// never goes into Roteiro.
export const maior_colagem = 64 * 1024;

// Lines of the lesson shown around the next one, and how much of each.
const linhas_antes = 3;
const linhas_depois = 3;
const largura_linha = 160;
const linhas_colagem = 4;

const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// `ao_mudar()` is told whenever the lesson on screen or its step changes.
export function cria_licoes({ sessoes, cursor, interativo, principal, elementos, ao_mudar = () => {} }) {
  const {
    roteiro, executar, proximo, anterior, arquivo, arquivo_aberto, inicio_colado, progresso, vista, entrada, aviso,
    legenda, voltar, fim_aula,
  } = elementos;

  let bytes_fonte = null; // a lesson opened from disk or pasted, as its raw bytes
  // The lesson stepped: { original, bytes, legendas, origem, sessao, linha,
  // alvo, chegada, desvio, desviando }, where `original` is the lesson as
  // given and `bytes` what the engine reads of it (legendas.js); `sessao` its session,
  // whose trace the cursor moves over; `alvo` the position it opens at,
  // until the trace gets there, and `chegada` a promise kept once it does
  // (or `alvo` is given up); `desvio` the position left for a detour, and
  // `desviando` whether the detour's session is still being made.
  let licao = null;
  // The lesson last run whole with Executar, as given.
  let executada = null;
  // The stepped lesson as it stood when the edit of Roteiro under way
  // began, with its position then (`na_edicao`): each new text is compared
  // with it, so that keystrokes that come while the lesson is still being
  // reopened lose nothing.  A step taken, or another lesson, ends the edit.
  let antes_da_edicao = null;

  // The lesson as the engine gets it: a file's or a paste's raw bytes, or the
  // text area's text in UTF-8.
  const le_roteiro = () => bytes_fonte ?? codifica.encode(roteiro.value);

  const em_passos = () => {
    const atual = sessoes.atual();
    return licao !== null && atual !== null && atual === licao.sessao;
  };
  const em_desvio = () => licao?.desvio != null && sessoes.atual()?.desvio === true;
  // The lesson left for a detour, from the line typed on, even while the
  // detour's session is still being made.
  const desviada = () => licao !== null && !em_passos() && (licao.desviando === true || em_desvio());
  // The detour on screen with all its lines: until the lesson has been
  // replayed into it unseen, it has nothing to step.
  const desvio_visto = () => em_desvio() && !sessoes.atual().silencioso;

  // `avisar`: whether the lesson's own state changed, for ao_mudar; a
  // session of another mode taking the screen only changes what is shown.
  function atualiza(avisar = true) {
    const passos = em_passos();
    const p = cursor.posicao();
    anterior.disabled = !(passos ? p.k > 0 || p.j > 0 : cursor.traco() !== null && !p.conduzido && (p.k > 0 || p.j > 0));
    proximo.disabled = passos && p.no_fim && p.acabou;
    voltar.hidden = !em_desvio();
    if (passos) principal.dataset.licao = '';
    else delete principal.dataset.licao;
    mostra_progresso(passos, p);
    if (avisar) ao_mudar();
  }

  // The lesson's panel follows the console: once another mode's session
  // has the screen, the counter no longer stands.
  sessoes.ouve((evento, modo) => {
    if (evento === 'aberta' && modo !== 'passos') atualiza(false);
  });

  // --- where the lesson stands ---------------------------------------------

  function mostra_progresso(passos, p) {
    progresso.hidden = !passos;
    vista.hidden = !passos;
    if (!passos) {
      fim_aula.hidden = true;
      legenda.hidden = true;
      legenda.textContent = '';
      return;
    }
    const total = p.acabou ? String(p.tamanho - 1) : '…';
    const fim = p.acabou && p.no_fim;
    progresso.textContent = `Aula: comando ${p.k} de ${total} · etapa ${p.j + 1} de ${p.m}${fim ? ', fim do roteiro.' : '.'}`;
    // What to do at the end is said under the buttons, so that nothing
    // above Próximo grows under the pointer or the presenter's clicker.
    fim_aula.hidden = !fim;
    progresso.dataset.comando = String(p.k);
    progresso.dataset.etapa = String(p.j + 1);
    mostra_linhas(p);
  }

  // The line (from 1) where byte `alvo` of the lesson as given lies, counted
  // from the last one asked for: steps move a little at a time, and a lesson
  // may be megabytes long.
  function linha_de(alvo) {
    const { original: bytes, linha: marca } = licao;
    let linha = marca.linha;
    if (alvo >= marca.pos) {
      for (let i = marca.pos; i < alvo; i++) if (bytes[i] === 0x0a) linha++;
    } else {
      for (let i = alvo; i < marca.pos; i++) if (bytes[i] === 0x0a) linha--;
    }
    licao.linha = { pos: alvo, linha };
    return linha;
  }

  // The lesson's lines around the command the cursor stands at, one of
  // them marked (marca_linha.js): while a command's steps are shown, its
  // own line, as the one under way; once it is done, the next command's.
  // The caption is the one reached there.
  function mostra_linhas(p) {
    const marca = acha_marca(licao.bytes, p.traco, p.k, p.assentado);
    if (!marca) return;
    const fim = marca.tipo === 'fim';
    mostra_legenda(legenda_em(licao.legendas, marca.pos));

    // The lines shown are the lesson's own, captions included.
    const bytes = licao.original;
    const alvo = Math.min(licao.origem(marca.pos), bytes.length);
    const numero = linha_de(alvo);
    // Back to the start of the target line, then `linhas_antes` more.
    let inicio = alvo;
    while (inicio > 0 && bytes[inicio - 1] !== 0x0a) inicio--;
    let primeira = numero;
    while (primeira > 1 && numero - primeira < linhas_antes) {
      inicio--;
      while (inicio > 0 && bytes[inicio - 1] !== 0x0a) inicio--;
      primeira--;
    }
    const itens = [];
    let pos = inicio;
    for (let n = primeira; n <= numero + linhas_depois && pos < bytes.length; n++) {
      let quebra = bytes.indexOf(0x0a, pos);
      if (quebra < 0) quebra = bytes.length;
      let texto = decodifica.decode(bytes.subarray(pos, Math.min(quebra, pos + largura_linha)));
      if (quebra - pos > largura_linha) texto += '…';
      const li = document.createElement('li');
      li.textContent = texto.replace(/\r$/, '');
      if (n === numero && !fim) {
        li.setAttribute('aria-current', 'step');
        li.className = marca.tipo === 'em_curso' ? 'em-curso' : 'proxima';
      }
      itens.push(li);
      pos = quebra + 1;
    }
    if (fim) {
      const li = document.createElement('li');
      li.className = 'proxima fim-roteiro';
      li.setAttribute('aria-current', 'step');
      li.textContent = 'fim do roteiro';
      itens.push(li);
    }
    vista.start = primeira;
    vista.replaceChildren(...itens);
  }

  function mostra_legenda(achada) {
    const texto = achada?.texto ?? '';
    legenda.hidden = texto === '';
    if (legenda.textContent !== texto) legenda.textContent = texto;
  }

  // --- stepping --------------------------------------------------------------

  // The lesson `l` no longer goes to the position it opened at: a Próximo
  // waiting for it goes on.
  function solta_alvo(l) {
    if (!l) return;
    l.alvo = null;
    l.pronto?.();
  }

  // Another lesson, or none, takes the place of the one stepped.
  function troca_licao(nova) {
    solta_alvo(licao);
    licao = nova;
  }

  // The cursor moved: the lesson's views follow.
  function ao_mover(p) {
    atualiza(p.traco !== null && p.traco === licao?.sessao?.traco);
  }

  // Opens a lesson: a fresh session that runs it whole, its trace shown from
  // the opening, or from position `ate_passo` (and step `etapa`) once the
  // trace gets there.
  async function abre(original, ate_passo = 0, etapa = null) {
    const { limpos, legendas, origem } = separa_legendas(original);
    const l = {
      original, bytes: limpos, legendas, origem, sessao: null, linha: { pos: 0, linha: 1 },
      alvo: ate_passo > 0 || etapa !== null ? { k: ate_passo, j: etapa ?? 'fim' } : null, desvio: null,
    };
    l.chegada = new Promise((pronto) => {
      l.pronto = pronto;
    });
    if (!l.alvo) l.pronto();
    troca_licao(l);
    executada = null;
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
    l.sessao = atual;
    atual.licao = l;
    if (l.alvo) {
      const chega = () => {
        if (licao !== l || l.alvo === null || cursor.traco() !== atual.traco) return;
        const t = atual.traco;
        if (t.tamanho > l.alvo.k || t.acabou) {
          const { k, j } = l.alvo;
          solta_alvo(l);
          cursor.vai(Math.min(k, t.tamanho - 1), j);
        }
      };
      atual.traco.ouve(chega);
      chega();
    }
    atualiza();
    return atual;
  }

  // Próximo: the next step.  Outside a lesson it moves a typed session
  // held in step mode; else the button (`abrir`) opens the lesson in
  // Roteiro, unless Roteiro is empty and lines typed would be lost.  During
  // a detour it only moves the detour's session: the lesson waits for
  // "Voltar à aula".
  async function passo_seguinte(abrir = false) {
    antes_da_edicao = null;
    // A lesson still being brought to its position (opened at a step, or
    // reopened after an edit of Roteiro): the press waits for it to get
    // there, and then steps on from it.
    while (licao !== null && (licao.sessao === null || licao.alvo !== null)) {
      const l = licao;
      await (l.sessao === null ? l.abrindo : l.chegada);
      if (licao === l && l.sessao !== null && l.alvo === null) break;
    }
    if (desviada()) {
      if (desvio_visto() && !cursor.posicao().no_fim) cursor.proximo();
      return;
    }
    if (!em_passos()) {
      const p = cursor.posicao();
      if (cursor.traco() !== null && !p.conduzido && !p.no_fim) cursor.proximo();
      else if (abrir) await abre_roteiro();
      return;
    }
    cursor.proximo();
  }

  // Opens the lesson in Roteiro.  An empty one over a typed session with
  // lines typed would only wipe what was typed, so it is told instead; over
  // a fresh session it shows the banner and the end, as `avl < /dev/null`.
  async function abre_roteiro() {
    const bytes = le_roteiro();
    if (sessoes.atual()?.linhas?.length > 0 && bytes.every(eh_espaco)) {
      aviso.textContent = 'O Roteiro está vazio: escreva os comandos da aula ou escolha uma em Lições.';
      return;
    }
    await abre(bytes);
  }

  function passo_anterior() {
    antes_da_edicao = null;
    if (desviada() && !desvio_visto()) return;
    solta_alvo(licao);
    cursor.anterior();
  }

  async function executa(original = le_roteiro()) {
    antes_da_edicao = null;
    const bytes = separa_legendas(original).limpos;
    troca_licao(null);
    executada = original;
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
    if (!l || !em_passos()) return;
    const p = cursor.posicao();
    // A command half shown counts as not yet run.
    const k = p.assentado ? p.k : p.k - 1;
    const ate = k > 0 ? p.traco.entrada(k).entrada[1] : 0;
    const prefixo = new Uint8Array(ate + (k > 0 ? 1 : 0));
    prefixo.set(l.bytes.subarray(0, ate));
    if (k > 0) prefixo[ate] = 0x0a;
    l.desvio = { k: p.k, j: p.j };
    const linhas = k > 0 ? decodifica.decode(prefixo.subarray(0, ate)).split('\n') : [];
    l.desviando = true;
    try {
      await interativo.desvia(prefixo, linhas, linha);
    } finally {
      l.desviando = false;
    }
    atualiza();
  }

  function volta() {
    const l = licao;
    if (!l?.desvio || !l.sessao) return;
    const { k, j } = l.desvio;
    l.desvio = null;
    solta_alvo(l);
    sessoes.retoma(l.sessao);
    entrada.disabled = false;
    cursor.vai(k, j);
    atualiza();
  }

  // --- where a lesson comes from --------------------------------------------

  const esquece_fonte = () => {
    bytes_fonte = null;
    arquivo_aberto.textContent = '';
    inicio_colado.hidden = true;
    inicio_colado.textContent = '';
  };

  roteiro.addEventListener('input', (evento) => {
    const de_arquivo = bytes_fonte !== null;
    esquece_fonte();
    const texto = codifica.encode(roteiro.value);
    // A lesson being stepped follows its text: edited past what the
    // position on screen has read, it stays there; edited before, it goes
    // back to the last command that read none of the change.
    let base = null;
    if (!de_arquivo) {
      if (antes_da_edicao !== null) base = antes_da_edicao;
      else if (em_passos()) base = guarda_posicao(licao);
    }
    if (base !== null) {
      const { k, j } = passo_mantido(base, texto);
      abre(texto, k, j);
      antes_da_edicao = base;
      return;
    }
    // A lesson pasted opens at once, at command 0, as a file does.
    if (evento.inputType === 'insertFromPaste' && roteiro.value.trim() !== '') {
      abre(texto);
      return;
    }
    // The lesson on screen no longer matches the text: the next Próximo
    // opens the new one.
    if (em_passos()) {
      troca_licao(null);
      cursor.liga(null);
      sessoes.aplica_estado();
    } else {
      troca_licao(null);
    }
    atualiza();
  });

  // The lesson `l` with the position it stands at (or is going to) kept
  // as `na_edicao`: { k, j }, j null once command k is shown whole.
  function guarda_posicao(l) {
    if (l.alvo) {
      l.na_edicao = { k: l.alvo.k, j: l.alvo.j === 'fim' ? null : l.alvo.j };
    } else {
      const p = cursor.posicao();
      l.na_edicao = { k: p.k, j: p.assentado ? null : p.j };
    }
    return l;
  }

  // The position the lesson `l` keeps once its text becomes `texto`: the
  // latest command, up to the one it stood at, whose engine read only bytes
  // that did not change; the step within it only if it is that same one.
  function passo_mantido(l, texto) {
    const antigo = l.original;
    const { k, j } = l.na_edicao;
    let igual = 0;
    const ate = Math.min(antigo.length, texto.length);
    while (igual < ate && antigo[igual] === texto[igual]) igual++;
    if (igual === antigo.length && igual === texto.length) return { k, j };
    const traco = l.sessao?.traco;
    for (let c = k; c > 0; c--) {
      const e = traco?.entrada(c);
      if (!e) continue;
      // The engine looked at the byte that ends the command's line (or at
      // the end of the input): its place in the lesson as given, before
      // any caption that follows it.
      const lido = e.entrada[1];
      const limite = lido < l.bytes.length ? l.origem(lido) + 1 : antigo.length + 1;
      if (limite <= igual) return { k: c, j: c === k ? j : null };
    }
    return { k: 0, j: null };
  }

  roteiro.addEventListener('paste', (evento) => {
    const texto = evento.clipboardData?.getData('text/plain') ?? '';
    if (texto.length <= maior_colagem) return;
    evento.preventDefault();
    esquece_fonte();
    roteiro.value = '';
    bytes_fonte = codifica.encode(texto);
    const tamanho = bytes_fonte.length.toLocaleString('pt-BR');
    arquivo_aberto.textContent = `Colado: ${tamanho} bytes, grande demais para a caixa de texto. ` +
      'Executar e Próximo usam o texto colado, que substitui o roteiro. Primeiras linhas:';
    const linhas = [];
    let pos = 0;
    while (linhas.length < linhas_colagem && pos < texto.length) {
      let quebra = texto.indexOf('\n', pos);
      if (quebra < 0) quebra = texto.length;
      const linha = texto.slice(pos, Math.min(quebra, pos + largura_linha));
      linhas.push(quebra - pos > largura_linha ? `${linha}…` : linha);
      pos = quebra + 1;
    }
    inicio_colado.textContent = linhas.join('\n');
    inicio_colado.hidden = false;
    antes_da_edicao = null;
    abre(bytes_fonte);
  });

  arquivo.addEventListener('change', async (evento) => {
    const escolhido = evento.target.files[0];
    if (!escolhido) return;
    const bytes = new Uint8Array(await escolhido.arrayBuffer());
    // The same file chosen again (edited meanwhile) must be read again: the
    // browser tells a change only when the choice differs from the last.
    evento.target.value = '';
    esquece_fonte();
    bytes_fonte = bytes;
    antes_da_edicao = null;
    arquivo_aberto.textContent =
      `Aberto: ${escolhido.name} (${bytes.length} bytes). Executar e Próximo usam o arquivo como está, byte a byte, ` +
      'menos as linhas que começam com # (legendas).';
    abre(bytes);
  });

  executar.addEventListener('click', () => executa());
  proximo.addEventListener('click', () => passo_seguinte(true));
  anterior.addEventListener('click', passo_anterior);
  voltar.addEventListener('click', volta);

  // A lesson given whole (the library, Gerar, a link): into Roteiro when it
  // is text the text area keeps as it is, otherwise kept as its bytes, as a
  // file's are, with `descricao` saying where they came from.
  function poe_no_roteiro(bytes, descricao) {
    esquece_fonte();
    let texto = null;
    if (bytes.length <= maior_colagem && !bytes.includes(0x0d)) {
      try {
        texto = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
      } catch {
        texto = null;
      }
    }
    if (texto !== null) {
      roteiro.value = texto;
      return;
    }
    roteiro.value = '';
    bytes_fonte = bytes;
    arquivo_aberto.textContent = `${descricao}: ${bytes.length.toLocaleString('pt-BR')} bytes, guardados como estão, ` +
      'fora da caixa de texto. Executar e Próximo usam esses bytes.';
  }

  return {
    // The lesson as the engine gets it now: what Executar and Próximo use.
    le_roteiro,
    ao_mover,
    desvia,
    volta,
    passo_seguinte,
    passo_anterior,
    // Forgets the lesson being stepped (Reiniciar).
    fecha() {
      antes_da_edicao = null;
      troca_licao(null);
      executada = null;
      atualiza();
    },
    // Puts a lesson into Roteiro and opens it, at command `passo` (0 unless
    // told) and step `etapa`, or with passo 'fim' runs it whole, as
    // Executar does.
    async carrega(bytes, { descricao = 'Roteiro', passo = 0, etapa = null } = {}) {
      antes_da_edicao = null;
      poe_no_roteiro(bytes, descricao);
      if (passo === 'fim') return executa(bytes);
      return abre(bytes, passo, etapa);
    },
    // The lesson on screen, as given, and where it stands: { bytes, passo,
    // etapa } while stepping (etapa only mid-command), { bytes, passo:
    // 'fim' } once run whole; or null.
    estado() {
      if (em_passos()) {
        const p = cursor.posicao();
        if (licao.alvo) return { bytes: licao.original, passo: licao.alvo.k, etapa: licao.alvo.j === 'fim' ? null : licao.alvo.j };
        return { bytes: licao.original, passo: p.k, etapa: p.assentado ? null : p.j };
      }
      const atual = sessoes.atual();
      if (executada !== null && atual?.modo === 'roteiro') return { bytes: executada, passo: 'fim' };
      return null;
    },
    // Resolves once the lesson on screen has its trace up to where it is to
    // stand.
    espera: async () => {
      if (licao?.abrindo) await licao.abrindo;
    },
  };
}
