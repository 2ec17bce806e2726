// Pictures of the tree, for slides and handouts: the drawing as it stands on
// screen, saved as a standalone SVG ("Baixar SVG") or as a PNG ("Baixar
// PNG"), and any tree drawn alone the same way (the handout, apostila.js).
//
// A picture is the page's own SVG, copied, with what the page's stylesheet
// gives each element written onto it as presentation attributes: colours
// resolved to their values, no CSS variables, no selectors.  Image viewers
// and slide editors never see estilo.css, and many follow few selectors;
// and a page opened from file:// may not read its stylesheet's rules back.
// Fonts are the generic families the page names, so nothing is fetched.

import { afastamento_rotulo, base_rotulo, base_sinal, calcula_posicoes, raio, raio_anel } from './layout.js';
import { classe_fb, descreve, texto_rotulo } from './textos.js';
import { copia, mede } from '../../motor/modelo.js';

const ns = 'http://www.w3.org/2000/svg';

// What the stylesheet sets on each kind of element of the drawing.
const estilos = {
  g: ['opacity'],
  line: ['stroke', 'stroke-width', 'stroke-dasharray', 'opacity'],
  circle: ['fill', 'stroke', 'stroke-width', 'stroke-dasharray', 'opacity'],
  text: ['fill', 'font-size', 'font-weight', 'text-anchor', 'opacity'],
};
// Attributes that serve only the page: focus, assistive names that point
// at the page's own elements, and inline styles already written out.
const so_da_pagina = /^(aria-|role$|tabindex$|style$)/;

const hex = (n) => Math.round(Number(n)).toString(16).padStart(2, '0');

// A computed value as an SVG 1.1 viewer reads it: colours in hex, lengths
// without "px", lists separated by spaces.  Returns [value, opacity or null].
function valor_svg(valor) {
  const cor = valor.match(/^rgba?\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)(?:\s*[,/]\s*([\d.]+))?\s*\)$/);
  if (cor) {
    const alfa = cor[4] === undefined ? 1 : Number(cor[4]);
    if (alfa === 0) return ['none', null];
    return [`#${hex(cor[1])}${hex(cor[2])}${hex(cor[3])}`, alfa < 1 ? String(alfa) : null];
  }
  return [valor.replace(/(\d)px\b/g, '$1').replace(/\s*,\s*/g, ' '), null];
}

// A copy of `vivo`, an element of an SVG laid out in the page, standing
// alone: what is not shown is left out, and each element carries the
// styles it has on screen.
function congela(vivo) {
  const copiado = vivo.cloneNode(true);
  const de = [vivo, ...vivo.querySelectorAll('*')];
  const para = [copiado, ...copiado.querySelectorAll('*')];
  const fora = [];
  de.forEach((elemento, i) => {
    const alvo = para[i];
    if (elemento.localName === 'title' || elemento.localName === 'desc') return;
    const estilo = getComputedStyle(elemento);
    if (estilo.display === 'none' || estilo.visibility === 'hidden') {
      fora.push(alvo);
      return;
    }
    for (const nome of alvo.getAttributeNames()) if (so_da_pagina.test(nome)) alvo.removeAttribute(nome);
    for (const propriedade of estilos[elemento.localName] ?? []) {
      const [valor, opacidade] = valor_svg(estilo.getPropertyValue(propriedade));
      if (valor === '' || (propriedade === 'opacity' && valor === '1') ||
        (propriedade === 'stroke-dasharray' && valor === 'none')) continue;
      alvo.setAttribute(propriedade, valor);
      if (opacidade !== null) alvo.setAttribute(`${propriedade}-opacity`, opacidade);
    }
  });
  for (const alvo of fora) alvo.remove();
  return copiado;
}

const cria = (nome, atributos = {}, texto = null) => {
  const elemento = document.createElementNS(ns, nome);
  for (const [a, v] of Object.entries(atributos)) elemento.setAttribute(a, String(v));
  if (texto !== null) elemento.textContent = texto;
  return elemento;
};

// The root of a standalone picture, `largura` by `altura`, on the
// drawing's own background.
function raiz_autonoma(largura, altura, { titulo, descricao, fonte, fundo }) {
  const raiz = cria('svg', {
    xmlns: ns, version: '1.1', width: largura, height: altura, viewBox: `0 0 ${largura} ${altura}`,
    'font-family': fonte,
  });
  raiz.append(cria('title', {}, titulo));
  if (descricao) raiz.append(cria('desc', {}, descricao));
  raiz.append(cria('rect', { x: 0, y: 0, width: largura, height: altura, fill: fundo }));
  return raiz;
}

const serializa = (raiz) => `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(raiz)}\n`;

// Text widths in a given font, measured as the page would lay them out.
const regua = document.createElement('canvas').getContext('2d');
const mede_texto = (texto, { peso, tamanho, fonte }) => {
  regua.font = `${peso} ${tamanho}px ${fonte}`;
  return regua.measureText(texto).width;
};

// The page's legend, drawn in SVG below a picture `largura` wide: each
// sample as the page shows it (a framed sign in its colour), then its
// words, wrapped to the width.  The entry on marks only when a node is
// marked.  Returns the group and its height.
function desenha_legenda(legenda, largura, com_marcas) {
  const grupo = cria('g', { class: 'legenda' });
  const margem = 8;
  let x = margem;
  let y = margem;
  let altura_linha = 0;
  const nova_linha = () => {
    x = margem;
    y += altura_linha;
  };
  for (const item of legenda.querySelectorAll(':scope > div')) {
    const amostra = item.querySelector('.amostra');
    const explicacao = item.querySelector('dd');
    if (!amostra || !explicacao) continue;
    if (amostra.classList.contains('marcado') && !com_marcas) continue;
    const estilo_amostra = getComputedStyle(amostra);
    const estilo_texto = getComputedStyle(explicacao);
    const fonte = { peso: estilo_amostra.fontWeight, tamanho: parseFloat(estilo_amostra.fontSize), fonte: estilo_amostra.fontFamily };
    const letra = { peso: estilo_texto.fontWeight, tamanho: parseFloat(estilo_texto.fontSize), fonte: estilo_texto.fontFamily };
    altura_linha = Math.ceil(Math.max(fonte.tamanho, letra.tamanho) * 1.6);
    const sinal = amostra.textContent;
    const w_amostra = Math.max(1.8 * fonte.tamanho, mede_texto(sinal, fonte) + 8);
    const espaco = mede_texto(' ', letra);
    const palavras = explicacao.textContent.trim().split(/\s+/);
    const primeira = mede_texto(palavras[0], letra);
    if (x > margem && x + w_amostra + 6 + primeira > largura - margem) nova_linha();
    const [cor_amostra] = valor_svg(estilo_amostra.color);
    grupo.append(cria('rect', {
      x: x + 1, y: y + 1, width: w_amostra - 2, height: altura_linha - 6, rx: 3,
      fill: 'none', stroke: cor_amostra, 'stroke-width': 2,
      ...(estilo_amostra.borderTopStyle === 'dashed' ? { 'stroke-dasharray': '4 2' } : {}),
    }));
    const meio = () => y + (altura_linha - 4) / 2;
    grupo.append(cria('text', {
      x: x + w_amostra / 2, y: meio(), dy: '0.35em', 'text-anchor': 'middle', fill: cor_amostra,
      'font-size': fonte.tamanho, 'font-weight': fonte.peso,
    }, sinal));
    x += w_amostra + 6;
    // The words, a line at a time.
    const [cor_texto] = valor_svg(estilo_texto.color);
    let linha = [];
    let w_linha = 0;
    const escreve_linha = () => {
      grupo.append(cria('text', {
        x, y: meio(), dy: '0.35em', fill: cor_texto, 'font-size': letra.tamanho, 'font-weight': letra.peso,
      }, linha.join(' ')));
      x += w_linha;
      linha = [];
      w_linha = 0;
    };
    for (const palavra of palavras) {
      const w = mede_texto(palavra, letra);
      const mais = linha.length > 0 ? espaco + w : w;
      if (linha.length > 0 && x + w_linha + mais > largura - margem) {
        escreve_linha();
        nova_linha();
        linha.push(palavra);
        w_linha = w;
        continue;
      }
      linha.push(palavra);
      w_linha += mais;
    }
    if (linha.length > 0) escreve_linha();
    x += 16;
  }
  return { grupo, altura: y + altura_linha + margem };
}

// The drawing in `recipiente` (cria_desenho's box) as it is now, pan, zoom
// and marks included, at its size on screen, with the page's legend below.
// Returns { texto, largura, altura }.
export function svg_do_desenho(recipiente, legenda) {
  const vivo = recipiente.querySelector('svg.arvore');
  // What is seen of it: the box clips an SVG taller than itself.
  const caixa = vivo.getBoundingClientRect();
  const vista_x = Math.max(1, Math.round(Math.min(caixa.width, recipiente.clientWidth)));
  const vista_y = Math.max(1, Math.round(Math.min(caixa.height, recipiente.clientHeight)));
  // A tree larger than the box, or panned partly out of it, is not cut:
  // the picture grows to hold all of it, at the scale on screen.
  const { x0, y0, x1, y1 } = abrange(vivo.querySelector('g.camada'), caixa, vista_x, vista_y);
  const largura = x1 - x0;
  const altura_desenho = y1 - y0;
  const camada = congela(vivo.querySelector('g.camada'));
  const com_marcas = camada.querySelector('g.no[data-marcado]') !== null;
  const { grupo, altura: altura_legenda } = desenha_legenda(legenda, largura, com_marcas);
  const altura = altura_desenho + altura_legenda;
  const estilo = getComputedStyle(vivo);
  const [fundo] = valor_svg(getComputedStyle(recipiente).backgroundColor);
  const raiz = raiz_autonoma(largura, altura, {
    titulo: 'Árvore AVL',
    descricao: document.getElementById(vivo.getAttribute('aria-describedby'))?.textContent ?? '',
    fonte: estilo.fontFamily,
    fundo: fundo === 'none' ? '#ffffff' : fundo,
  });
  if (x0 !== 0 || y0 !== 0) {
    const deslocada = cria('g', { transform: `translate(${-x0},${-y0})` });
    deslocada.append(camada);
    raiz.append(deslocada);
  } else {
    raiz.append(camada);
  }
  // An empty tree, or one too large to draw, is said in words, as on screen,
  // wrapped to the picture's width.
  if (camada.querySelector('g.no') === null) {
    const aviso = [...recipiente.querySelectorAll('p')].find((p) => !p.hidden && p.textContent !== '' &&
      getComputedStyle(p).display !== 'none');
    if (aviso) raiz.append(desenha_aviso(aviso.textContent, largura, altura_desenho, estilo.fontFamily));
  }
  grupo.setAttribute('transform', `translate(0,${altura_desenho})`);
  raiz.append(grupo);
  return { texto: serializa(raiz), largura, altura };
}

// The part of the drawing's plane a picture shows: the box as seen on
// screen (`largura` by `altura` from its corner), grown to hold the whole
// of `camada`, with a margin, where the tree reaches past it.
function abrange(camada, caixa, largura, altura, margem = 8) {
  const r = camada.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return { x0: 0, y0: 0, x1: largura, y1: altura };
  const [e, d, c, b] = [r.left - caixa.left, r.right - caixa.left, r.top - caixa.top, r.bottom - caixa.top];
  const cabe_x = e >= -0.5 && d <= largura + 0.5;
  const cabe_y = c >= -0.5 && b <= altura + 0.5;
  return {
    x0: cabe_x ? 0 : Math.floor(Math.min(0, e - margem)),
    y0: cabe_y ? 0 : Math.floor(Math.min(0, c - margem)),
    x1: cabe_x ? largura : Math.ceil(Math.max(largura, d + margem)),
    y1: cabe_y ? altura : Math.ceil(Math.max(altura, b + margem)),
  };
}

// `texto` in lines that fit `largura`, centred on a box `largura` by
// `altura`, as the page centres the empty tree's message.
function desenha_aviso(texto, largura, altura, fonte, margem = 12) {
  const letra = { peso: 400, tamanho: 14, fonte };
  const linhas = [];
  let linha = '';
  for (const palavra of texto.trim().split(/\s+/)) {
    const junta = linha === '' ? palavra : `${linha} ${palavra}`;
    if (linha !== '' && mede_texto(junta, letra) > largura - 2 * margem) {
      linhas.push(linha);
      linha = palavra;
    } else {
      linha = junta;
    }
  }
  if (linha !== '') linhas.push(linha);
  const entrelinha = letra.tamanho * 1.45;
  const topo = altura / 2 - ((linhas.length - 1) * entrelinha) / 2;
  const grupo = cria('g', { class: 'mensagem' });
  linhas.forEach((l, i) => grupo.append(cria('text', {
    x: largura / 2, y: topo + i * entrelinha, dy: '0.35em', 'text-anchor': 'middle', 'font-size': letra.tamanho,
    'font-weight': letra.peso, fill: '#1d1d1f',
  }, l)));
  return grupo;
}

// A tree read from the engine ({ no, valor, fb, esq, dir }) drawn alone, as
// the page draws it, in a picture just large enough: stored factors beside
// the nodes, and the marks of those whose stored factor the heights belie.
// Drawn first, unseen, in the page, to take the page's styles.  Returns
// { texto, largura, altura, descricao }, the last the tree in words.
export function svg_da_arvore(arvore, { titulo = 'Árvore AVL', margem = 8 } = {}) {
  const nomeada = copia(arvore, (de) => de.no ?? de.id);
  const medida = mede(nomeada);
  const hospede = document.createElement('div');
  hospede.className = 'so-leitor';
  hospede.setAttribute('aria-hidden', 'true');
  const vivo = cria('svg', { class: 'arvore' });
  hospede.append(vivo);
  document.body.append(hospede);
  try {
    const camada = cria('g', { class: 'camada' });
    const arestas = cria('g', { class: 'arestas' });
    const nos = cria('g', { class: 'nos' });
    camada.append(arestas, nos);
    vivo.append(camada);
    const medidor = cria('g', { class: 'no' });
    const medidor_texto = cria('text', { class: 'fb' });
    medidor.append(medidor_texto);
    vivo.append(medidor);
    const largura_rotulo = (no) => {
      medidor.setAttribute('class', `no ${classe_fb(no.fb)}`);
      medidor_texto.textContent = texto_rotulo(no, no.fb);
      return medidor_texto.getComputedTextLength();
    };
    const { nos: lugares, arestas: ligacoes, caixa } = calcula_posicoes(nomeada, largura_rotulo);
    medidor.remove();
    const onde = new Map(lugares.map((d) => [d.no.id, d]));
    for (const a of ligacoes) {
      const p = onde.get(a.pai);
      const f = onde.get(a.id);
      arestas.append(cria('line', { x1: p.x, y1: p.y, x2: f.x, y2: f.y }));
    }
    for (const d of lugares) {
      const no = d.no;
      const g = cria('g', {
        class: `no ${classe_fb(no.fb)}`, transform: `translate(${d.x},${d.y})`, 'data-valor': no.valor, 'data-fb': no.fb,
      });
      if (no.marcado) g.setAttribute('data-marcado', '');
      g.append(
        cria('circle', { class: 'anel', r: raio_anel }),
        cria('circle', { class: 'corpo', r: raio }),
        cria('text', { class: 'valor', dy: '0.35em' }, String(no.valor)),
        cria('text', {
          class: 'fb', y: base_rotulo, x: d.lado === 'esq' ? -afastamento_rotulo : afastamento_rotulo,
          'text-anchor': d.lado === 'esq' ? 'end' : 'start',
        }, texto_rotulo(no, no.fb)),
        cria('text', { class: 'exclamacao', x: 0, y: base_sinal }, '!'),
      );
      nos.append(g);
    }
    const largura = Math.ceil(caixa.largura + 2 * margem) || 2 * margem;
    const altura = Math.ceil(caixa.altura + 2 * margem) || 2 * margem;
    const copiada = congela(camada);
    copiada.setAttribute('transform', `translate(${margem - caixa.x},${margem - caixa.y})`);
    const descricao = descreve(nomeada, medida);
    const raiz = raiz_autonoma(largura, altura, {
      titulo, descricao, fonte: getComputedStyle(vivo).fontFamily, fundo: '#ffffff',
    });
    raiz.append(copiada);
    return { texto: serializa(raiz), largura, altura, descricao };
  } finally {
    hospede.remove();
  }
}

// A PNG of a standalone SVG, `escala` pixels to the unit: the SVG is drawn
// onto a canvas as an image, which needs no server (it works from file://).
export async function png_do_svg({ texto, largura, altura }, escala = 2) {
  const url = URL.createObjectURL(new Blob([texto], { type: 'image/svg+xml' }));
  try {
    const imagem = new Image();
    imagem.src = url;
    await imagem.decode();
    const tela = document.createElement('canvas');
    tela.width = Math.round(largura * escala);
    tela.height = Math.round(altura * escala);
    tela.getContext('2d').drawImage(imagem, 0, 0, tela.width, tela.height);
    return await new Promise((pronto, falha) =>
      tela.toBlob((b) => (b ? pronto(b) : falha(new Error('o navegador não gerou o PNG'))), 'image/png'));
  } finally {
    URL.revokeObjectURL(url);
  }
}

// Saves `blob` as the file `nome`, through the browser's own download.
export function baixa(blob, nome) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = nome;
  a.hidden = true;
  document.body.append(a);
  a.click();
  a.remove();
  // The download reads the URL after this task: let it go later.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// The two buttons.  `aviso` says what was saved, or what went wrong.
export function cria_imagens({ recipiente, legenda, botao_svg, botao_png, aviso }) {
  botao_svg.addEventListener('click', () => {
    const svg = svg_do_desenho(recipiente, legenda);
    baixa(new Blob([svg.texto], { type: 'image/svg+xml' }), 'arvore-avl.svg');
    aviso.textContent = 'Salvo: arvore-avl.svg';
  });
  botao_png.addEventListener('click', async () => {
    const svg = svg_do_desenho(recipiente, legenda);
    try {
      baixa(await png_do_svg(svg), 'arvore-avl.png');
      aviso.textContent = 'Salvo: arvore-avl.png';
    } catch (erro) {
      aviso.textContent = `Não foi possível gerar o PNG: ${erro.message}`;
    }
  });
}
