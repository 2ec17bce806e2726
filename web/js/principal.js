// The page: one console that behaves like the terminal program, lessons
// stepped a command at a time, and the drawing of the tree beside them.
// Every session runs the real engine (sessoes.js); each mode lives in a
// module of its own, and this file only wires them to the page.  The
// page's state is one value (estado/estado.js) held by one store
// (estado/loja.js): the modes dispatch what happened, and the views are
// drawn from what the store holds.

import { abre_modulo } from './motor/motor.js';
import { cria_console } from './vistas/console/console.js';
import { cria_desenho } from './vistas/desenho/desenho.js';
import { cria_salto } from './vistas/desenho/passos.js';
import { cria_cursor } from './vistas/desenho/cursor.js';
import { cria_algoritmo } from './vistas/desenho/algoritmo.js';
import { cria_sessoes } from './motor/sessoes.js';
import { cria_interativo } from './modos/interativo.js';
import { cria_licoes } from './modos/aulas/licoes.js';
import { acha_licao, cria_biblioteca } from './modos/aulas/biblioteca.js';
import { cria_retomada } from './modos/aulas/retomada.js';
import { cria_gerar } from './modos/aulas/gerar.js';
import { cria_praticar, e_da_pratica } from './modos/praticar/praticar.js';
import { cria_imagens } from './vistas/desenho/imagens.js';
import { cria_apostila } from './modos/aulas/apostila.js';
import { cria_apresentar } from './modos/apresentar/apresentar.js';
import { ajusta_legenda_ao_espaco } from './vistas/desenho/legenda_cabe.js';
import { cria_roteiro } from './modos/aulas/roteiro.js';
import { cria_loja } from './estado/loja.js';
import { transita_pratica } from './modos/praticar/estado.js';
import { em_passos, estado_da_pagina, licao_na_tela } from './estado/estado.js';

// The engine is compiled while the page is wired.
abre_modulo();

const el = (id) => document.getElementById(id);
const principal = el('principal');
const entrada = el('entrada');
const aviso = el('aviso');
const aviso_corte = el('aviso-corte');
const chave_passo = el('passo-a-passo');

const tela = cria_console(el('console'), {
  ao_cortar: () => {
    aviso_corte.hidden = false;
    aviso_corte.textContent =
      'O console guarda só os últimos 16 MiB de saída; o trecho mais antigo foi descartado.';
  },
});

const desenho = cria_desenho(el('desenho'));
const ajusta_legenda = ajusta_legenda_ao_espaco(el('legenda-aula'));
// A frame shown at once, outside any trace.
const reprodutor = cria_salto({ desenho, tela, linha: el('passo-atual') });

const loja = cria_loja({ fatias: { pratica: transita_pratica } });

// --- the drawing's controls, drawn from the state -------------------------------

const velocidade = el('velocidade');
const nomes_velocidade = ['muito lenta', 'lenta', 'média', 'rápida', 'sem pausa'];
function desenha_ajustes({ ajustes }, anterior) {
  const { passo_a_passo, velocidade: v } = ajustes;
  if (anterior && anterior.ajustes.velocidade !== v) {
    velocidade.value = String(v);
    velocidade.setAttribute('aria-valuetext', nomes_velocidade[v]);
  }
  if (anterior && anterior.ajustes.passo_a_passo !== passo_a_passo) {
    chave_passo.setAttribute('aria-checked', String(passo_a_passo));
    if (passo_a_passo) principal.dataset.passoAPasso = '';
    else delete principal.dataset.passoAPasso;
  }
}
loja.assina((estado, anterior) => {
  if (estado.ajustes !== anterior.ajustes) desenha_ajustes(estado, anterior);
});

// What the page is doing and where the cursor stands, for whoever watches
// the page (its tests among them): written here alone, from the state.  A
// state at rest is set once the console shows what it stands for.
loja.assina((estado) => {
  const pagina = estado_da_pagina(estado);
  if (pagina !== 'executando') tela.atualiza();
  if (principal.dataset.estado !== pagina) principal.dataset.estado = pagina;
  const { k, j } = estado.cursor;
  const posicao = `${k}.${j}`;
  if (estado.cursor.traco !== null && principal.dataset.cursor !== posicao) principal.dataset.cursor = posicao;
});

// The algorithm beside the drawing, the line of the step on screen lit;
// shown or hidden as the state has it.
const painel_algoritmo = el('algoritmo');
const algoritmo = cria_algoritmo(painel_algoritmo);
const chave_algoritmo = el('mostra-algoritmo');
const acende_linha = ({ traco, k, j }) => algoritmo.mostra(traco?.quadros(k) ?? null, j);
function desenha_algoritmo({ ajustes, cursor: c }) {
  const visivel = ajustes.algoritmo;
  chave_algoritmo.setAttribute('aria-checked', String(visivel));
  painel_algoritmo.hidden = !visivel;
  if (visivel) principal.dataset.algoritmo = '';
  else delete principal.dataset.algoritmo;
  acende_linha(c);
}
loja.assina((estado, anterior) => {
  if (estado.ajustes.algoritmo !== anterior.ajustes.algoritmo) desenha_algoritmo(estado);
  else if (estado.cursor !== anterior.cursor) acende_linha(estado.cursor);
});

// The one position on screen: every view follows it.
const cursor = cria_cursor({ tela, desenho, linha: el('passo-atual'), loja });

const sessoes = cria_sessoes({ principal, tela, reprodutor, cursor, aviso, aviso_corte, loja });

const interativo = cria_interativo({
  sessoes,
  cursor,
  loja,
  formulario: el('form-entrada'),
  entrada,
  aviso,
  ao_desviar: (linha) => licoes.desvia(linha),
});

let retomada = null;
const licoes = cria_licoes({
  sessoes,
  cursor,
  interativo,
  principal,
  ajusta_legenda,
  loja,
  ao_mudar: () => retomada?.guarda(),
  elementos: {
    roteiro: el('roteiro'),
    executar: el('executar'),
    proximo: el('proximo'),
    anterior: el('anterior'),
    arquivo: el('abrir-roteiro'),
    arquivo_aberto: el('arquivo-aberto'),
    inicio_colado: el('inicio-colado'),
    progresso: el('progresso-aula'),
    fim_aula: el('fim-aula'),
    vista: el('linhas-aula'),
    entrada,
    aviso,
    legenda: el('legenda-aula'),
    voltar: el('voltar-aula'),
  },
});

const biblioteca = cria_biblioteca({
  lista: el('licoes'),
  abre: (bytes, titulo) => licoes.carrega(bytes, { descricao: titulo }),
});

cria_gerar({
  formulario: el('form-gerar'),
  tipo: el('gerar-tipo'),
  n: el('gerar-n'),
  semente: el('gerar-semente'),
  lista: el('gerar-lista'),
  aviso: el('aviso-gerar'),
  abre: (bytes) => {
    biblioteca.mostra(-1);
    licoes.carrega(bytes, { descricao: 'Aula gerada' });
  },
});

const roteiro = cria_roteiro({
  roteiro: el('roteiro'),
  le_roteiro: () => licoes.le_roteiro(),
  botao_salvar: el('salvar-roteiro'),
  botao_salvar_entrada: el('salvar-entrada'),
  botao_oferta: el('oferta-salvar'),
  aviso: el('aviso-roteiro'),
});

retomada = cria_retomada({
  sessoes,
  licoes,
  interativo,
  biblioteca,
  acha_licao,
  principal,
  botao_copiar: el('copiar-link'),
  aviso_link: el('aviso-link'),
  aviso,
  alheia: e_da_pratica,
  ao_recusar: (bytes) => roteiro.oferece(bytes),
  cursor,
  loja,
});

// --- Praticar ---------------------------------------------------------------

const praticar = cria_praticar({
  sessoes,
  cursor,
  desenho,
  principal,
  entrada,
  pagina: loja,
  elementos: {
    botao_modo: el('modo-praticar'),
    secao: el('praticar'),
    detalhes: el('praticar-detalhes'),
    tipo: el('tipo-exercicio'),
    novo: el('novo-exercicio'),
    enunciado: el('enunciado-exercicio'),
    grupo: el('pergunta'),
    texto_pergunta: el('texto-pergunta'),
    opcoes: el('opcoes-pergunta'),
    retorno: el('retorno'),
    placar: el('placar-exercicio'),
    roteiro: el('roteiro-exercicio'),
    abrir_aula: el('abrir-exercicio-como-aula'),
    tabela_progresso: el('tabela-progresso'),
    resumo_progresso: el('resumo-progresso'),
    zerar: el('zerar-progresso'),
    sem_dica: el('sem-dica'),
    lista_equivocos: el('lista-equivocos'),
    area_desenho: el('desenho'),
    botao_copiar: el('copiar-link'),
    aviso_link: el('aviso-link'),
    botao_reiniciar: el('reiniciar'),
  },
  // The practice steps its own frames: step mode is turned off, and the
  // lesson or session on screen is given up.
  ao_entrar: () => {
    loja.despacha({ tipo: 'passo_a_passo_definido', ligado: false });
    licoes.fecha();
    retomada.esquece();
    biblioteca.mostra(-1);
  },
  ao_sair: () => interativo.inicia(),
  abre_aula: (bytes, titulo) => {
    praticar.sai(false);
    biblioteca.mostra(-1);
    licoes.carrega(bytes, { descricao: titulo });
  },
});

// A lesson of one's own is no longer the library's.
el('roteiro').addEventListener('input', () => biblioteca.mostra(-1));
el('abrir-roteiro').addEventListener('change', () => biblioteca.mostra(-1));

el('reiniciar').addEventListener('click', () => {
  licoes.fecha();
  retomada.esquece();
  biblioteca.mostra(-1);
  interativo.inicia();
});

// --- pictures and the handout ------------------------------------------------

cria_imagens({
  recipiente: el('desenho'),
  legenda: document.querySelector('.painel-arvore .legenda'),
  botao_svg: el('baixar-svg'),
  botao_png: el('baixar-png'),
  aviso: el('aviso-imagens'),
});

// The lesson on screen, or else the one in Roteiro, titled as the library
// names it; with neither, the typed session on screen.
const codifica_roteiro = new TextEncoder();
cria_apostila({
  botao: el('imprimir-aula'),
  recipiente: el('apostila'),
  aviso: el('aviso-apostila'),
  le_licao: () => {
    const bytes = licao_na_tela(loja.estado()) ?? licoes.le_roteiro();
    const digitadas = retomada.linhas_digitadas();
    if (bytes.every((b) => b <= 0x20) && digitadas?.length > 0) {
      return { bytes: codifica_roteiro.encode(digitadas.map((l) => `${l}\n`).join('')), titulo: 'Sessão digitada' };
    }
    const lista = el('licoes');
    const titulo = lista.value !== '' ? lista.selectedOptions[0].textContent : 'Roteiro de aula';
    return { bytes, titulo };
  },
});

// --- the drawing's controls -------------------------------------------------

chave_passo.addEventListener('click', () => {
  loja.despacha({ tipo: 'passo_a_passo_definido', ligado: !loja.estado().ajustes.passo_a_passo });
});

chave_algoritmo.addEventListener('click', () => {
  loja.despacha({ tipo: 'algoritmo_definido', visivel: !loja.estado().ajustes.algoritmo });
});

// Keys step the lesson (or a typed session held in step mode) from anywhere
// but a text field, so that a presenter's clicker (PageDown, PageUp) drives
// a class.  Alt+P steps from Entrada as well.  A list keeps the keys that
// choose in it (↑, ↓, Home, End, Space), and gives up the clicker's and the
// sideways arrows: a lesson just chosen in Lições steps at the next
// PageDown, where the list would have moved to another lesson.
const campo_de_texto = (alvo) => alvo instanceof HTMLElement &&
  (alvo.isContentEditable || alvo.closest('input, textarea') !== null);
const teclas_da_lista = new Set(['Home', 'End', ' ']);
const teclas = {
  ArrowRight: () => licoes.passo_seguinte(),
  PageDown: () => licoes.passo_seguinte(),
  ' ': () => licoes.passo_seguinte(),
  ArrowLeft: () => licoes.passo_anterior(),
  PageUp: () => licoes.passo_anterior(),
  Home: () => cursor.inicio(),
  End: () => cursor.fim(),
};
document.addEventListener('keydown', (evento) => {
  if (evento.ctrlKey || evento.metaKey) return;
  if (evento.altKey) {
    if (evento.code === 'KeyP') {
      evento.preventDefault();
      licoes.passo_seguinte();
    }
    return;
  }
  const acao = teclas[evento.key];
  if (!acao || evento.defaultPrevented || campo_de_texto(evento.target)) return;
  // A button takes its own Space; the drawing takes its own arrows and Home
  // (it says so by taking the event), and a node clicked keeps the rest.
  if (evento.key === ' ' && evento.target.closest?.('button, a, summary')) return;
  if (teclas_da_lista.has(evento.key) && evento.target.closest?.('select')) return;
  if (cursor.traco() === null || cursor.posicao().conduzido) return;
  evento.preventDefault();
  acao();
});

velocidade.addEventListener('input', () => {
  loja.despacha({ tipo: 'velocidade_definida', velocidade: Number(velocidade.value) });
});

el('aproximar').addEventListener('click', () => desenho.amplia(1.25));
el('afastar').addEventListener('click', () => desenho.amplia(0.8));
el('centralizar').addEventListener('click', () => desenho.enquadra());

// --- the presentation mode ---------------------------------------------------

// Entering the mode hands the focus to the lesson's Próximo, so that Space
// steps on (on the Apresentar button it would leave the mode at once).
cria_apresentar({
  botao: el('apresentar'),
  principal,
  desenho,
  entrada,
  loja,
  ao_entrar: () => {
    if (em_passos(loja.estado())) el('proximo').focus();
  },
  // Closing the small Entrada hands the focus to Próximo, which steps the
  // detour or the lesson.
  ao_fechar_entrada: () => el(el('proximo').disabled ? 'apresentar' : 'proximo').focus(),
});

// --- start ------------------------------------------------------------------

async function inicia() {
  await interativo.inicia();
  entrada.focus();
  roteiro.restaura();
  // A link, or the session kept in this tab, takes the place of the fresh
  // one.  A lesson opened so is stepped from Próximo: in Entrada, the
  // clicker's keys would do nothing and Space would type a space.
  await retomada.restaura();
  if (em_passos(loja.estado()) && document.activeElement === entrada) el('proximo').focus();
  await praticar.restaura();
}

inicia();
