// The command loop and the four printed views of the tree.

#ifndef AVL_SESSAO_H
#define AVL_SESSAO_H

#include <cstdint>

#include "arvore.h"

// Runs one session on the current console (see console.h): prints the
// banner, then prompts, scans for a command letter and carries it out, until
// F, f or the end of the input.  `raiz` is the root link of the session's
// tree; it is left holding the tree as the session ended it, and all output
// has been flushed.
void executa_sessao(nodo*& raiz);

// Prints the subtree topped by `no` lying on its side: greater values above,
// each level indented by five more spaces, as if `no` stood `nivel` levels
// below the top.  Flushes after every line.
void mostra_arvore(nodo* no, int32_t nivel);

// Each listing prints every value of the subtree followed by five spaces, on
// one line and with no line end of its own.
void mostra_arvore_preorder(nodo* no);
void mostra_arvore_inorder(nodo* no);
void mostra_arvore_postorder(nodo* no);

#endif
