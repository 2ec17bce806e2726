// The "Algoritmo" panel: the program's algorithm in Portuguese pseudo-code,
// with the program's own names, and the line each step of the cursor
// carries out.  `linha_do_passo` is pure (tested in Node against the
// library's lessons); `cria_algoritmo` draws the panel and lights a line,
// touching the DOM only when called.

// Each line: its name (what a step lights), its depth, its text.  A line
// with no name is never lit: the structure around the lines that are.
export const linhas_algoritmo = [
  [null, 0, 'insere_arvore(raiz, v, cresceu)'],
  ['ins_vazia', 1, 'se raiz = NULL: raiz ← novo nó com v e fb 0; cresceu ← 1'],
  ['ins_sem_memoria', 2, 'sem nó livre: escreve "Memoria insuficiente!"; cresceu ← 0'],
  ['ins_igual', 1, 'senão se v = raiz->valor: escreve "Dado ja foi inserido!"; cresceu ← 0'],
  ['ins_esq', 1, 'senão se v < raiz->valor: insere_arvore(raiz->esq, v, cresceu)'],
  [null, 2, 'se cresceu: escreve "Atualizando fb..."; conforme raiz->fb:'],
  ['ins_esq_0', 3, '0: fb ← −1 (a altura cresceu: cresceu continua 1)'],
  ['ins_esq_oposto', 3, '+1: fb ← 0; cresceu ← 0 (a altura não mudou)'],
  ['ins_esq_mesmo', 3, '−1: fb seria −2: raiz ← balanceamento_esquerda(raiz); cresceu ← 0'],
  ['ins_dir', 1, 'senão: insere_arvore(raiz->dir, v, cresceu)'],
  [null, 2, 'se cresceu: escreve "Atualizando fb..."; conforme raiz->fb:'],
  ['ins_dir_0', 3, '0: fb ← +1 (a altura cresceu: cresceu continua 1)'],
  ['ins_dir_oposto', 3, '−1: fb ← 0; cresceu ← 0 (a altura não mudou)'],
  ['ins_dir_mesmo', 3, '+1: fb seria +2: raiz ← balanceamento_direita(raiz); cresceu ← 0'],
  [null, 0, 'balanceamento_esquerda(raiz)'],
  ['be_simples', 1, 'se raiz->esq->fb = −1: escreve "Rotacao a direita..."; raiz ← rotacao_direita(raiz)'],
  ['be_desatualizado', 1,
    'se raiz->esq não tem filho à direita (o fb de raiz estava desatualizado por uma remoção, e raiz->esq é a folha nova): ' +
    'escreve "Rotacao a direita..."; raiz ← rotacao_direita(raiz)'],
  [null, 1, 'senão: escreve "Rotacao a esquerda_direita..."; raiz ← rotacao_esquerda_direita(raiz)'],
  ['be_fim', 1, 'raiz->fb ← 0; de volta em insere_arvore: escreve "Final do balanceamento..."'],
  [null, 0, 'balanceamento_direita(raiz)'],
  ['bd_simples', 1, 'se raiz->dir->fb = +1: escreve "Rotacao a esquerda..."; raiz ← rotacao_esquerda(raiz)'],
  ['bd_desatualizado', 1,
    'se raiz->dir não tem filho à esquerda (o fb de raiz estava desatualizado por uma remoção, e raiz->dir é a folha nova): ' +
    'escreve "Rotacao a esquerda..."; raiz ← rotacao_esquerda(raiz)'],
  [null, 1, 'senão: escreve "Rotacao a direita_esquerda..."; raiz ← rotacao_direita_esquerda(raiz)'],
  ['bd_fim', 1, 'raiz->fb ← 0; de volta em insere_arvore: escreve "Final do balanceamento..."'],
  [null, 0, 'rotacao_direita(X): L ← X->esq; X->esq ← L->dir; L->dir ← X; X->fb ← 0; devolve L'],
  [null, 0, 'rotacao_esquerda(X): R ← X->dir; X->dir ← R->esq; R->esq ← X; X->fb ← 0; devolve R'],
  [null, 0, 'rotacao_esquerda_direita(X)'],
  ['red_1', 1, 'X->esq ← rotacao_esquerda(X->esq)   (G, filho direito de L, sobe para o lugar de L)'],
  ['red_2', 1, 'G ← rotacao_direita(X); os fb de X e L seguem o fb antigo de G; devolve G'],
  [null, 0, 'rotacao_direita_esquerda(X)'],
  ['rde_1', 1, 'X->dir ← rotacao_direita(X->dir)   (G, filho esquerdo de R, sobe para o lugar de R)'],
  ['rde_2', 1, 'G ← rotacao_esquerda(X); os fb de X e R seguem o fb antigo de G; devolve G'],
  [null, 0, 'remove_arvore(raiz, v)'],
  ['rem_ausente', 1, 'se raiz = NULL: escreve "Dado nao esta na arvore!"'],
  ['rem_esq', 1, 'senão se v < raiz->valor: remove_arvore(raiz->esq, v)'],
  ['rem_dir', 1, 'senão se v > raiz->valor: remove_arvore(raiz->dir, v)'],
  ['rem_achou', 1, 'senão: procura_arvore(raiz)   (não rebalanceia nem atualiza os fb)'],
  [null, 0, 'procura_arvore(raiz)'],
  ['proc_um', 1, 'se raiz->esq = NULL ou raiz->dir = NULL: o filho que houver (ou NULL) toma o lugar; libera o nó'],
  ['proc_dois', 1, 'senão: raiz->valor ← maior(raiz->esq)'],
  [null, 0, 'maior(raiz)'],
  ['maior_segue', 1, 'enquanto raiz->dir ≠ NULL: raiz ← raiz->dir'],
  ['maior_acha', 1, 'v ← raiz->valor; raiz ← raiz->esq; libera o nó; devolve v'],
  [null, 0, 'libera_arvore(raiz)'],
  ['limpa', 1, 'libera todos os nós; raiz ← NULL; de volta ao comando L: escreve "Arvore Excluida!"'],
  [null, 0, 'mostra_arvore(raiz, nivel)'],
  [null, 1, 'se raiz ≠ NULL: mostra_arvore(raiz->dir, nivel + 1)'],
  ['vis_arvore', 2, 'escreve 5 × nivel espaços e raiz->valor, e termina a linha'],
  [null, 2, 'mostra_arvore(raiz->esq, nivel + 1)'],
  [null, 0, 'mostra_arvore_preorder(raiz)'],
  ['vis_preorder', 1, 'se raiz ≠ NULL: escreve raiz->valor; mostra_arvore_preorder(raiz->esq); mostra_arvore_preorder(raiz->dir)'],
  [null, 0, 'mostra_arvore_inorder(raiz)'],
  ['vis_inorder', 1, 'se raiz ≠ NULL: mostra_arvore_inorder(raiz->esq); escreve raiz->valor; mostra_arvore_inorder(raiz->dir)'],
  [null, 0, 'mostra_arvore_postorder(raiz)'],
  ['vis_postorder', 1, 'se raiz ≠ NULL: mostra_arvore_postorder(raiz->esq); mostra_arvore_postorder(raiz->dir); escreve raiz->valor'],
].map(([nome, nivel, texto]) => ({ nome, nivel, texto }));

const tipos_da_insercao = new Set(['criado', 'repetido', 'sem_memoria', 'examinado']);

// The line that frame `j` of a command's frames (modelo.js
// `quadros_do_comando`) carries out, by its name; null for a frame that
// carries out none (a command done, the opening).
export function linha_do_passo(quadros, j) {
  const r = quadros[j]?.relato;
  if (!r) return null;
  switch (r.tipo) {
    case 'criado': return 'ins_vazia';
    case 'sem_memoria': return 'ins_sem_memoria';
    case 'repetido': return 'ins_igual';
    case 'comparado': {
      const insercao = quadros.some((q) => tipos_da_insercao.has(q.relato?.tipo));
      if (insercao) return r.lado < 0 ? 'ins_esq' : r.lado > 0 ? 'ins_dir' : 'ins_igual';
      return r.lado < 0 ? 'rem_esq' : r.lado > 0 ? 'rem_dir' : 'rem_achou';
    }
    case 'examinado': {
      const lado = r.fb_depois < r.fb_antes ? 'esq' : 'dir';
      const caso = r.fb_antes === 0 ? '0' : Math.abs(r.fb_depois) > 1 ? 'mesmo' : 'oposto';
      return `ins_${lado}_${caso}`;
    }
    case 'rotacao': {
      if (r.giro === 'esquerda_direita') return r.parte === 2 ? 'red_2' : 'red_1';
      if (r.giro === 'direita_esquerda') return r.parte === 2 ? 'rde_2' : 'rde_1';
      const prefixo = r.giro === 'direita' ? 'be' : 'bd';
      // The child that comes up is the leaf just made only when X's factor
      // was stale: a removal left it leaning where nothing stood.
      const criado = quadros.find((q) => q.relato?.tipo === 'criado')?.relato;
      const topo = quadros.slice(j + 1).find((q) => q.relato?.tipo === 'balanceado')?.relato;
      const desatualizado = criado !== undefined && topo !== undefined && criado.id === topo.id;
      return `${prefixo}_${desatualizado ? 'desatualizado' : 'simples'}`;
    }
    case 'balanceado': {
      const giro = quadros.slice(0, j).findLast((q) => q.relato?.tipo === 'rotacao')?.relato.giro;
      return giro === 'direita' || giro === 'esquerda_direita' ? 'be_fim' : 'bd_fim';
    }
    case 'ausente': return 'rem_ausente';
    case 'maior_passo': return r.lado > 0 ? 'maior_segue' : 'maior_acha';
    case 'removido':
      return quadros[j + 1]?.relato?.tipo === 'recebe_valor' ? 'maior_acha' : 'proc_um';
    case 'recebe_valor': return 'proc_dois';
    case 'limpeza': return 'limpa';
    case 'visitado': return `vis_${r.vista}`;
    default: return null;
  }
}

// The panel in `elemento`: the lines, once; then `mostra(quadros, j)` lights
// the line of that step, and `alterna(visivel)` shows or hides it.
export function cria_algoritmo(elemento) {
  const lista = elemento.ownerDocument.createElement('ol');
  lista.className = 'algoritmo-linhas';
  const por_nome = new Map();
  for (const linha of linhas_algoritmo) {
    const item = elemento.ownerDocument.createElement('li');
    item.textContent = linha.texto;
    item.style.setProperty('--nivel', String(linha.nivel));
    if (linha.nivel === 0) item.classList.add('algoritmo-funcao');
    if (linha.nome) {
      item.dataset.linha = linha.nome;
      por_nome.set(linha.nome, item);
    }
    lista.append(item);
  }
  elemento.append(lista);
  let acesa = null;
  // The lit line is brought into the panel's own box, never by scrolling
  // the page: the drawing and the console stay where the learner has them.
  const revela = () => {
    if (!acesa || elemento.hidden) return;
    const topo = acesa.offsetTop;
    const fim = topo + acesa.offsetHeight;
    if (topo < elemento.scrollTop || fim > elemento.scrollTop + elemento.clientHeight)
      elemento.scrollTop = Math.max(0, topo - elemento.clientHeight / 3);
  };
  // The box changes with the layout (Apresentar, a narrower window, the
  // panel shown): the lit line is brought back into it.
  new ResizeObserver(revela).observe(elemento);
  return {
    mostra(quadros, j) {
      const nome = quadros ? linha_do_passo(quadros, j) : null;
      const item = nome ? por_nome.get(nome) : null;
      if (item !== acesa) {
        if (acesa) {
          acesa.classList.remove('algoritmo-acesa');
          acesa.removeAttribute('aria-current');
        }
        acesa = item ?? null;
        elemento.dataset.linha = nome ?? '';
        if (acesa) {
          acesa.classList.add('algoritmo-acesa');
          acesa.setAttribute('aria-current', 'step');
        }
      }
      revela();
    },
  };
}
