// The teacher's lesson is kept.  Roteiro's text goes into the tab's storage
// as it is typed, so that a reload gives it back even before it was ever
// opened; "Salvar roteiro" downloads the lesson as written, captions
// included, which Abrir roteiro opens again, and "Salvar entrada" its input
// alone, which the console program runs as Executar does
// (`avl < roteiro-entrada.txt`; see arquivos_roteiro.js); and when Copiar
// link refuses a link too long to pass whole, the lesson's saving is
// offered beside the refusal.

import { baixa } from '../../vistas/desenho/imagens.js';
import { arquivos_do_roteiro, nome_entrada, nome_roteiro } from './arquivos_roteiro.js';

const chave_roteiro = 'avl.roteiro';

export const nome_arquivo = nome_roteiro;

function grava(texto) {
  try {
    sessionStorage.setItem(chave_roteiro, texto);
  } catch {
    // No storage, or full: the text is only lost on a reload.
  }
}

// `le_roteiro()` gives the lesson's bytes as the engine would get them (a
// file's or a large paste's bytes, or the text of Roteiro).
export function cria_roteiro({ roteiro, le_roteiro, botao_salvar, botao_salvar_entrada, botao_oferta, aviso }) {
  let oferecidos = null; // the bytes of a session whose link was refused

  roteiro.addEventListener('input', () => grava(roteiro.value));
  // What a lesson from the library or a link put into Roteiro, too.
  addEventListener('pagehide', () => grava(roteiro.value));

  const salva = ({ nome, bytes }, para_que) => {
    baixa(new Blob([bytes], { type: 'text/plain;charset=utf-8' }), nome);
    aviso.textContent = `Salvo: ${nome} (${bytes.length.toLocaleString('pt-BR')} bytes), ${para_que}.`;
  };

  const salva_do_roteiro = (qual, para_que) => {
    const bytes = le_roteiro();
    if (bytes.length === 0) {
      aviso.textContent = 'O Roteiro está vazio: não há aula para salvar.';
      return;
    }
    salva(arquivos_do_roteiro(bytes)[qual], para_que);
  };

  botao_salvar.addEventListener('click', () =>
    salva_do_roteiro('roteiro', 'a aula como escrita, com as legendas, para Abrir roteiro'));
  botao_salvar_entrada.addEventListener('click', () =>
    salva_do_roteiro('entrada', `só a entrada, sem as legendas: avl < ${nome_entrada} escreve o que Executar mostra`));

  botao_oferta.addEventListener('click', () => {
    if (oferecidos !== null) {
      salva({ nome: nome_arquivo, bytes: oferecidos }, 'que Abrir roteiro abre de novo');
    }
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
