// The handout of a lesson ("Imprimir aula"): each command of the lesson, up
// to `maximo_comandos`, with the tree after it and what the program printed
// for it.  A session's state is its input, so the handout is made by
// replaying the lesson in a session of its own, unseen, that stops at each
// prompt to read the tree; the session on screen is left as it is.  The
// print stylesheet shows only the handout while it is being printed.

import { abre_sessao, e_fim } from '../../motor/motor.js';
import { cria_respiro } from '../../motor/respiro.js';
import { maximo_desenhado } from '../../vistas/desenho/desenho.js';
import { legenda_em, separa_legendas } from './legendas.js';
import { svg_da_arvore } from '../../vistas/desenho/imagens.js';

export const maximo_comandos = 50;

const eh_espaco = (b) => b === 0x20 || (b >= 0x09 && b <= 0x0d);

// The lesson's commands, replayed: [{ comando, saida, arvore, legenda }],
// where `comando` is what the engine read for it (its words joined by one
// space), `saida` what it printed, past the value prompt and up to the next
// prompt, and `legenda` the caption that stepping shows before it, when it
// is a new one.  Also says whether the lesson goes on past the last one.
export async function repete_licao(original, { maximo = maximo_comandos } = {}) {
  const { limpos: bytes, legendas } = separa_legendas(original);
  const decodifica = new TextDecoder();
  let saida = '';  // the engine writes ASCII alone: a character is a byte
  // Each command as the engine ended it, with the tree after it.
  const registros = [];
  const sessao = await abre_sessao({
    fonte: null,
    saida: (b) => {
      saida += decodifica.decode(b, { stream: true });
    },
    // The opening, the commands the handout takes, and one more, if there
    // is one, to tell that there are more.
    ao_comando: (registro) => {
      if (registros.length > maximo + 1) return;
      registros.push({ ...registro, arvore: sessao.le_arvore(maximo_desenhado) });
    },
  });
  try {
    // In pieces, so that a long lesson stops soon after the last command
    // the handout takes.
    const respiro = cria_respiro();
    const pedaco = 4096;
    sessao.alimenta(new Uint8Array(0));
    for (let pos = 0; pos < bytes.length && registros.length <= maximo + 1 && !sessao.encerrada; pos += pedaco) {
      sessao.alimenta(bytes.subarray(pos, pos + pedaco));
      await respiro();
    }
    if (registros.length <= maximo + 1) sessao.encerra();
  } finally {
    sessao.libera();
  }
  // The end of the input (or an F) is a command too, unless what it read is
  // only blanks.
  const ultimo = registros[registros.length - 1];
  if (ultimo && e_fim(ultimo) && bytes.subarray(ultimo.inicio_entrada, ultimo.fim_entrada).every(eh_espaco)) {
    registros.pop();
  }

  const comandos = [];
  let legenda_antes = null;
  for (const r of registros.slice(1, maximo + 1)) {
    const comando = decodifica.decode(bytes.subarray(r.inicio_entrada, r.fim_entrada)).trim().split(/\s+/).join(' ');
    const texto = saida.slice(r.inicio_resposta, r.fim_resposta);
    let inicio = r.inicio_entrada;
    while (inicio < bytes.length && eh_espaco(bytes[inicio])) inicio++;
    const achada = legenda_em(legendas, inicio);
    const legenda = achada && achada !== legenda_antes ? achada.texto : null;
    legenda_antes = achada;
    comandos.push({ comando, saida: texto, arvore: r.arvore, legenda });
  }
  // Captions after the last command close the lesson: the handout keeps
  // them, after the last command, unless it stops short of the end.
  const mais = registros.length > maximo + 1;
  let fecho = null;
  if (!mais && comandos.length > 0) {
    const ultimo_lido = registros[Math.min(registros.length, maximo + 1) - 1];
    let inicio = ultimo_lido.inicio_entrada;
    while (inicio < bytes.length && eh_espaco(bytes[inicio])) inicio++;
    const depois = legendas.filter((l) => l.pos > inicio);
    if (depois.length > 0) fecho = depois.map((l) => l.texto).join('\n');
  }
  // More than the handout takes: a command past the last one shown.
  return { comandos, mais, fecho };
}

const elemento = (nome, classe, texto) => {
  const e = document.createElement(nome);
  if (classe) e.className = classe;
  if (texto !== undefined) e.textContent = texto;
  return e;
};

// Fills `recipiente` with the handout of `repetida` (repete_licao's result).
export function monta_apostila(recipiente, titulo, { comandos, mais, fecho = null }) {
  const cabecalho = elemento('h1', null, `Árvore AVL — ${titulo}`);
  cabecalho.id = 'titulo-apostila';
  const resumo = elemento('p', 'dica',
    `${comandos.length} ${comandos.length === 1 ? 'comando' : 'comandos'}, cada um com a árvore depois dele ` +
    'e o que o programa escreveu. Ao lado de cada nó, o seu fator de balanceamento; um nó marcado com ! ' +
    'guarda um fator diferente do real (a altura da direita menos a da esquerda), que vem depois do ≠.');
  if (mais) {
    resumo.append(` A aula tem mais comandos: esta apostila mostra só os ${maximo_comandos} primeiros.`);
  }
  const lista = elemento('ol', 'comandos-apostila');
  for (const [k, c] of comandos.entries()) {
    const item = elemento('li', 'comando-apostila');
    if (c.legenda) item.append(elemento('p', 'legenda-apostila', c.legenda));
    const titulo_comando = elemento('h2', null, `${k + 1}. `);
    titulo_comando.append(elemento('code', null, c.comando));
    const figura = elemento('figure', 'arvore-apostila');
    if (c.arvore?.grande) {
      figura.append(elemento('p', 'dica', `A árvore tem ${c.arvore.nos} nós: grande demais para desenhar.`));
    } else if (c.arvore) {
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
  if (fecho !== null) partes.push(elemento('p', 'legenda-apostila fecho-apostila', fecho));
  if (mais) {
    partes.push(elemento('p', 'dica',
      `A aula continua: a apostila mostra só os ${maximo_comandos} primeiros comandos.`));
  }
  recipiente.replaceChildren(...partes);
}

// The button.  `le_licao()` gives the lesson on screen ({ bytes, titulo }) or
// null.
export function cria_apostila({ botao, recipiente, aviso, le_licao }) {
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
      const repetida = await repete_licao(licao.bytes);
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
