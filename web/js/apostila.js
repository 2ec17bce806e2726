// The handout of a lesson ("Imprimir aula"): each command of the lesson, up
// to `maximo_comandos`, with the tree after it and what the program printed
// for it.  A session's state is its input, so the handout is made by
// replaying the lesson in a session of its own, unseen, that stops at each
// prompt to read the tree; the session on screen is left as it is.  The
// print stylesheet shows only the handout while it is being printed.

import { abre_sessao } from './motor.js';
import { conta_prompts, cria_respiro, prompt, vazio } from './sessoes.js';
import { legenda_em, separa_legendas } from './legendas.js';
import { svg_da_arvore } from './imagens.js';

export const maximo_comandos = 50;

const prompts_valor = ['Valor: ', 'Digite o valor a ser deletado: '];
const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// The lesson's commands, replayed: [{ comando, saida, arvore, legenda }],
// where `comando` is what the engine read for it (its words joined by one
// space), `saida` what it printed, past the value prompt and up to the next
// prompt, and `legenda` the caption that stepping shows before it, when it
// is a new one.  Also says whether the lesson goes on past the last one.
export async function repete_licao(original, { limite = 0, maximo = maximo_comandos } = {}) {
  const { limpos: bytes, legendas } = separa_legendas(original);
  const decodifica = new TextDecoder();
  const prompts = conta_prompts();
  const respiro = cria_respiro();
  let saida = '';
  let pos = 0;
  let vistos = 0;
  // Where each step ended: in the input, in the output, and the tree then.
  const paradas = [];
  let sessao = null;
  const fonte = async () => {
    await respiro();
    if (prompts.total > vistos) {
      vistos = prompts.total;
      paradas.push({ pos, fim: saida.length, arvore: sessao.le_arvore() });
      if (paradas.length > maximo) return vazio;
    }
    if (pos >= bytes.length) return vazio;
    return bytes.subarray(pos, ++pos);
  };
  sessao = await abre_sessao({
    limite,
    fonte,
    saida: (b) => {
      const texto = decodifica.decode(b, { stream: true });
      saida += texto;
      prompts.passa(texto);
    },
  });
  await sessao.executa();
  saida += decodifica.decode();

  // The input read after the last prompt (an `f`, or a command cut short
  // by the end of the lesson) is a command too, unless it is only blanks.
  const ultima = paradas[paradas.length - 1];
  if (ultima && paradas.length <= maximo) {
    let k = ultima.pos;
    while (k < pos && eh_espaco(bytes[k])) k++;
    if (k < pos) paradas.push({ pos, fim: saida.length, arvore: sessao.le_arvore() });
  }

  const comandos = [];
  let legenda_antes = null;
  for (let i = 1; i < paradas.length; i++) {
    const de = paradas[i - 1];
    const ate = paradas[i];
    const comando = decodifica.decode(bytes.subarray(de.pos, ate.pos)).trim().split(/\s+/).join(' ');
    let texto = saida.slice(de.fim, ate.fim);
    if (texto.endsWith(prompt)) texto = texto.slice(0, -prompt.length);
    for (const p of prompts_valor) if (texto.startsWith(p)) texto = texto.slice(p.length);
    let inicio = de.pos;
    while (inicio < bytes.length && eh_espaco(bytes[inicio])) inicio++;
    const achada = legenda_em(legendas, inicio);
    const legenda = achada && achada !== legenda_antes ? achada.texto : null;
    legenda_antes = achada;
    comandos.push({ comando, saida: texto, arvore: ate.arvore, legenda });
  }
  let resto = paradas.length > 0 ? paradas[paradas.length - 1].pos : 0;
  while (resto < bytes.length && eh_espaco(bytes[resto])) resto++;
  return { comandos, mais: paradas.length > maximo && resto < bytes.length };
}

const elemento = (nome, classe, texto) => {
  const e = document.createElement(nome);
  if (classe) e.className = classe;
  if (texto !== undefined) e.textContent = texto;
  return e;
};

// Fills `recipiente` with the handout of `repetida` (repete_licao's result).
export function monta_apostila(recipiente, titulo, { comandos, mais }) {
  const cabecalho = elemento('h1', null, `Árvore AVL — ${titulo}`);
  cabecalho.id = 'titulo-apostila';
  const resumo = elemento('p', 'dica',
    `${comandos.length} ${comandos.length === 1 ? 'comando' : 'comandos'}, cada um com a árvore depois dele ` +
    'e o que o programa escreveu. Ao lado de cada nó, o seu fator de balanceamento; um nó marcado com ! ' +
    'guarda um fator diferente do real (a altura da direita menos a da esquerda), que vem depois do ≠.');
  const lista = elemento('ol', 'comandos-apostila');
  for (const [k, c] of comandos.entries()) {
    const item = elemento('li', 'comando-apostila');
    if (c.legenda) item.append(elemento('p', 'legenda-apostila', c.legenda));
    const titulo_comando = elemento('h2', null, `${k + 1}. `);
    titulo_comando.append(elemento('code', null, c.comando));
    const figura = elemento('figure', 'arvore-apostila');
    if (c.arvore) {
      const svg = svg_da_arvore(c.arvore, { titulo: `Árvore depois de ${c.comando}` });
      const imagem = document.createElement('img');
      imagem.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg.texto)}`;
      imagem.width = svg.largura;
      imagem.height = svg.altura;
      imagem.alt = svg.descricao;
      figura.append(imagem);
    } else {
      figura.append(elemento('p', 'dica', 'A árvore está vazia.'));
    }
    item.append(titulo_comando, figura);
    if (c.saida.trim() !== '') item.append(elemento('pre', 'saida-apostila', c.saida.replace(/^\n+|\n$/g, '')));
    lista.append(item);
  }
  const partes = [cabecalho, resumo, lista];
  if (mais) {
    partes.push(elemento('p', 'dica',
      `A aula continua: a apostila mostra só os ${maximo_comandos} primeiros comandos.`));
  }
  recipiente.replaceChildren(...partes);
}

// The button.  `le_licao()` gives the lesson on screen ({ bytes, titulo }) or
// null; `limite()` the page's cap on nodes.
export function cria_apostila({ botao, recipiente, aviso, le_licao, limite }) {
  let ocupada = false;
  const termina_impressao = () => delete document.body.dataset.apostila;
  window.addEventListener('afterprint', termina_impressao);

  botao.addEventListener('click', async () => {
    if (ocupada) return;
    const licao = le_licao();
    if (!licao || licao.bytes.every(eh_espaco)) {
      aviso.textContent = 'Não há aula para imprimir: escolha uma lição, gere uma ou escreva um roteiro.';
      return;
    }
    ocupada = true;
    botao.setAttribute('aria-busy', 'true');
    aviso.textContent = 'Preparando a apostila…';
    try {
      const repetida = await repete_licao(licao.bytes, { limite: await limite() });
      if (repetida.comandos.length === 0) {
        aviso.textContent = 'A aula não tem comandos para imprimir, só legendas ou linhas em branco.';
        return;
      }
      monta_apostila(recipiente, licao.titulo, repetida);
      // The pictures are data, but each is decoded apart: all of them are
      // ready before the print dialog takes the page as it is.
      await Promise.all([...recipiente.querySelectorAll('img')].map((i) => i.decode().catch(() => {})));
      recipiente.dataset.comandos = String(repetida.comandos.length);
      aviso.textContent = `Apostila pronta: ${repetida.comandos.length} ` +
        `${repetida.comandos.length === 1 ? 'comando' : 'comandos'}. Na janela de impressão, escolha a impressora ` +
        'ou “Salvar como PDF”.';
      document.body.dataset.apostila = '';
      window.print();
    } catch (erro) {
      aviso.textContent = `Não foi possível montar a apostila: ${erro.message}`;
    } finally {
      ocupada = false;
      botao.removeAttribute('aria-busy');
    }
  });
}
