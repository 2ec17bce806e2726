// What the drawing says in words: a factor, its colour class, a node's
// label, name and tooltip, and the tree's text alternative.  Pure, so that
// Node tests read them as a person reads the page.

// A factor with its sign, and a true minus sign, wherever the page shows one.
export const escreve_fb = (fb) => (fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
export const classe_fb = (fb) => (fb < -1 || fb > 1 ? 'fb-fora' : fb < 0 ? 'fb-neg' : fb > 0 ? 'fb-pos' : 'fb-zero');

function explica_marca(no) {
  return `Fator guardado ${escreve_fb(no.fb)}, mas a altura da direita menos a da esquerda é ${escreve_fb(no.real)}: ` +
    'a remoção não rebalanceia nem atualiza os fatores.';
}

// Beside the node: the factor shown, or for a marked node the stored one
// and the real one, so that the mark can be read without a pointer.  The
// pictures of a tree (imagens.js) write the same labels.
export const texto_rotulo = (no, fb_mostrado) =>
  (no.marcado ? `${escreve_fb(no.fb)} \u2260 ${escreve_fb(no.real)}` : escreve_fb(fb_mostrado));

// What hovering a node (its tooltip) and focusing it (a box beside it) say.
export const explica_no = (no, fb_mostrado) =>
  `Nó ${no.valor}: ${no.marcado ? explica_marca(no) : `fb ${escreve_fb(fb_mostrado)}`}`;

// A node's accessible name.
export function nomeia_no(no, fb_mostrado) {
  let texto = `Nó ${no.valor}, fator de balanceamento ${escreve_fb(fb_mostrado)}`;
  if (no.marcado) texto += `. Marcado: ${explica_marca(no)}`;
  return texto;
}

// Pre-order with each factor, as the drawing's text alternative.  A step
// draws some factors as the walk up has just set them (`fb_mostrado`, id ->
// factor, a frame's `fb`), before the tree stores them: the text gives
// those, as the drawing does.
export function descreve(arvore, medida, fb_mostrado = new Map()) {
  if (arvore === null) return 'A árvore está vazia.';
  const partes = [];
  const marcados = [];
  const pilha = [arvore];
  while (pilha.length > 0) {
    const no = pilha.pop();
    const fb = fb_mostrado.has(no.id) ? fb_mostrado.get(no.id) : no.fb;
    partes.push(`${no.valor} (fb ${escreve_fb(fb)})`);
    if (no.marcado) marcados.push(no.valor);
    if (no.dir) pilha.push(no.dir);
    if (no.esq) pilha.push(no.esq);
  }
  let texto = `Árvore com ${medida.nos} nós e altura ${medida.altura}. Pré-ordem: ${partes.join(', ')}.`;
  if (marcados.length > 0)
    texto += ` Nós marcados, cujo fator guardado difere das alturas: ${marcados.join(', ')}.`;
  return texto;
}
