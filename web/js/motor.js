// Sessions of the engine.  Each session is a fresh instance of the
// WebAssembly module, so it starts as a fresh page load does: no nodes,
// `valor_lido` 0, the reader sound.
//
// The engine asks for input through `fonte(tamanho)`, which resolves to a
// Uint8Array of at most `tamanho` bytes, empty once the input has ended, and
// hands every byte of output to `saida(bytes)` synchronously, in order.

import cria_motor from 'motor-avl';

export const campos_relato = 9;
export const campos_nodo = 4;

export const tipos_relato = [
  'criado', 'repetido', 'sem_memoria', 'examinado', 'rotacao', 'balanceado',
  'removido', 'recebe_valor', 'ausente', 'limpeza',
];
export const giros = ['', 'direita', 'esquerda', 'esquerda_direita', 'direita_esquerda'];

// Opens a session.  `ao_ler()` is called at each read, before `fonte`, while
// the engine is suspended: the reports and the walk can be read then.
export async function abre_sessao({ fonte, saida, ouvir = false, limite = 0 }) {
  let motor;
  motor = await cria_motor({
    espera_entrada: async (destino, tamanho) => {
      const bytes = await fonte(tamanho);
      motor.HEAPU8.set(bytes, destino);
      return bytes.length;
    },
    entrega_saida: (dados, tamanho) => {
      saida(motor.HEAPU8.subarray(dados, dados + tamanho));
    },
  });
  if (limite > 0) motor._muda_limite_nodos(limite);

  return {
    // Runs the loop; resolves when it ends, rejects if the engine fails.
    executa: () => motor.ccall('executa', null, ['number'], [ouvir ? 1 : 0], { async: true }),
    define_limite: (n) => motor._muda_limite_nodos(n),
    limite_padrao: () => motor._limite_nodos_padrao(),
    // The reports made since the last call, decoded, then forgotten.
    tira_relatos: () => {
      const quantos = motor._relatos_quantos();
      const base = motor._relatos_dados() >> 2;
      const m = motor.HEAP32;
      const lista = [];
      for (let i = 0; i < quantos; i++) {
        const k = base + i * campos_relato;
        lista.push({
          tipo: tipos_relato[m[k]],
          valor: m[k + 1],
          no: m[k + 2] >>> 0,
          outro: m[k + 3] >>> 0,
          fb_antes: m[k + 4],
          fb_depois: m[k + 5],
          giro: giros[m[k + 6]],
          posicao: (m[k + 7] >>> 0) + (m[k + 8] >>> 0) * 2 ** 32,
        });
      }
      motor._descarta_relatos();
      return lista;
    },
    // The tree as it stands: { no, valor, fb, esq, dir } in pre-order
    // nesting, or null when empty.
    le_arvore: () => {
      const quantos = motor._percorre_arvore();
      const base = motor._percurso_dados() >> 2;
      const m = motor.HEAP32;
      let i = 0;
      // Rebuilt from pre-order with an explicit stack: the tree may be deeper
      // than JavaScript's own recursion allows.
      const le_um = () => {
        const k = base + i++ * campos_nodo;
        return { no: m[k] >>> 0, valor: m[k + 1], fb: m[k + 2], filhos: m[k + 3], esq: null, dir: null };
      };
      if (quantos === 0) return null;
      const raiz = le_um();
      const pilha = [raiz];
      while (pilha.length > 0) {
        const topo = pilha[pilha.length - 1];
        if (topo.filhos & 1 && topo.esq === null) {
          topo.esq = le_um();
          pilha.push(topo.esq);
        } else if (topo.filhos & 2 && topo.dir === null) {
          topo.dir = le_um();
          pilha.push(topo.dir);
        } else {
          pilha.pop();
        }
      }
      return raiz;
    },
  };
}
