// "Gerar": writes a lesson that inserts values into an empty tree and shows
// it, and opens it as the library does: n random distinct values from a
// seed (shown, so that the same lesson can be made again), 1 to n in
// ascending order (the worst case for a search tree that does not
// balance), or the values of a list the learner types.

const menor_int32 = -(2 ** 31);
const maior_int32 = 2 ** 31 - 1;
export const maior_n = 1000;

// A small seeded generator (mulberry32) of unsigned 32-bit integers.
export function gerador(semente) {
  let s = semente >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (t ^ (t >>> 14)) >>> 0;
  };
}

// n distinct values from 1 to max(99, 10n), in the order drawn.
export function valores_aleatorios(n, semente) {
  const proximo = gerador(semente);
  const teto = Math.max(99, 10 * n);
  const vistos = new Set();
  const valores = [];
  while (valores.length < n) {
    const v = 1 + (proximo() % teto);
    if (vistos.has(v)) continue;
    vistos.add(v);
    valores.push(v);
  }
  return valores;
}

// The integers of a typed list, separated by spaces, commas or semicolons;
// throws with the learner's message on anything else.
export function valores_da_lista(texto) {
  const partes = texto.split(/[\s,;]+/).filter((p) => p !== '');
  if (partes.length === 0) throw new Error('Digite ao menos um valor na lista, como 50 30 70 20.');
  if (partes.length > maior_n) throw new Error(`A lista tem ${partes.length} valores; o máximo é ${maior_n}.`);
  return partes.map((p) => {
    const v = /^[+-]?[0-9]+$/.test(p) ? Number(p) : NaN;
    if (!Number.isInteger(v)) throw new Error(`"${p}" não é um número inteiro.`);
    if (v < menor_int32 || v > maior_int32) throw new Error(`${p} não cabe em 32 bits (de ${menor_int32} a ${maior_int32}).`);
    return v;
  });
}

export const texto_da_aula = (titulo, valores) =>
  `# ${titulo}\n${valores.map((v) => `i ${v}\n`).join('')}m\n`;

const semente_nova = () => crypto.getRandomValues(new Uint32Array(1))[0];

export function cria_gerar({ formulario, tipo, n, semente, lista, aviso, abre }) {
  semente.value = String(semente_nova());

  // Only the fields of the kind chosen are shown.
  const mostra_campos = () => {
    for (const campo of formulario.querySelectorAll('[data-para]'))
      campo.hidden = !campo.dataset.para.split(' ').includes(tipo.value);
  };
  tipo.addEventListener('change', mostra_campos);
  mostra_campos();

  function le_n() {
    const valor = Number(n.value);
    if (!Number.isInteger(valor) || valor < 1 || valor > maior_n)
      throw new Error(`n vai de 1 a ${maior_n}.`);
    return valor;
  }

  formulario.addEventListener('submit', (evento) => {
    evento.preventDefault();
    let titulo;
    let valores;
    try {
      if (tipo.value === 'aleatorios') {
        const quantos = le_n();
        const s = Number(semente.value);
        if (semente.value.trim() === '' || !Number.isInteger(s) || s < 0 || s > 0xffffffff)
          throw new Error('A semente é um inteiro de 0 a 4294967295.');
        valores = valores_aleatorios(quantos, s);
        titulo = `${quantos} valores aleatórios distintos, semente ${s}`;
        aviso.textContent = `Aula gerada com a semente ${s}. Para outra aula, a semente já mudou; ` +
          `para refazer esta, digite ${s}.`;
        semente.value = String(semente_nova());
      } else if (tipo.value === 'crescentes') {
        const quantos = le_n();
        valores = Array.from({ length: quantos }, (_, i) => i + 1);
        titulo = `1 a ${quantos} em ordem crescente: numa árvore de busca sem balanceamento, uma cadeia`;
        aviso.textContent = `Aula gerada: 1 a ${quantos}.`;
      } else {
        valores = valores_da_lista(lista.value);
        titulo = `Os valores da lista: ${valores.slice(0, 20).join(' ')}${valores.length > 20 ? ' …' : ''}`;
        aviso.textContent = `Aula gerada com ${valores.length} ${valores.length === 1 ? 'valor' : 'valores'}.`;
      }
    } catch (erro) {
      aviso.textContent = erro.message;
      return;
    }
    abre(new TextEncoder().encode(texto_da_aula(titulo, valores)));
  });
}
