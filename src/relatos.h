// What the tree operations report as they work, for a listener that shows
// it: the page draws each step of the narration where it happens.
//
// A report is made right after the message it belongs to is written, so a
// listener that notes how much output there is at that moment can tell
// which line it goes with.  The console program installs no listener; then
// every report costs one test of a null pointer, and the call that builds
// the report is kept out of line so that it adds nothing to the frames of
// the recursive walks.
//
// Nodes are named by address.  The store reuses an unlinked node at once, so
// an address names one node only from the report that makes it (`criado`)
// to the one that unlinks it (`removido`, `limpeza`); a listener that needs a
// lasting name gives each node one of its own at `criado`.

#ifndef AVL_RELATOS_H
#define AVL_RELATOS_H

#include <cstdint>

#include "arvore.h"

enum class evento : int32_t {
    criado,        // `no` is the new leaf, holding `valor`
    repetido,      // "Dado ja foi inserido!": `no` already holds `valor`
    sem_memoria,   // "Memoria insuficiente!": no node could be had
    examinado,     // "Atualizando fb...": `no`'s `fb` goes from `fb_antes` to
                   // `fb_depois`; one more than +1 or one less than -1 means
                   // `no` is rebalanced next.  The side that grew is the sign
                   // of `fb_depois - fb_antes`.
    rotacao,       // "Rotacao a ...": at `no` (X), of kind `giro`; `outro` is
                   // the new top
    balanceado,    // "Final do balanceamento...": `no` is the new top, its
                   // link already holding it
    removido,      // `no`, holding `valor`, is unlinked
    recebe_valor,  // `no` stays in place and takes over `valor`, the value of
                   // the node just reported `removido`
    ausente,       // "Dado nao esta na arvore!": `valor` is not there
    limpeza,       // every node is unlinked at once
};

enum class giro : int32_t {
    nenhum,
    direita,
    esquerda,
    esquerda_direita,
    direita_esquerda,
};

struct relato {
    evento tipo;
    int32_t valor;
    const nodo* no;
    const nodo* outro;
    int32_t fb_antes;
    int32_t fb_depois;
    giro rotacao;
};

using ouvinte_arvore = void (*)(const relato&);

// The listener that every report goes to, or nullptr.
extern ouvinte_arvore ouvinte_atual;

// Build the report and hand it to `ouvinte_atual`, which must be set.  Kept
// to few arguments so that all of them travel in registers.
void entrega_relato(evento tipo, int32_t valor, const nodo* no, int32_t fb_antes,
                    int32_t fb_depois);
void entrega_rotacao(giro tipo, const nodo* x, const nodo* topo);

inline void relata(evento tipo, int32_t valor, const nodo* no = nullptr, int32_t fb_antes = 0,
                   int32_t fb_depois = 0)
{
    if (ouvinte_atual != nullptr) [[unlikely]]
        entrega_relato(tipo, valor, no, fb_antes, fb_depois);
}

inline void relata_rotacao(giro tipo, const nodo* x, const nodo* topo)
{
    if (ouvinte_atual != nullptr) [[unlikely]]
        entrega_rotacao(tipo, x, topo);
}

#endif
