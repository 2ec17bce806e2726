// What the drawing knows of the tree: the engine's walk, with the page's own
// names for the nodes, and what each report of a command changes on screen.
// Nothing here decides anything of the algorithm: the shapes come from the
// engine's walks, the factors from its reports, and the page only measures
// heights to mark the nodes whose stored factor no longer tells the truth.

// The engine names a node by its address, which its store reuses as soon as
// the node is unlinked.  The page gives each node a lasting name of its own
// at "created" and forgets it at "removed" or "clear".
export function cria_nomes() {
  const nomes = new Map();
  let proximo = 1;
  return {
    criado(endereco) {
      const id = proximo++;
      nomes.set(endereco, id);
      return id;
    },
    removido(endereco) {
      nomes.delete(endereco);
    },
    limpeza() {
      nomes.clear();
    },
    // A node met in a walk without a report of its making (a lesson run at
    // full speed reports nothing) gets a name then.
    nome(endereco) {
      let id = nomes.get(endereco);
      if (id === undefined) {
        id = proximo++;
        nomes.set(endereco, id);
      }
      return id;
    },
  };
}

// Gives each report the page's name for its node (`id`), in the order the
// engine made them, so that names follow the store's reused addresses: a
// node made is named anew, one removed or cleared is forgotten after its
// report.  With `outro`, a rotation's new top is named too (`id_outro`).
export function nomeia_relatos(relatos, nomes, { outro = false } = {}) {
  for (const r of relatos) {
    if (r.tipo === 'criado') r.id = nomes.criado(r.no);
    else if (r.tipo === 'limpeza') nomes.limpeza();
    else if (r.no !== 0) r.id = nomes.nome(r.no);
    if (outro && r.outro !== 0) r.id_outro = nomes.nome(r.outro);
    if (r.tipo === 'removido') nomes.removido(r.no);
  }
  return relatos;
}

// A copy of a tree, without recursion (it may be as deep as the page's cap),
// with each node named by `nome_de`: { id, valor, fb, esq, dir }.
// A tree too large to walk (`{ grande: true, nos, altura }`) stays as it is.
export function copia(arvore, nome_de = (no) => no.id) {
  if (arvore?.grande) return arvore;
  if (arvore === null) return null;
  const raiz = {};
  const pilha = [[arvore, raiz]];
  while (pilha.length > 0) {
    const [de, para] = pilha.pop();
    para.id = nome_de(de);
    para.valor = de.valor;
    para.fb = de.fb;
    para.esq = null;
    para.dir = null;
    if (de.esq) pilha.push([de.esq, (para.esq = {})]);
    if (de.dir) pilha.push([de.dir, (para.dir = {})]);
  }
  return raiz;
}

// The engine's walk with the page's names.
export const nomeia = (arvore, nomes) => copia(arvore, (de) => nomes.nome(de.no));

// The nodes of a tree, in pre-order.
export function nos_em_pre_ordem(arvore) {
  const lista = [];
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    lista.push(no);
    if (no.dir) pilha.push(no.dir);
    if (no.esq) pilha.push(no.esq);
  }
  return lista;
}

export function procura(arvore, id) {
  const pilha = arvore ? [arvore] : [];
  while (pilha.length > 0) {
    const no = pilha.pop();
    if (no.id === id) return no;
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  return null;
}

// Heights, without recursion (a tree may be as deep as the page's cap).
// Returns the number of nodes, the height, and for each node its real
// factor (right height minus left height) in `real` and `marcado` when the
// stored one differs.
export function mede(arvore) {
  if (arvore === null) return { nos: 0, altura: 0 };
  if (arvore.grande) return { nos: arvore.nos, altura: arvore.altura };
  const ordem = [];
  const pilha = [arvore];
  while (pilha.length > 0) {
    const no = pilha.pop();
    ordem.push(no);
    if (no.esq) pilha.push(no.esq);
    if (no.dir) pilha.push(no.dir);
  }
  for (let i = ordem.length - 1; i >= 0; i--) {
    const no = ordem[i];
    const e = no.esq ? no.esq.altura : 0;
    const d = no.dir ? no.dir.altura : 0;
    no.altura = 1 + Math.max(e, d);
    no.real = d - e;
    no.marcado = no.real !== no.fb;
  }
  return { nos: ordem.length, altura: arvore.altura };
}

// The message that goes with a report, as the engine wrote it, without its
// line ends: to find its line in the console.  Null for a step that prints
// nothing.
export function mensagem_de(relato) {
  const texto = relato.texto?.trim() ?? '';
  return texto === '' ? null : texto;
}

// The frames of one command: what the drawing shows at each of its reports,
// from the tree before the command (`antes`) to the engine's walk after it
// (`depois`), both already named.  `relatos` are the command's reports, each
// with `id`, the page's name for its node.
//
// A frame is { arvore, destaque, fb: Map(id -> factor shown), relato,
// comando }, `comando` being one object shared by the frames of a command.
// The shape changes only where the engine says: a new leaf hangs where the
// next examined node says its side grew; a rotation, a removal and a clear
// show the walk after the command, since nothing else changes after them.
// A double rotation is shown as its two single rotations, the first at the
// child Y of X on the side that grew, then at X; the picture in between is
// made by moving the pointers of those nodes in a copy of the tree, and keeps
// the factors as they stood, since the engine reports none for that moment.
// Both frames go with the one report, each with its `parte` (1 or 2), the
// child's value `valor_filho` and the new top's `valor_topo`.
//
// Frames share `antes` and `depois` where they show them as they are (a long
// queue of frames holds thousands of trees); a picture that differs from
// both is drawn on a copy.  Nothing changes a tree once it is in a frame,
// but for what the drawing measures on it.
//
// With `caminho`, the way there is shown too, one frame a node, each marked
// `so_passo` (step mode shows it; a command played whole goes by it): each
// node the way down compares (`comparado`), each node the walk to the
// largest value on the left passes (`maior_passo`), and each value a view
// prints as it prints it (`visitado`, whose frame's output ends with the
// value).  A comparison that finds the value already there is told by the
// step that follows it.  Without `caminho`, those reports make no frame.
export function quadros_do_comando(antes, relatos, depois, { caminho = false } = {}) {
  // Beside a tree too large to draw, only the tree after the command counts.
  if (antes?.grande || depois?.grande) {
    return [{ arvore: depois, destaque: null, fb: new Map(), relato: null, comando: {}, final: true }];
  }
  const quadros = [];
  const comando = {};
  let arvore = antes;
  const fb = new Map();
  for (let i = 0; i < relatos.length; i++) {
    const r = relatos[i];
    const mostra = (destaque, relato = r) => quadros.push({ arvore, destaque, fb: new Map(fb), relato, comando });
    const mostra_passo = (destaque) => quadros.push({ arvore, destaque, fb: new Map(fb), relato: r, comando, so_passo: true });
    switch (r.tipo) {
      case 'criado': {
        const folha = { id: r.id, valor: r.valor, fb: 0, esq: null, dir: null };
        const exame = relatos.slice(i + 1).find((s) => s.tipo === 'examinado');
        const com_folha = copia(arvore);
        const pai = exame ? procura(com_folha, exame.id) : null;
        if (pai) {
          if (exame.fb_depois < exame.fb_antes) pai.esq = folha;
          else pai.dir = folha;
          arvore = com_folha;
        } else if (arvore === null) {
          arvore = folha;
        } else {
          arvore = depois;
        }
        mostra(r.id);
        break;
      }
      case 'examinado':
        fb.set(r.id, r.fb_depois);
        mostra(r.id);
        break;
      case 'rotacao': {
        const meio = meia_rotacao(arvore, r, relatos.slice(i + 1).find((s) => s.tipo === 'balanceado'));
        if (meio) {
          const relato = { ...r, valor_filho: meio.filho.valor, valor_topo: meio.topo.valor };
          arvore = meio.arvore;
          mostra(meio.filho.id, { ...relato, parte: 1 });
          arvore = depois;
          fb.clear();
          mostra(r.id, { ...relato, parte: 2 });
          break;
        }
        arvore = depois;
        fb.clear();
        mostra(r.id);
        break;
      }
      case 'balanceado':
      case 'repetido':
        mostra(r.id);
        break;
      case 'removido':
        if (relatos[i + 1]?.tipo === 'recebe_valor') {
          // The value moves up: show where it comes from first.
          mostra(r.id);
          break;
        }
        arvore = depois;
        mostra(null);
        break;
      case 'recebe_valor':
        arvore = depois;
        mostra(r.id);
        break;
      case 'limpeza':
        arvore = null;
        fb.clear();
        mostra(null);
        break;
      case 'comparado':
        if (caminho && !(r.lado === 0 && relatos[i + 1]?.tipo === 'repetido')) mostra_passo(r.id);
        break;
      case 'maior_passo':
      case 'visitado':
        if (caminho) mostra_passo(r.id);
        break;
      default:
        mostra(null);
    }
  }
  quadros.push({ arvore: depois, destaque: null, fb: new Map(), relato: null, final: true, comando });
  return quadros;
}

// The tree half-way through the double rotation reported in `r`: a copy of
// `arvore` with the single rotation at X's child Y made, Y's inner child G
// taking Y's place under X.  `balanceado` is the report that names the new
// top; unless it names G, the picture could not be told truly, and null
// comes back, as for a single rotation.  Returns { arvore, filho: Y, topo: G }.
function meia_rotacao(arvore, r, balanceado) {
  const pela_esquerda = r.giro === 'esquerda_direita';
  if (!pela_esquerda && r.giro !== 'direita_esquerda') return null;
  const copiada = copia(arvore);
  const x = procura(copiada, r.id);
  const y = x && (pela_esquerda ? x.esq : x.dir);
  const g = y && (pela_esquerda ? y.dir : y.esq);
  if (!g || !balanceado || balanceado.id !== g.id) return null;
  // At Y, to the left when X leans left (Y's right child G comes up), to the
  // right otherwise: the same moves, with sides swapped.
  if (pela_esquerda) {
    y.dir = g.esq;
    g.esq = y;
    x.esq = g;
  } else {
    y.esq = g.dir;
    g.dir = y;
    x.dir = g;
  }
  return { arvore: copiada, filho: y, topo: g };
}
