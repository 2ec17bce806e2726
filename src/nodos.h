// The store of one session's tree nodes.
//
// Nodes come from blocks of the heap and go back to a free list as soon as
// they are unlinked, so that a node costs its own size and nothing more and a
// long session that inserts and removes reuses the same storage.  The blocks
// are released when the store is.

#ifndef AVL_NODOS_H
#define AVL_NODOS_H

#include <cstddef>
#include <cstdint>

struct nodo;
struct bloco_nodos;

struct deposito {
    deposito() = default;
    deposito(const deposito&) = delete;
    deposito& operator=(const deposito&) = delete;
    ~deposito();

    bloco_nodos* blocos = nullptr;  // every block obtained, newest first
    std::size_t usados_no_bloco = 0;
    nodo* livres = nullptr;         // released nodes, chained through `dir`
    std::size_t em_uso = 0;
    // How many nodes may be held at once.  Memory is the only bound of the
    // program; tests set a smaller one to reach the refusal cheaply.
    std::size_t limite = SIZE_MAX;
};

// Returns a node holding `v` with `fb` 0 and empty links, or nullptr when the
// store is at its limit or the heap has no room for another block.
nodo* cria_nodo(deposito& d, int32_t v);

// REQUIRES: `no` came from `cria_nodo` on `d` and is no longer linked.
void libera_nodo(deposito& d, nodo* no);

#endif
