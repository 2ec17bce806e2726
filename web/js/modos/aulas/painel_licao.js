// The lesson's panel: the counter (which command and which step this is),
// what to do at its end, the caption reached, and the lesson's lines around
// the command the cursor stands at, one of them marked (marca_linha.js).
// It is drawn from the moment on screen, as the page's state holds it.

import { legenda_em } from './legendas.js';
import { acha_marca } from './marca_linha.js';

const decodifica = new TextDecoder();

// Lines of the lesson shown around the next one, and how much of each.
const linhas_antes = 3;
const linhas_depois = 3;
export const largura_linha = 160;

// `ajusta_legenda()` fits the caption's type to its box once it changed.
export function cria_painel_licao({ progresso, vista, fim_aula, legenda, ajusta_legenda = () => {} }) {
  // Draws the panel for the lesson `l` stepped at the moment `p` (the
  // page's state's cursor), or hides it with no lesson stepped (null).
  function mostra(l, p) {
    const passos = l !== null;
    progresso.hidden = !passos;
    vista.hidden = !passos;
    if (!passos) {
      fim_aula.hidden = true;
      if (!legenda.hidden || legenda.textContent !== '') {
        legenda.hidden = true;
        legenda.textContent = '';
        ajusta_legenda();
      }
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
    mostra_linhas(l, p);
  }

  // The line (from 1) where byte `alvo` of the lesson as given lies, counted
  // from the last one asked for: steps move a little at a time, and a lesson
  // may be megabytes long.
  let marca = { licao: null, pos: 0, linha: 1 };
  function linha_de(l, alvo) {
    if (marca.licao !== l) marca = { licao: l, pos: 0, linha: 1 };
    const bytes = l.original;
    let { linha } = marca;
    if (alvo >= marca.pos) {
      for (let i = marca.pos; i < alvo; i++) if (bytes[i] === 0x0a) linha++;
    } else {
      for (let i = alvo; i < marca.pos; i++) if (bytes[i] === 0x0a) linha--;
    }
    marca = { licao: l, pos: alvo, linha };
    return linha;
  }

  // The lesson's lines around the command the cursor stands at, one of
  // them marked (marca_linha.js): while a command's steps are shown, its
  // own line, as the one under way; once it is done, the next command's.
  // The caption is the one reached there.
  function mostra_linhas(l, p) {
    if (p.traco === null) return;
    const achada = acha_marca(l.bytes, p.traco, p.k, p.assentado);
    if (!achada) return;
    const fim = achada.tipo === 'fim';
    mostra_legenda(legenda_em(l.legendas, achada.pos));

    // The lines shown are the lesson's own, captions included.
    const bytes = l.original;
    const alvo = Math.min(l.origem(achada.pos), bytes.length);
    const numero = linha_de(l, alvo);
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
        li.className = achada.tipo === 'em_curso' ? 'em-curso' : 'proxima';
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
    if (legenda.hidden === (texto === '') && legenda.textContent === texto) return;
    legenda.hidden = texto === '';
    legenda.textContent = texto;
    ajusta_legenda();
  }

  return { mostra };
}
