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
// Depth.  Since removal does not rebalance, a tree can be as deep as it has
// nodes.  No walk here recurses: each keeps the path it is on in the
// workshop's `caminho`, whose room grows as nodes are made, before the node
// exists, so that a walk never allocates and never fails midway.
//
// A link is a `nodo*&`: the root variable or a child field.  Operations that
// may put a different node at the top of a subtree take the link.  Each
// operation prints its own messages to the workshop's console and reports
// what it does to the workshop's listener (relatos.h).

#ifndef AVL_ARVORE_H
#define AVL_ARVORE_H

#include <cstddef>
#include <cstdint>

#include "nodos.h"
#include "relatos.h"

struct console;

struct nodo {
    int32_t valor;
    int32_t fb;
    nodo* pai;
    nodo* dir;  // greater values
    nodo* esq;  // smaller values
};

// What the operations on one session's tree work with besides the tree:
// where its nodes come from, where its messages go, who hears its reports,
// and the room its walks keep their path in.
struct oficina {
    oficina() = default;
    oficina(const oficina&) = delete;
    oficina& operator=(const oficina&) = delete;
    ~oficina();

    console* saida = nullptr;
    deposito nodos;
    ouvinte ouvido;
    // Room for at least as many links as the store holds nodes, and so for
    // the longest path any tree it holds can have.
    nodo** caminho = nullptr;
    std::size_t capacidade_caminho = 0;
};

// Inserts `v` into the subtree held by `raiz`, rebalancing on the way back up
// and narrating every balance-factor check and rotation.  Afterwards `raiz`
// may hold a different node, and `cresceu` is true exactly when that subtree
// became one level taller (as long as every `fb` agrees with the heights);
// its value on entry is never read.  A value already present prints
// "Dado ja foi inserido!".  When no node can be had, or no room for the walks
// of a tree one node larger, prints "Memoria insuficiente!" and leaves the
// tree as it was, with `cresceu` false.
void insere_arvore(oficina& o, nodo*& raiz, int32_t v, bool& cresceu);

// REQUIRES: `raiz` holds X, whose `fb` was -1 and whose left subtree has just
// grown to two levels taller than its right one.
// Rotates, stores the new top in `raiz`, sets its `fb` to 0 and returns it.
nodo* balanceamento_esquerda(oficina& o, nodo*& raiz);
// The mirror: X's `fb` was +1 and its right subtree grew.
nodo* balanceamento_direita(oficina& o, nodo*& raiz);

// The rotations return the new top of the subtree held by `raiz` but leave
// storing it in a link to their caller, so they take the link read-only.
// They print nothing.
//
// REQUIRES: `raiz` holds X with a left child L.  Returns L.
nodo* rotacao_direita(nodo* const& raiz);
// REQUIRES: `raiz` holds X with a right child R.  Returns R.
nodo* rotacao_esquerda(nodo* const& raiz);
// REQUIRES: `raiz` holds X, whose left child L has a right child G.
// Returns G, with X and L below it and `pai` of G set to X's old `pai`.
nodo* rotacao_esquerda_direita(nodo* const& raiz);
// REQUIRES: `raiz` holds X, whose right child R has a left child G.
// Returns G, with X and R below it and `pai` of G set to X's old `pai`.
nodo* rotacao_direita_esquerda(nodo* const& raiz);

// Removes `v` from the subtree held by `raiz`, or prints
// "Dado nao esta na arvore!" when it is not there.  Never rebalances.
void remove_arvore(oficina& o, nodo*& raiz, int32_t v);

// REQUIRES: `raiz` is not empty.
// Unlinks the node held by `raiz`: a node with at most one child is replaced
// by that child; a node with two children stays and takes over the largest
// value of its left subtree, whose node is unlinked instead.
void procura_arvore(oficina& o, nodo*& raiz);

// REQUIRES: `raiz` is not empty.
// Unlinks the node holding the largest value of the subtree, replacing it by
// its left subtree, and returns that value.
int32_t maior(oficina& o, nodo*& raiz);

// Makes room in `o.caminho` for the walks of a tree of `nodos` nodes; the
// room only grows.  Returns false, with the room as it was, when the memory
// cannot be had.  Insertion calls it before each node it makes; whoever
// builds a tree by hand calls it before walking it.
bool reserva_caminho(oficina& o, std::size_t nodos);

// Releases every node of the subtree held by `raiz` and empties the link.
// Prints nothing.
void libera_arvore(oficina& o, nodo*& raiz);

// Where a walk stands when it calls its visitor.
enum class momento { entrada, meio, saida };

// Walks the subtree topped by `no` depth first, calling `visita(no, momento,
// nivel)` for each node on entering it, between its two subtrees and on
// leaving it; `nivel` counts from 0 at `no`.  With `direita_primeiro` the
// right subtree is walked before the left one.  The tree must not change
// during the walk.
template <typename Visita>
void percorre_arvore(oficina& o, nodo* no, bool direita_primeiro, Visita&& visita);

// Where a walk that was stopped stands: the node in hand and the step due
// at it.  A fresh mark stands before the first step.
struct marca_percurso {
    const nodo* no = nullptr;
    momento agora = momento::entrada;
};

// The walk of `percorre_arvore`, from `marca` on: before each step it asks
// `para()`, and when that is true it stops, leaves in `marca` the step that
// is due and returns false.  Returns true once the walk has ended.  Between
// the calls that carry one walk on, the tree must not change, and other
// walks may run: the path is not kept, but found again from `no` by the
// value of the marked node, which order makes the one way down to it.
template <typename Visita, typename Para>
bool retoma_percurso(oficina& o, nodo* no, bool direita_primeiro, marca_percurso& marca,
                     Visita&& visita, Para&& para);

// ---------------------------------------------------------------------------

template <typename Visita>
void percorre_arvore(oficina& o, nodo* no, bool direita_primeiro, Visita&& visita)
{
    marca_percurso inicio;
    retoma_percurso(o, no, direita_primeiro, inicio, visita, [] { return false; });
}

template <typename Visita, typename Para>
bool retoma_percurso(oficina& o, nodo* no, bool direita_primeiro, marca_percurso& marca,
                     Visita&& visita, Para&& para)
{
    if (no == nullptr)
        return true;
    // The path from `no` down to the node in hand, each with where it
    // stands; the walk returns to a node by popping its child.  The path is
    // never longer than the tree has nodes, which the room covers.
    nodo** caminho = o.caminho;
    std::size_t n = 0;
    caminho[n++] = no;
    momento agora = momento::entrada;
    if (marca.no != nullptr) {
        const int32_t alvo = marca.no->valor;
        while (caminho[n - 1] != marca.no) {
            nodo* x = caminho[n - 1];
            caminho[n] = alvo < x->valor ? x->esq : x->dir;
            ++n;
        }
        agora = marca.agora;
    }
    for (;;) {
        nodo* x = caminho[n - 1];
        if (para()) {
            marca = {x, agora};
            return false;
        }
        nodo* primeiro = direita_primeiro ? x->dir : x->esq;
        nodo* segundo = direita_primeiro ? x->esq : x->dir;
        const auto nivel = static_cast<int32_t>(n - 1);
        if (agora == momento::entrada) {
            visita(x, momento::entrada, nivel);
            if (primeiro != nullptr) {
                caminho[n++] = primeiro;
                continue;
            }
            agora = momento::meio;
        }
        if (agora == momento::meio) {
            visita(x, momento::meio, nivel);
            if (segundo != nullptr) {
                caminho[n++] = segundo;
                agora = momento::entrada;
                continue;
            }
        }
        visita(x, momento::saida, nivel);
        if (--n == 0) {
            marca = {};
            return true;
        }
        nodo* acima = caminho[n - 1];
        agora = x == (direita_primeiro ? acima->dir : acima->esq) ? momento::meio
                                                                   : momento::saida;
    }
}

#endif
