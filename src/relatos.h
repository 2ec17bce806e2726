// What the tree operations report as they work, for a listener that shows
// it: the page draws each step of the narration where it happens.
//
// A report is made right after the message it belongs to is written, and
// carries that message and where it lies in the session's output, so a
// listener knows which text goes with which step without reading the
// console's buffer.  The console program installs no listener; then every
// report costs one test of a null pointer.
//
// Nodes are named by address.  The store reuses an unlinked node at once, so
// an address names one node only from the report that makes it (`criado`)
// to the one that unlinks it (`removido`, `limpeza`); a listener that needs a
// lasting name gives each node one of its own at `criado`.
//
// The lists of events and rotations are written once, below, as X-macros, so
// that the page reads their names from the engine instead of keeping a copy.

#ifndef AVL_RELATOS_H
#define AVL_RELATOS_H

#include <cstdint>
#include <string_view>

struct nodo;

// name, then what the report means.
#define AVL_EVENTOS(X)                                                          \
    X(criado)       /* `no` is the new leaf, holding `valor` */                 \
    X(repetido)     /* "Dado ja foi inserido!": `no` already holds `valor` */   \
    X(sem_memoria)  /* "Memoria insuficiente!": no node could be had */         \
    X(examinado)    /* "Atualizando fb...": `no`'s `fb` goes from `fb_antes`    \
                       to `fb_depois`; one more than +1 or one less than -1     \
                       means `no` is rebalanced next.  The side that grew is    \
                       the sign of `fb_depois - fb_antes`. */                   \
    X(rotacao)      /* "Rotacao a ...": at `no` (X), of kind `giro`; `outro`    \
                       is the new top */                                        \
    X(balanceado)   /* "Final do balanceamento...": `no` is the new top, its    \
                       link already holding it */                               \
    X(removido)     /* `no`, holding `valor`, is unlinked */                    \
    X(recebe_valor) /* `no` stays in place and takes over `valor`, the value    \
                       of the node just reported `removido` */                  \
    X(ausente)      /* "Dado nao esta na arvore!": `valor` is not there */      \
    X(limpeza)      /* every node is unlinked at once */                    \
    X(comparado)    /* on the way down of an insertion or a removal, `alvo`  \
                       is compared with `no`, holding `valor`: `lado` -1 goes \
                       left, +1 right, 0 stops there (found, or repeated) */  \
    X(maior_passo)  /* the search for the largest value of a left subtree   \
                       stands at `no`, holding `valor`: `lado` +1 goes on to  \
                       its right child, 0 has none, so `valor` is the largest \
                       and `no` is unlinked next */                           \
    X(visitado)     /* a view prints `no`'s `valor`: the report's span holds  \
                       exactly those digits; `parte` says which view */

#define AVL_GIROS(X) \
    X(nenhum)        \
    X(direita)       \
    X(esquerda)      \
    X(esquerda_direita) \
    X(direita_esquerda)

// The four parts of the view of the command M, in the order it prints them.
#define AVL_VISTAS(X) \
    X(nenhuma)        \
    X(arvore)         \
    X(preorder)       \
    X(inorder)        \
    X(postorder)

#define AVL_NOME_ENUMERADO(nome) nome,
enum class evento : int32_t { AVL_EVENTOS(AVL_NOME_ENUMERADO) };
enum class giro : int32_t { AVL_GIROS(AVL_NOME_ENUMERADO) };
enum class vista : int32_t { AVL_VISTAS(AVL_NOME_ENUMERADO) };
#undef AVL_NOME_ENUMERADO

// The names above in order, each followed by a comma: "criado,repetido,...,".
extern const char nomes_eventos[];
extern const char nomes_giros[];
extern const char nomes_vistas[];

struct relato {
    evento tipo;
    int32_t valor;
    const nodo* no;
    const nodo* outro;
    int32_t fb_antes;
    int32_t fb_depois;
    giro rotacao;
    // The report's message in the session's output: [inicio_texto,
    // fim_texto), empty at the point it was made for a step with no message.
    std::uint64_t inicio_texto;
    std::uint64_t fim_texto;
    // The message itself: the bytes written at [inicio_texto, fim_texto),
    // to be copied by a listener that keeps them past its call.
    std::string_view texto;
    // Of the way down (`comparado`, `maior_passo`): the value sought and
    // the side taken.  Of a view (`visitado`): which one.
    int32_t alvo = 0;
    int32_t lado = 0;
    vista parte = vista::nenhuma;
};

// Who hears a session's reports: `funcao(dado, r)` for each, or nobody.
struct ouvinte {
    void (*funcao)(void* dado, const relato& r) = nullptr;
    void* dado = nullptr;
};

#endif
