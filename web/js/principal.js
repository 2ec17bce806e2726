// The page: one console that behaves like the terminal program, a script
// mode for prepared lessons, and the drawing of the tree beside them.  Every
// session runs the real engine (motor.js); this file only decides what it
// reads and where its output goes.

import { abre_sessao } from './motor.js';
import { cria_console } from './console.js';
import { verifica_limite } from './limite.js';
import { cria_desenho } from './desenho.js';
import { cria_nomes, nomeia, quadros_do_comando } from './modelo.js';
import { cria_reprodutor, pausas_ms } from './passos.js';

const prompt = '[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ';
const vazio = new Uint8Array(0);
const codifica = new TextEncoder();
const decodifica = new TextDecoder();

// How long the engine may run between two chances for the browser to take a
// click, and the pause it then gives.
const fatia_ms = 40;

const el = (id) => document.getElementById(id);
const principal = el('principal');
const entrada = el('entrada');
const aviso = el('aviso');
const aviso_corte = el('aviso-corte');
const roteiro = el('roteiro');
const botao_executar = el('executar');
const botao_proximo = el('proximo');
const botao_anterior = el('anterior');
const arquivo_aberto = el('arquivo-aberto');

const tela = cria_console(el('console'), {
  ao_cortar: () => {
    aviso_corte.hidden = false;
    aviso_corte.textContent =
      'O console guarda só os últimos 16 MiB de saída; o trecho mais antigo foi descartado.';
  },
});

const desenho = cria_desenho(el('desenho'));
const reprodutor = cria_reprodutor({ desenho, tela, ao_mudar: () => atualiza_passo() });
const botao_passo = el('passo');
const chave_passo = el('passo-a-passo');

let limite_nodos = 0;     // the cap checked against this browser
let sessao = null;        // the session on screen
let bytes_arquivo = null; // a lesson opened from disk, as its raw bytes
const historico = [];
let pos_historico = 0;

const respira = () => new Promise((pronto) => setTimeout(pronto, 0));

const muda_estado = (estado) => {
  principal.dataset.estado = estado;
};

// Counts the prompts in the output, also when one is split between writes.
function conta_prompts() {
  let cauda = '';
  let total = 0;
  return {
    passa(texto) {
      const junto = cauda + texto;
      let i = junto.indexOf(prompt);
      while (i >= 0) {
        total++;
        i = junto.indexOf(prompt, i + prompt.length);
      }
      cauda = junto.slice(-(prompt.length - 1));
      if (junto.endsWith(prompt)) cauda = '';
    },
    get total() {
      return total;
    },
  };
}

// Starts a session whose input comes from `fonte`.  The previous session is
// abandoned: its next read finds the end of the input, and whatever it still
// writes is dropped.
let pedidos = 0;

async function nova_sessao({ fonte, modo, ouvir = true, silencioso = false, t0 }) {
  if (sessao) sessao.abandonada = true;
  const pedido = ++pedidos;
  if (sondagem) await sondagem;
  // Another session was asked for meanwhile: this one never starts.
  if (pedido !== pedidos) return { abandonada: true, fim: Promise.resolve() };
  const atual = {
    modo,
    abandonada: false,
    encerrada: false,
    prompts: conta_prompts(),
    prompts_no_passo: 0,
    prompts_no_lote: 0,
    ouvir,
    silencioso,
    t0,
    nomes: cria_nomes(),
    arvore: null,
  };
  sessao = atual;
  reprodutor.salta({ arvore: null, destaque: null, fb: new Map(), final: true });
  tela.limpa();
  tela.define_intervalo(ouvir ? 0 : 500);
  aviso_corte.hidden = true;
  aviso.textContent = '';
  const motor = await abre_sessao({
    ouvir,
    limite: limite_nodos,
    fonte: async (tamanho) => {
      if (atual.abandonada) return vazio;
      if (atual.ouvir && atual.prompts.total > atual.prompts_no_lote) fecha_lote(atual);
      return fonte(tamanho, atual);
    },
    // While the drawing listens, commands are told apart by their prompts;
    // a lesson run at full speed only hands its bytes on.
    saida: ouvir
      ? (bytes) => {
        if (atual.abandonada) return;
        const texto = decodifica.decode(bytes);
        atual.prompts.passa(texto);
        tela.escreve(texto);
      }
      : (bytes) => {
        if (!atual.abandonada) tela.escreve_bytes(bytes);
      },
  });
  atual.motor = motor;
  if (limite_nodos === 0) {
    // The first session tells the engine's own cap.
    limite_nodos = motor.limite_padrao();
    principal.dataset.limiteNodos = String(limite_nodos);
  }
  if (atual.abandonada) return atual;
  atual.fim = motor.executa().then(
    () => encerra(atual),
    (erro) => falha(atual, erro),
  );
  return atual;
}

// A command has ended (a new prompt is out, or the session is over): its
// reports and the walk of the tree go to the drawing.  Nodes are named in the
// order the engine reported them, so that names follow reused storage.
function fecha_lote(atual) {
  atual.prompts_no_lote = atual.prompts.total;
  const relatos = atual.motor.tira_relatos();
  for (const r of relatos) {
    if (r.tipo === 'criado') r.id = atual.nomes.criado(r.no);
    else if (r.tipo === 'limpeza') atual.nomes.limpeza();
    else if (r.no !== 0) r.id = atual.nomes.nome(r.no);
    if (r.tipo === 'removido') atual.nomes.removido(r.no);
  }
  const depois = nomeia(atual.motor.le_arvore(), atual.nomes);
  if (!atual.silencioso) {
    // How much of the output each frame stands for: up to its report's
    // message, and for the last, up to the prompt that ended the command.
    const escritos = tela.escritos();
    const quadros = quadros_do_comando(atual.arvore, relatos, depois);
    for (const q of quadros) q.ate = q.relato ? q.relato.posicao : escritos;
    reprodutor.recebe(quadros);
  }
  atual.arvore = depois;
}

// Shows the tree as it stands, at once.
function mostra_arvore_agora(atual) {
  if (!atual.ouvir) atual.arvore = nomeia(atual.motor.le_arvore(), atual.nomes);
  reprodutor.salta({ arvore: atual.arvore, destaque: null, fb: new Map(), final: true });
}

function encerra(atual) {
  atual.encerrada = true;
  if (atual.abandonada) return;
  // Figures for the benchmark: the engine's time, then the time until its
  // output is on screen.
  if (atual.t0 !== undefined) {
    principal.dataset.msMotor = (performance.now() - atual.t0).toFixed(1);
    // A task posted from the frame callback runs once that frame is painted.
    requestAnimationFrame(() => {
      const canal = new MessageChannel();
      canal.port1.onmessage = () => {
        principal.dataset.msTela = (performance.now() - atual.t0).toFixed(1);
      };
      canal.port2.postMessage(null);
    });
  }
  tela.atualiza();
  if (atual.ouvir) {
    fecha_lote(atual);
  } else {
    // The console first: the final tree is drawn once the output is on
    // screen.
    desenho.ocupado(true);
    requestAnimationFrame(() => setTimeout(() => {
      if (!atual.abandonada) mostra_arvore_agora(atual);
    }, 0));
  }
  entrada.disabled = true;
  muda_estado('encerrada');
  aviso.textContent = atual.modo === 'interativo'
    ? 'Sessão encerrada. Pressione Reiniciar para começar uma nova.'
    : 'Fim do roteiro: a sessão foi encerrada. Pressione Reiniciar para voltar ao console, ou Executar para rodar o roteiro de novo.';
  atualiza_botoes();
}

function falha(atual, erro) {
  atual.encerrada = true;
  if (atual.abandonada) return;
  tela.atualiza();
  entrada.disabled = true;
  muda_estado('encerrada');
  aviso.textContent = 'O motor parou de forma inesperada. Pressione Reiniciar para começar de novo.';
  console.error(erro);
}

// --- interactive use --------------------------------------------------------

let linhas = [];        // bytes typed and not yet read
let ao_digitar = null;  // the read waiting for a line

// The typed lines go to the engine a byte at a time, as a terminal's line
// would be consumed, so that each command ends at a read of its own and the
// drawing gets each command's steps apart.
function fonte_interativa() {
  const serve = () => {
    const bytes = linhas[0];
    if (bytes.length <= 1) linhas.shift();
    else linhas[0] = bytes.subarray(1);
    return bytes.subarray(0, 1);
  };
  if (linhas.length > 0) return serve();
  muda_estado('aguardando');
  tela.atualiza();
  if (principal.dataset.msInicio === undefined)
    principal.dataset.msInicio = performance.now().toFixed(1);
  return new Promise((pronto) => {
    ao_digitar = () => {
      ao_digitar = null;
      muda_estado('executando');
      pronto(serve());
    };
  });
}

async function inicia_interativo() {
  linhas = [];
  ao_digitar = null;
  fecha_roteiro();
  entrada.disabled = false;
  muda_estado('executando');
  await nova_sessao({ modo: 'interativo', fonte: fonte_interativa });
}

el('form-entrada').addEventListener('submit', (evento) => {
  evento.preventDefault();
  if (entrada.disabled || !sessao || sessao.modo !== 'interativo' || sessao.encerrada) return;
  const linha = entrada.value;
  entrada.value = '';
  if (linha !== '' && historico[historico.length - 1] !== linha) historico.push(linha);
  pos_historico = historico.length;
  tela.escreve(linha + '\n', true);
  linhas.push(codifica.encode(linha + '\n'));
  if (ao_digitar) ao_digitar();
});

entrada.addEventListener('keydown', (evento) => {
  if (evento.key !== 'ArrowUp' && evento.key !== 'ArrowDown') return;
  if (historico.length === 0) return;
  evento.preventDefault();
  pos_historico += evento.key === 'ArrowUp' ? -1 : 1;
  pos_historico = Math.max(0, Math.min(historico.length, pos_historico));
  entrada.value = historico[pos_historico] ?? '';
  entrada.setSelectionRange(entrada.value.length, entrada.value.length);
});

// --- lessons ----------------------------------------------------------------

// The lesson as the engine gets it: a file's raw bytes, or the text area's
// text in UTF-8.
function le_roteiro() {
  return bytes_arquivo ?? codifica.encode(roteiro.value);
}

let licao = null; // { bytes, passo, paradas: [] } while a lesson is open

function fecha_roteiro() {
  licao = null;
  atualiza_botoes();
}

function atualiza_botoes() {
  const passos = !!licao && !!sessao && sessao.modo === 'passos';
  botao_anterior.disabled = !passos || licao.passo <= 1;
  botao_proximo.disabled = passos && licao.acabou;
}

// Hands out the lesson at full speed, in pieces that shrink when the work per
// byte is heavy, and lets the browser breathe every `fatia_ms`.
function fonte_corrida(bytes, ate = bytes.length, maior_pedaco = 1 << 16) {
  let pos = 0;
  let pedaco = maior_pedaco;
  let ultima = performance.now();
  let respiro = ultima;
  return async (tamanho, atual) => {
    let agora = performance.now();
    if (agora - ultima > fatia_ms / 4) pedaco = Math.max(1, pedaco >> 2);
    else if (agora - ultima < 1) pedaco = Math.min(maior_pedaco, pedaco << 1);
    if (agora - respiro > fatia_ms) {
      await respira();
      agora = performance.now();
      respiro = agora;
      if (atual.abandonada) return vazio;
    }
    let n = Math.min(tamanho, pedaco, ate - pos);
    ultima = performance.now();
    if (n <= 0) return vazio;
    // A view is the one command whose work its own bytes do not bound (a
    // deep chain shown sideways prints megabytes): a piece ends after the
    // first view letter, so that the engine comes back to read, and the page
    // can breathe, after each view.
    const vista = bytes.subarray(pos, pos + n).findIndex((b) => b === 0x6d || b === 0x4d);
    if (vista >= 0) n = vista + 1;
    pos += n;
    return bytes.subarray(pos - n, pos);
  };
}

async function executa_roteiro() {
  const bytes = le_roteiro();
  licao = { bytes, passo: 0, paradas: [], acabou: false };
  entrada.disabled = true;
  muda_estado('executando');
  const t0 = performance.now();
  delete principal.dataset.msMotor;
  delete principal.dataset.msTela;
  // At full speed only the final tree is drawn; with "Passo a passo" every
  // command's steps are queued for the drawing.
  const com_passos = chave_passo.getAttribute('aria-checked') === 'true';
  const atual = await nova_sessao({
    modo: 'roteiro',
    fonte: fonte_corrida(bytes, bytes.length, com_passos ? 1 : 1 << 16),
    ouvir: com_passos,
    t0,
  });
  await atual.fim;
  if (!atual.abandonada) {
    licao.acabou = true;
    atualiza_botoes();
  }
}

// Steps: the engine gets the lesson a byte at a time and is held at the
// first read after each new prompt.  `paradas[k]` is how much of the lesson
// had been read when step k + 1 ended, so that a fresh session can be
// brought back to any step by handing it just that much at full speed.
function fonte_passos(bytes, inicio = 0) {
  let pos = inicio;
  return async (tamanho, atual) => {
    if (atual.prompts.total > atual.prompts_no_passo) {
      licao.paradas[licao.passo - 1] = pos;
      atual.prompts_no_passo = atual.prompts.total;
      if (atual.silencioso) {
        // Brought back to this step: show the tree as it was.
        atual.silencioso = false;
        mostra_arvore_agora(atual);
      }
      muda_estado('pausa');
      tela.atualiza();
      atualiza_botoes();
      await new Promise((segue) => (atual.segue = segue));
      if (atual.abandonada) return vazio;
      muda_estado('executando');
    }
    if (pos >= bytes.length) return vazio;
    return bytes.subarray(pos, ++pos);
  };
}

async function proximo() {
  if (!licao || !sessao || sessao.modo !== 'passos') {
    const bytes = le_roteiro();
    licao = { bytes, passo: 1, paradas: [], acabou: false };
    entrada.disabled = true;
    muda_estado('executando');
    const atual = await nova_sessao({ modo: 'passos', fonte: fonte_passos(bytes) });
    acompanha_fim(atual);
    return;
  }
  const atual = sessao;
  if (licao.acabou || !atual.segue) return; // ended, or still on the step before
  licao.passo++;
  const segue = atual.segue;
  atual.segue = null;
  segue();
}

function acompanha_fim(atual) {
  atual.fim?.then(() => {
    if (atual.abandonada || licao === null) return;
    licao.paradas[licao.passo - 1] = licao.bytes.length;
    licao.acabou = true;
    atualiza_botoes();
  });
}

async function anterior() {
  if (!licao || licao.passo <= 1) return;
  const alvo = licao.passo - 1;
  const ate = licao.paradas[alvo - 1];
  const bytes = licao.bytes;
  licao.passo = alvo;
  licao.acabou = false;
  const corrida = fonte_corrida(bytes, ate);
  const passos = fonte_passos(bytes, ate);
  muda_estado('executando');
  // Up to the step before at full speed, then held as if stepped there.
  const atual = await nova_sessao({
    modo: 'passos',
    silencioso: true,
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
  acompanha_fim(atual);
}

botao_executar.addEventListener('click', executa_roteiro);
botao_proximo.addEventListener('click', proximo);
botao_anterior.addEventListener('click', anterior);
el('reiniciar').addEventListener('click', inicia_interativo);

roteiro.addEventListener('input', () => {
  bytes_arquivo = null;
  arquivo_aberto.textContent = '';
});

el('abrir-roteiro').addEventListener('change', async (evento) => {
  const arquivo = evento.target.files[0];
  if (!arquivo) return;
  bytes_arquivo = new Uint8Array(await arquivo.arrayBuffer());
  arquivo_aberto.textContent =
    `Aberto: ${arquivo.name} (${bytes_arquivo.length} bytes). Executar e Próximo usam o arquivo como está, byte a byte.`;
});

// --- the drawing's controls -------------------------------------------------

function atualiza_passo() {
  botao_passo.disabled = !reprodutor.esperando();
}

chave_passo.addEventListener('click', () => {
  const ligado = chave_passo.getAttribute('aria-checked') !== 'true';
  chave_passo.setAttribute('aria-checked', String(ligado));
  reprodutor.define_passo_a_passo(ligado);
  atualiza_passo();
});

botao_passo.addEventListener('click', () => reprodutor.passo());

// Alt+P steps from anywhere, Entrada included, where Enter sends a line.
document.addEventListener('keydown', (evento) => {
  if (evento.altKey && !evento.ctrlKey && !evento.metaKey && evento.code === 'KeyP') {
    evento.preventDefault();
    reprodutor.passo();
  }
});

const velocidade = el('velocidade');
const nomes_velocidade = ['muito lenta', 'lenta', 'média', 'rápida', 'sem pausa'];
velocidade.addEventListener('input', () => {
  const i = Number(velocidade.value);
  velocidade.setAttribute('aria-valuetext', nomes_velocidade[i]);
  reprodutor.define_pausa(pausas_ms[i]);
});

el('aproximar').addEventListener('click', () => desenho.amplia(1.25));
el('afastar').addEventListener('click', () => desenho.amplia(0.8));
el('centralizar').addEventListener('click', () => desenho.enquadra());

// --- start ------------------------------------------------------------------

// The first prompt comes at once, under the engine's own cap; meanwhile the
// cap is checked against this browser, and lowered, in the session already
// open too, if need be.  Every later session waits for the check.
let sondagem = null;

async function inicia() {
  await inicia_interativo();
  sondagem = verifica_limite(limite_nodos).then((limite) => {
    limite_nodos = limite;
    principal.dataset.limiteNodos = String(limite);
    if (sessao?.motor) sessao.motor.define_limite(limite);
    principal.dataset.limiteVerificado = '';
  });
}

inicia();
