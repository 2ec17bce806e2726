// Lessons: a prepared text of commands, typed into Roteiro, opened from a
// file or pasted.  Executar runs it whole, as `avl < roteiro` would; a lesson
// opened starts at once, showing the banner and the first prompt, and then
// each Próximo runs one command and Anterior goes back one.  Beside it, a
// counter says which step this is, and the lesson's lines show which comes
// next.
//
// A step is what the engine makes of the lesson: it runs until the next
// prompt, or to the end.  How many there are is learnt by running the whole
// lesson once more, unseen, and counting the prompts: the first is step 0,
// and the step after the last prompt ends the lesson.
//
// Lines that start with "#" are captions (legendas.js): the engine never
// reads them, and stepping shows the one it has reached above the drawing.

import { abre_sessao } from '../nucleo/motor.js';
import { conta_comandos, cria_respiro, fonte_corrida, vazio } from '../nucleo/sessoes.js';
import { legenda_em, separa_legendas } from './legendas.js';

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
export function cria_licoes({ sessoes, tela, principal, chave_passo, elementos, ao_mudar = () => {} }) {
  const {
    roteiro, executar, proximo, anterior, arquivo, arquivo_aberto, inicio_colado, progresso, vista, entrada, aviso,
    legenda,
  } = elementos;

  let bytes_fonte = null; // a lesson opened from disk or pasted, as its raw bytes
  // The lesson being stepped: { original, bytes, legendas, origem, passo,
  // paradas, acabou, total, cursor, alvo }, where `original` is the lesson
  // as given and `bytes` what the engine reads of it (legendas.js), and
  // `paradas[k]` is how much of `bytes` had been read when step k ended, so
  // that a fresh session can be brought back to any step by handing it just
  // that much at full speed.  Until step `alvo` the session runs unseen.
  let licao = null;
  // The lesson last run whole with Executar, as given.
  let executada = null;
  // The stepped lesson as it stood when the edit of Roteiro under way
  // began: each new text is compared with it, so that keystrokes that come
  // while the lesson is still being reopened lose nothing.  A step taken,
  // or another lesson, ends the edit.
  let antes_da_edicao = null;

  // The lesson as the engine gets it: a file's or a paste's raw bytes, or the
  // text area's text in UTF-8.
  const le_roteiro = () => bytes_fonte ?? codifica.encode(roteiro.value);

  const ao_encerrar = () => {
    entrada.disabled = true;
    aviso.textContent = 'Fim do roteiro: a sessão foi encerrada. Pressione Reiniciar para voltar ao console, ' +
      'ou Executar para rodar o roteiro de novo.';
    atualiza();
  };

  const em_passos = () => {
    const atual = sessoes.atual();
    return licao !== null && atual !== null && atual.modo === 'passos' && atual.licao === licao;
  };

  // `avisar`: whether the lesson's own state changed, for ao_mudar; a
  // session of another mode taking the screen only changes what is shown.
  function atualiza(avisar = true) {
    const passos = em_passos();
    anterior.disabled = !passos || licao.passo <= 0;
    proximo.disabled = passos && licao.acabou;
    if (passos) principal.dataset.licao = '';
    else delete principal.dataset.licao;
    mostra_progresso(passos);
    if (avisar) ao_mudar();
  }

  // The lesson's panel follows the console: once another mode's session
  // has the screen, the step counter and Anterior no longer stand.  A
  // stepped lesson's own session is shown by its opening, once it is
  // tied to the lesson: hiding the panel meanwhile would only flicker.
  sessoes.ouve((evento, modo) => {
    if (evento === 'aberta' && modo !== 'passos') atualiza(false);
  });

  // --- where the lesson stands ---------------------------------------------

  function mostra_progresso(passos = em_passos()) {
    progresso.hidden = !passos;
    vista.hidden = !passos;
    if (!passos) {
      legenda.hidden = true;
      legenda.textContent = '';
      return;
    }
    const total = licao.total === null ? '…' : String(licao.total);
    progresso.textContent = `Aula: passo ${licao.passo} de ${total}${licao.acabou ? ', fim do roteiro.' : '.'}`;
    mostra_linhas();
  }

  // The line (from 1) where byte `alvo` of the lesson as given lies, counted
  // from the last one asked for: steps move a little at a time, and a lesson
  // may be megabytes long.
  function linha_de(alvo) {
    const { original: bytes, cursor } = licao;
    let linha = cursor.linha;
    if (alvo >= cursor.pos) {
      for (let i = cursor.pos; i < alvo; i++) if (bytes[i] === 0x0a) linha++;
    } else {
      for (let i = alvo; i < cursor.pos; i++) if (bytes[i] === 0x0a) linha--;
    }
    licao.cursor = { pos: alvo, linha };
    return linha;
  }

  // The lesson's lines around the next command: the line where the engine
  // will read its next byte that is not blank; and the caption reached.
  function mostra_linhas() {
    const lidos = licao.bytes;
    const lido = licao.acabou ? lidos.length : licao.paradas[licao.passo];
    if (lido === undefined) return; // the step is still running
    let proxima = lido;
    while (proxima < lidos.length && eh_espaco(lidos[proxima])) proxima++;
    const fim = proxima >= lidos.length;
    mostra_legenda(legenda_em(licao.legendas, proxima));

    // The lines shown are the lesson's own, captions included.
    const bytes = licao.original;
    const alvo = Math.min(licao.origem(proxima), bytes.length);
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
        li.className = 'proxima';
      }
      itens.push(li);
      pos = quebra + 1;
    }
    if (fim) {
      const li = document.createElement('li');
      li.className = 'proxima fim-roteiro';
      li.setAttribute('aria-current', 'step');
      li.textContent = licao.acabou ? 'fim do roteiro' : 'fim do roteiro: o próximo passo encerra a sessão';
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

  // Runs the whole lesson once, unseen, to count its steps.
  async function conta_passos(alvo) {
    const prompts = conta_comandos();
    const fonte = fonte_corrida(alvo.bytes);
    const vigia = { get abandonada() { return licao !== alvo; } };
    try {
      const motor = await abre_sessao({
        fonte: (tamanho) => (licao !== alvo ? Promise.resolve(vazio) : fonte(tamanho, vigia)),
        saida: () => {},
        ao_comando: (registro) => prompts.passa(registro),
      });
      try {
        await motor.executa();
      } finally {
        motor.libera();
      }
    } catch {
      return;
    }
    if (licao !== alvo) return;
    alvo.total = prompts.total;
    mostra_progresso();
  }

  // --- stepping --------------------------------------------------------------

  // The engine gets the lesson a byte at a time and is held at the first
  // read after each new prompt.
  function fonte_passos(l, inicio = 0) {
    let pos = inicio;
    const respiro = cria_respiro();
    return async (tamanho, atual) => {
      await respiro();
      if (atual.abandonada) return vazio;
      if (atual.prompts.total > atual.prompts_no_passo) {
        l.paradas[l.passo] = pos;
        atual.prompts_no_passo = atual.prompts.total;
        if (l.passo < l.alvo) {
          // Brought to a later step: on, unseen.
          l.passo++;
          if (pos >= l.bytes.length) return vazio;
          return l.bytes.subarray(pos, ++pos);
        }
        l.alvo = 0;
        if (atual.silencioso) {
          // Brought back to this step: show the tree as it was.
          atual.silencioso = false;
          sessoes.mostra_arvore_agora(atual);
        }
        sessoes.muda_estado('pausa');
        tela.atualiza();
        await new Promise((segue) => {
          atual.segue = segue;
          atualiza();
          atual.ao_parar?.();
        });
        if (atual.abandonada) return vazio;
        sessoes.muda_estado('executando');
      }
      if (pos >= l.bytes.length) return vazio;
      return l.bytes.subarray(pos, ++pos);
    };
  }

  const acompanha_fim = (l, atual) => {
    atual.fim?.then(() => {
      if (atual.abandonada || licao !== l) return;
      l.paradas[l.passo] = l.bytes.length;
      l.acabou = true;
      l.alvo = 0;
      if (atual.silencioso) {
        // Brought past its last prompt: show the tree as it ended.
        atual.silencioso = false;
        sessoes.mostra_arvore_agora(atual);
      }
      atualiza();
    });
  };

  // Resolves once the session is held between steps, or over.
  const espera_parada = (atual) => new Promise((pronto) => {
    if (atual.segue || atual.encerrada || atual.abandonada) {
      pronto();
      return;
    }
    atual.ao_parar = pronto;
    atual.fim?.then(pronto);
  });

  // Opens a lesson: a fresh session, held after the banner and the first
  // prompt, or brought unseen to step `ate_passo` and held there.
  async function abre(original, ate_passo = 0) {
    const { limpos, legendas, origem } = separa_legendas(original);
    const l = {
      original, bytes: limpos, legendas, origem,
      passo: 0, paradas: [], acabou: false, total: null, cursor: { pos: 0, linha: 1 }, alvo: ate_passo,
    };
    licao = l;
    executada = null;
    entrada.disabled = true;
    sessoes.muda_estado('executando');
    l.abrindo = sessoes.nova_sessao({
      modo: 'passos', fonte: fonte_passos(l), silencioso: ate_passo > 0, ao_encerrar,
    });
    const atual = await l.abrindo;
    atual.licao = l;
    acompanha_fim(l, atual);
    conta_passos(l);
    atualiza();
    return atual;
  }

  async function passo_seguinte() {
    antes_da_edicao = null;
    if (licao?.abrindo) await licao.abrindo;
    if (!em_passos()) {
      const aberta = await abre(le_roteiro());
      await espera_parada(aberta);
      if (!em_passos()) return;
    }
    const atual = sessoes.atual();
    // A lesson still being brought to its step (opened, or reopened after
    // an edit of Roteiro): the press waits for it to get there.
    if (licao.alvo > 0 || (licao.passo === 0 && licao.paradas[0] === undefined)) {
      await espera_parada(atual);
      if (!em_passos() || sessoes.atual() !== atual) return;
    }
    if (licao.acabou || !atual.segue) return; // ended, or still on the step before
    licao.passo++;
    const segue = atual.segue;
    atual.segue = null;
    atualiza();
    segue();
  }

  async function passo_anterior() {
    antes_da_edicao = null;
    if (!em_passos() || licao.passo <= 0) return;
    const l = licao;
    const alvo = l.passo - 1;
    const ate = l.paradas[alvo];
    l.passo = alvo;
    l.acabou = false;
    const corrida = fonte_corrida(l.bytes, ate);
    const passos = fonte_passos(l, ate);
    sessoes.muda_estado('executando');
    // Up to the step before at full speed, then held as if stepped there.
    l.abrindo = sessoes.nova_sessao({
      modo: 'passos',
      silencioso: true,
      ao_encerrar,
      fonte: async (tamanho, s) => {
        if (!s.chegou) {
          const pedaco = await corrida(tamanho, s);
          if (pedaco.length > 0) return pedaco;
          // Arrived: hold here, as the step before was held.
          s.chegou = true;
          s.prompts_no_passo = s.prompts.total - 1;
        }
        return passos(tamanho, s);
      },
    });
    const atual = await l.abrindo;
    atual.licao = l;
    acompanha_fim(l, atual);
    atualiza();
  }

  async function executa(original = le_roteiro()) {
    antes_da_edicao = null;
    const bytes = separa_legendas(original).limpos;
    licao = null;
    executada = original;
    atualiza();
    entrada.disabled = true;
    sessoes.muda_estado('executando');
    const t0 = performance.now();
    delete principal.dataset.msMotor;
    delete principal.dataset.msTela;
    // At full speed only the final tree is drawn; with "Passo a passo" every
    // command's steps are queued for the drawing.
    const com_passos = chave_passo.getAttribute('aria-checked') === 'true';
    await sessoes.nova_sessao({
      modo: 'roteiro',
      fonte: fonte_corrida(bytes, bytes.length, com_passos ? 1 : 1 << 16),
      ouvir: com_passos,
      t0,
      ao_encerrar,
    });
    ao_mudar();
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
    // A lesson being stepped follows its text: edited past what the step on
    // screen has read, it stays at that step; edited before, it goes back
    // to the last step that read none of the change.
    const base = de_arquivo ? null : antes_da_edicao ?? (em_passos() ? licao : null);
    if (base !== null) {
      const mantido = passo_mantido(base, texto);
      abre(texto, mantido);
      antes_da_edicao = base;
      return;
    }
    // A lesson pasted opens at once, as a file does.
    if (evento.inputType === 'insertFromPaste' && roteiro.value.trim() !== '') {
      abre(texto);
      return;
    }
    // The lesson on screen no longer matches the text: the next Próximo
    // opens the new one.
    licao = null;
    atualiza();
  });

  // The step the lesson `l` keeps once its text becomes `texto`: the
  // latest one, up to the step it stood at, whose engine read only bytes
  // that did not change.
  function passo_mantido(l, texto) {
    const antigo = l.original;
    let igual = 0;
    const ate = Math.min(antigo.length, texto.length);
    while (igual < ate && antigo[igual] === texto[igual]) igual++;
    if (igual === antigo.length && igual === texto.length) return l.passo;
    for (let k = l.passo; k > 0; k--) {
      const p = l.paradas[k];
      // Read up to the byte before `p`: its place in the lesson as given,
      // before any caption that follows it.
      if (p !== undefined && (p === 0 || l.origem(p - 1) + 1 <= igual)) return k;
    }
    return 0;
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
    esquece_fonte();
    bytes_fonte = bytes;
    antes_da_edicao = null;
    arquivo_aberto.textContent =
      `Aberto: ${escolhido.name} (${bytes.length} bytes). Executar e Próximo usam o arquivo como está, byte a byte, ` +
      'menos as linhas que começam com # (legendas).';
    abre(bytes);
  });

  executar.addEventListener('click', () => executa());
  proximo.addEventListener('click', passo_seguinte);
  anterior.addEventListener('click', passo_anterior);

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
    // Forgets the lesson being stepped (Reiniciar).
    fecha() {
      antes_da_edicao = null;
      licao = null;
      executada = null;
      atualiza();
    },
    // Puts a lesson into Roteiro and opens it, at step `passo` (0 unless
    // told), or with passo 'fim' runs it whole, as Executar does.
    async carrega(bytes, { descricao = 'Roteiro', passo = 0 } = {}) {
      antes_da_edicao = null;
      poe_no_roteiro(bytes, descricao);
      if (passo === 'fim') return executa(bytes);
      return abre(bytes, passo);
    },
    // The lesson on screen, as given, and where it stands: { bytes, passo }
    // while stepping, { bytes, passo: 'fim' } once run whole; or null.
    estado() {
      if (em_passos()) return { bytes: licao.original, passo: licao.passo };
      const atual = sessoes.atual();
      if (executada !== null && atual?.modo === 'roteiro') return { bytes: executada, passo: 'fim' };
      return null;
    },
    // Resolves once the lesson on screen is held at its step, or over.
    espera: async () => {
      if (licao?.abrindo) await licao.abrindo;
      const atual = sessoes.atual();
      if (atual) await espera_parada(atual);
    },
  };
}
