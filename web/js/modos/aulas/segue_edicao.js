// Roteiro edited under the lesson: a lesson being stepped follows its
// text.  Edited past what the position on screen has read, it stays there;
// edited before, it goes back to the last command that read none of the
// change (edicao_licao.js).  Otherwise the lesson on screen no longer
// matches the text, and the next Próximo opens the new one.

import { em_passos } from '../../estado/estado.js';
import { passo_mantido, posicao_na_edicao } from './edicao_licao.js';

// `vida` is the lesson's life (sessao_licao.js); `texto_do_roteiro()` the
// text area's text; `ao_mudou()` is told once the lesson is closed.
export function cria_segue_edicao({ vida, cursor, loja, texto_do_roteiro, ao_mudou }) {
  // The stepped lesson as it stood when the edit of Roteiro under way
  // began, with its position then (`na_edicao`): each new text is compared
  // with it, so that keystrokes that come while the lesson is still being
  // reopened lose nothing.  A step taken, or another lesson, ends the edit
  // (`esquece`).
  let antes_da_edicao = null;

  // Roteiro's text is now `texto` (`de_arquivo`: it replaced a file's or a
  // paste's bytes).
  function ao_editar(evento, texto, de_arquivo) {
    let base = null;
    if (!de_arquivo) {
      if (antes_da_edicao !== null) base = antes_da_edicao;
      else if (em_passos(loja.estado())) base = guarda_posicao(vida.licao());
    }
    if (base !== null) {
      const { k, j } = passo_mantido({ ...base, traco: base.atual?.traco }, texto);
      vida.abre(texto, k, j);
      antes_da_edicao = base;
      return;
    }
    // A lesson pasted opens at once, at command 0, as a file does.
    if (evento.inputType === 'insertFromPaste' && texto_do_roteiro().trim() !== '') {
      vida.abre(texto);
      return;
    }
    const passos = em_passos(loja.estado());
    vida.troca_licao(null, { tipo: 'licao_fechada' });
    if (passos) cursor.liga(null);
    ao_mudou();
  }

  // The lesson `l` with the position it stands at (or is going to) kept
  // as `na_edicao`.
  function guarda_posicao(l) {
    l.na_edicao = posicao_na_edicao(vida.alvo(), loja.estado().cursor);
    return l;
  }

  return {
    ao_editar,
    esquece: () => {
      antes_da_edicao = null;
    },
  };
}
