// What the drawing and the step line say in words: a factor, its colour
// class, a node's label, name and tooltip, the tree's text alternative and
// the line that tells a step.  Pure, so that Node tests read them as a
// person reads the page.

// A factor with its sign, and a true minus sign, wherever the page shows one.
// A factor not set yet (null: practice asks for it) reads "?".
export const escreve_fb = (fb) => (fb === null ? '?' : fb > 0 ? `+${fb}` : fb < 0 ? `\u2212${-fb}` : '0');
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

const giros_simples = { esquerda_direita: ['esquerda', 'direita'], direita_esquerda: ['direita', 'esquerda'] };
const giro_por_extenso = {
  direita: 'simples à direita',
  esquerda: 'simples à esquerda',
  esquerda_direita: 'dupla esquerda-direita',
  direita_esquerda: 'dupla direita-esquerda',
};

// A value a view prints, and the rule that puts it there.
const visita_por_extenso = {
  arvore: (v) => `Visão em árvore: ${v}, depois da sua subárvore da direita, recuado pelo seu nível.`,
  preorder: (v) => `Pré-ordem: ${v}, antes das suas subárvores.`,
  inorder: (v) => `Em ordem: ${v}, depois da subárvore da esquerda e antes da direita.`,
  postorder: (v) => `Pós-ordem: ${v}, depois das suas duas subárvores.`,
};

// What a step says, in a line under the drawing.
export function explica(relato) {
  switch (relato.tipo) {
    case 'criado': return `Novo nó ${relato.valor}, com fb 0.`;
    case 'repetido': return `${relato.valor} já está na árvore.`;
    case 'sem_memoria': return 'Não há lugar para mais um nó: a árvore chegou ao limite de nós.';
    case 'examinado': {
      const lado = relato.fb_depois < relato.fb_antes ? 'esquerda' : 'direita';
      const texto = `Nó ${relato.valor}: a subárvore da ${lado} cresceu; fb ${escreve_fb(relato.fb_antes)} → ${escreve_fb(relato.fb_depois)}.`;
      if (relato.fb_depois < -1 || relato.fb_depois > 1) return `${texto} Desbalanceado: é preciso girar.`;
      if (relato.fb_depois === 0) return `${texto} A altura não mudou: a atualização para aqui.`;
      return texto;
    }
    case 'rotacao': {
      const giro = `Rotação ${giro_por_extenso[relato.giro]} no nó ${relato.valor}`;
      if (relato.parte === undefined) return `${giro}.`;
      // A double rotation, told as its two single ones.
      const [primeira, segunda] = giros_simples[relato.giro];
      if (relato.parte === 1)
        return `${giro}, parte 1 de 2: rotação simples à ${primeira} no filho ${relato.valor_filho}; ` +
          `${relato.valor_topo} sobe para o lugar de ${relato.valor_filho}. Os fatores ainda não mudam.`;
      return `${giro}, parte 2 de 2: rotação simples à ${segunda} no nó ${relato.valor}; ` +
        `${relato.valor_topo} sobe para o lugar de ${relato.valor}.`;
    }
    case 'balanceado': return `Fim do balanceamento: ${relato.valor} é a nova raiz da subárvore e guarda fb 0.`;
    case 'removido': return `O nó que guardava ${relato.valor} sai da árvore.`;
    case 'recebe_valor': return `O nó fica no lugar e recebe ${relato.valor}, o maior valor da subárvore da esquerda.`;
    case 'ausente': return `${relato.valor} não está na árvore.`;
    case 'limpeza': return 'Todos os nós foram retirados.';
    case 'comparado':
      if (relato.lado < 0) return `${relato.alvo} < ${relato.valor}: desce à esquerda.`;
      if (relato.lado > 0) return `${relato.alvo} > ${relato.valor}: desce à direita.`;
      return `${relato.alvo} = ${relato.valor}: é este o nó a remover.`;
    case 'maior_passo':
      if (relato.lado > 0) return `Procurando o maior da subárvore da esquerda: ${relato.valor} tem filho à direita; segue à direita.`;
      return `${relato.valor} não tem filho à direita: é o maior da subárvore da esquerda, e seu valor sobe.`;
    case 'visitado': return visita_por_extenso[relato.vista]?.(relato.valor) ?? '';
    default: return '';
  }
}
