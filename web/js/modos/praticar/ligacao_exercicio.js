// The exercise's link in the page's hash (hash.js): the exercise opened
// names itself there, a link pasted into the address bar of the open page
// or loaded with it opens its exercise, and Copiar link copies it with
// the question reached.  This module holds what a link asked of the
// exercise it opens, until that exercise takes it.

import { e_da_pratica, escreve_hash, le_hash, maior_semente } from './hash.js';

// `entra(tipo, semente)` opens an exercise; `semente_nova()` draws a seed.
export function cria_ligacao_exercicio({ secao, tipo, entra, semente_nova }) {
  // Said once the exercise opens, about how it was opened (a link that
  // could not be read, a seed out of range).
  let aviso_abertura = '';
  // The question a link asks to start at (1 for the first), or null.
  let pergunta_abertura = null;

  function abre_do_hash(hash) {
    const lido = le_hash(hash);
    if (lido) {
      if (lido.fora) {
        aviso_abertura = `A semente ${lido.fora} passa da maior (${maior_semente}); a página usou o resto da ` +
          `divisão por ${maior_semente + 1}, ${lido.semente}, no mesmo tipo.`;
      }
      pergunta_abertura = lido.pergunta;
      return entra(lido.tipo, lido.semente);
    }
    aviso_abertura = 'O link do exercício não pôde ser lido (o formato é #praticar=tipo:semente); ' +
      'a página abriu um exercício novo.';
    return entra(tipo.value, semente_nova());
  }

  // A link to an exercise pasted into the address bar of the open page.
  window.addEventListener('hashchange', () => {
    const hash = location.hash.slice(1);
    if (!e_da_pratica(hash)) return;
    if (secao.dataset.exercicio && hash.split('/')[0] === escreve_hash(secao.dataset.exercicio)) return;
    abre_do_hash(hash);
  });

  return {
    // On load: a link to an exercise opens it.
    async restaura() {
      const hash = location.hash.slice(1);
      if (e_da_pratica(hash)) await abre_do_hash(hash);
    },
    // What the link asked of the exercise opening now, { aviso, pergunta },
    // given once: the next exercise opens as asked.
    toma_abertura() {
      const pedido = { aviso: aviso_abertura, pergunta: pergunta_abertura };
      aviso_abertura = '';
      pergunta_abertura = null;
      return pedido;
    },
    // The hash names exercise `nome` (kind:seed).
    escreve(nome) {
      history.replaceState(history.state, '', `#${escreve_hash(nome)}`);
    },
    // The same, in an entry of the history of its own.
    empilha(nome) {
      history.pushState(history.state, '', `#${escreve_hash(nome)}`);
    },
    // The link Copiar link copies: exercise `nome` at question `numero`.
    endereco: (nome, numero) => `${location.href.split('#')[0]}#${escreve_hash(nome, numero)}`,
  };
}
