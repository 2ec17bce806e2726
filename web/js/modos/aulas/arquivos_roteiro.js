// The two files Salvar roteiro offers for a lesson.  The lesson as written,
// captions included, is what the page opens again (Abrir roteiro) with its
// captions; but the console program reads a caption's letters as commands
// (the d of "direita" starts a removal, the f of "faz" ends the run), so the
// file for `avl <` is the input alone: the lesson with its caption lines
// taken out, as the engine gets it, which is what Executar shows.

import { separa_legendas } from './legendas.js';

export const nome_roteiro = 'roteiro.txt';
export const nome_entrada = 'roteiro-entrada.txt';

// `bytes`: the lesson as the engine would get it before its captions are
// taken out.  Returns { roteiro, entrada }, each { nome, bytes }.
export function arquivos_do_roteiro(bytes) {
  return {
    roteiro: { nome: nome_roteiro, bytes },
    entrada: { nome: nome_entrada, bytes: separa_legendas(bytes).limpos },
  };
}
