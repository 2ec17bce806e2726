// The AVL tree of integers: the node record and the operations that change it.
//
// Invariants of every tree built by insertions alone:
//
//   Order.  Every value in a node's `esq` subtree is smaller than its
//           `valor`, every value in its `dir` subtree is greater, and no
//           value occurs twice.
//   fb.     `fb` is the height of the right subtree minus the height of the
//           left subtree.  Insertion and the rotations keep it in -1..+1,
//           which bounds the height by about 1.44 log2(n).
//   pai.    `pai` names the node above; it is empty for a new node and for
//           the top of the tree.
//
// Removal unlinks a node without rebalancing and without touching any `fb`
// or `pai`.  After a removal, order still holds but `fb` may disagree with
// the heights, and a node that moved up keeps a `pai` naming the node that
// was unlinked.  Nothing ever follows `pai`: it is written, copied from node
// to node and tested for being empty, so a stale one is harmless.
//
// A link is a `nodo*&`: the root variable or a child field.  Operations that
// may put a different node at the top of a subtree take the link.  Each
// operation prints its own messages through the console unit and reports
// what it does to whoever listens (relatos.h).

#ifndef AVL_ARVORE_H
#define AVL_ARVORE_H

#include <cstddef>
#include <cstdint>

struct nodo {
    int32_t valor;
    int32_t fb;
    nodo* pai;
    nodo* dir;  // greater values
    nodo* esq;  // smaller values
};

// Removal does not rebalance, so a tree can grow as deep as it has nodes,
// and every walk recurses once per level.  The node store (nodos.h) therefore
// never holds more nodes than the loop's stack has room for levels, at
// `pilha_por_nivel` bytes a level in the native build: an upper bound on the
// frame of any recursive walk here, sanitizer builds included.
#if defined(__SANITIZE_ADDRESS__)
#define AVL_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AVL_COM_ASAN 1
#endif
#endif
#ifdef AVL_COM_ASAN
inline constexpr std::size_t pilha_por_nivel = 1024;
#else
inline constexpr std::size_t pilha_por_nivel = 256;
#endif

// Inserts `v` into the subtree held by `raiz`, rebalancing on the way back up
// and narrating every balance-factor check and rotation.  Afterwards `raiz`
// may hold a different node, and `cresceu` is true exactly when that subtree
// became one level taller (as long as every `fb` agrees with the heights);
// its value on entry is never read.  A value already present prints
// "Dado ja foi inserido!".  When no node can be had, because the heap is
// exhausted or the store is at its cap, prints "Memoria insuficiente!" and
// leaves the tree as it was, with `cresceu` false.
void insere_arvore(nodo*& raiz, int32_t v, bool& cresceu);

// REQUIRES: `raiz` holds X, whose `fb` was -1 and whose left subtree has just
// grown to two levels taller than its right one.
// Rotates, stores the new top in `raiz`, sets its `fb` to 0 and returns it.
nodo* balanceamento_esquerda(nodo*& raiz);
// The mirror: X's `fb` was +1 and its right subtree grew.
nodo* balanceamento_direita(nodo*& raiz);

// The rotations return the new top of the subtree held by `raiz` but leave
// storing it in a link to their caller.  They print nothing.
//
// REQUIRES: `raiz` holds X with a left child L.  Returns L.
nodo* rotacao_direita(nodo*& raiz);
// REQUIRES: `raiz` holds X with a right child R.  Returns R.
nodo* rotacao_esquerda(nodo*& raiz);
// REQUIRES: `raiz` holds X, whose left child L has a right child G.
// Returns G, with X and L below it and `pai` of G set to X's old `pai`.
nodo* rotacao_esquerda_direita(nodo*& raiz);
// REQUIRES: `raiz` holds X, whose right child R has a left child G.
// Returns G, with X and R below it and `pai` of G set to X's old `pai`.
nodo* rotacao_direita_esquerda(nodo*& raiz);

// Removes `v` from the subtree held by `raiz`, or prints
// "Dado nao esta na arvore!" when it is not there.  Never rebalances.
void remove_arvore(nodo*& raiz, int32_t v);

// REQUIRES: `raiz` is not empty.
// Unlinks the node held by `raiz`: a node with at most one child is replaced
// by that child; a node with two children stays and takes over the largest
// value of its left subtree, whose node is unlinked instead.
void procura_arvore(nodo*& raiz);

// REQUIRES: `raiz` is not empty.
// Unlinks the node holding the largest value of the subtree, replacing it by
// its left subtree, and returns that value.
int32_t maior(nodo*& raiz);

// Releases every node of the subtree held by `raiz` and empties the link.
// Prints nothing.
void libera_arvore(nodo*& raiz);

#endif
