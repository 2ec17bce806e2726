// The teacher's lesson is kept.  Roteiro's text goes into the tab's storage
// as it is typed, so that a reload gives it back even before it was ever
// opened; "Salvar roteiro" downloads the lesson as a text file that the
// console program reads as it is (`avl < roteiro.txt`) and Abrir roteiro
// opens again; and when Copiar link refuses a link too long to pass
// whole, the same saving is offered beside the refusal.

import { baixa } from '../desenho/imagens.js';

const chave_roteiro = 'avl.roteiro';

export const nome_arquivo = 'roteiro.txt';

function grava(texto) {
  try {
    sessionStorage.setItem(chave_roteiro, texto);
  } catch {
    // No storage, or full: the text is only lost on a reload.
  }
}

// `le_roteiro()` gives the lesson's bytes as the engine would get them (a
// file's or a large paste's bytes, or the text of Roteiro).
export function cria_roteiro({ roteiro, le_roteiro, botao_salvar, botao_oferta, aviso }) {
  let oferecidos = null; // the bytes of a session whose link was refused

  roteiro.addEventListener('input', () => grava(roteiro.value));
  // What a lesson from the library or a link put into Roteiro, too.
  addEventListener('pagehide', () => grava(roteiro.value));

  const salva = (bytes) => {
    baixa(new Blob([bytes], { type: 'text/plain;charset=utf-8' }), nome_arquivo);
    aviso.textContent = `Salvo: ${nome_arquivo} (${bytes.length.toLocaleString('pt-BR')} bytes).`;
  };

  botao_salvar.addEventListener('click', () => {
    const bytes = le_roteiro();
    if (bytes.length === 0) {
      aviso.textContent = 'O Roteiro está vazio: não há aula para salvar.';
      return;
    }
    salva(bytes);
  });

  botao_oferta.addEventListener('click', () => {
    if (oferecidos !== null) salva(oferecidos);
  });

  return {
    // On load: Roteiro's text as it was, unless something already put a
    // lesson there.
    restaura() {
      if (roteiro.value !== '') return;
      try {
        roteiro.value = sessionStorage.getItem(chave_roteiro) ?? '';
      } catch {
        // nothing kept
      }
    },
    // Offers to save `bytes`, the input of a session whose link was
    // refused; null withdraws the offer.
    oferece(bytes) {
      oferecidos = bytes;
      botao_oferta.hidden = bytes === null;
    },
  };
}
