// The practice's storage on the page: localStorage, when the browser lets
// the page have it, through guarda.js; a write the browser refuses is said
// at once, in a notice before `junto` (the score), and stays said: the
// progress then lives only as long as the page.

import { cria_guarda } from './guarda.js';

export function cria_guarda_da_pagina(junto) {
  const aviso_guarda = document.createElement('p');
  aviso_guarda.className = 'aviso-armazenamento';
  aviso_guarda.setAttribute('role', 'alert');
  aviso_guarda.hidden = true;
  junto.before(aviso_guarda);
  const avisa_falha = () => {
    if (!aviso_guarda.hidden) return;
    aviso_guarda.textContent = 'O navegador não deixou guardar o progresso: ele vale enquanto esta página estiver ' +
      'aberta, e recarregá-la o perde.';
    aviso_guarda.hidden = false;
  };
  const armazenamento = (() => {
    try {
      return localStorage;
    } catch {
      return null;
    }
  })();
  return cria_guarda(armazenamento, avisa_falha);
}
