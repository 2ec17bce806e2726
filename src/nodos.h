// The store of tree nodes.
//
// Nodes come from blocks of the heap and go back to a free list as soon as
// they are unlinked, so that a node costs its own size and nothing more and a
// long session that inserts and removes reuses the same storage.
//
// The store also caps how many nodes are held at once.  Removal does not
// rebalance, so a tree can be as deep as it has nodes, and every walk
// recurses once per level: a cap on nodes is a cap on depth.  Each build
// supplies it from the stack its loop runs on (`limite_nodos_plataforma`);
// an entry that knows better may set it outright.

#ifndef AVL_NODOS_H
#define AVL_NODOS_H

#include <cstddef>
#include <cstdint>

#include "arvore.h"

// Returns a node holding `v` with `fb` 0 and empty links, or nullptr when the
// store is at its cap or the heap has no room for another block.
nodo* cria_nodo(int32_t v);

// REQUIRES: `no` came from `cria_nodo` and is no longer linked anywhere.
void libera_nodo(nodo* no);

// How many nodes are held now.
std::size_t conta_nodos();

// The cap in force.  Until `define_limite_nodos` is called it is taken, at the
// first node made, from `limite_nodos_plataforma`.
std::size_t limite_nodos();
void define_limite_nodos(std::size_t limite);

// Supplied by each build: how many levels the stack of the calling thread
// has room for.  The native build measures the thread's stack and leaves
// `reserva_pilha` of it to what lies below the first level of a walk: the
// guard page, the thread's own data and the loop's frames, which take about
// 9 KiB in a release build; the page states a fixed figure.
std::size_t limite_nodos_plataforma();
inline constexpr std::size_t reserva_pilha = std::size_t{64} << 10;

#endif
