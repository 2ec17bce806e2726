#include "arvore.h"

#include <pthread.h>

#include <cstddef>
#include <cstdlib>

#include "console.h"

namespace {

// Nodes come from blocks of the heap and return to a free list, so that a
// node costs its 32 bytes and nothing more, and a long session that inserts
// and removes reuses the same storage instead of growing.
constexpr std::size_t nodos_por_bloco = 2046;

struct bloco {
    bloco* anterior;
    nodo nodos[nodos_por_bloco];
};

bloco* blocos = nullptr;       // every block obtained; kept for the whole run
std::size_t usados_no_bloco = nodos_por_bloco;
nodo* livres = nullptr;        // released nodes, chained through `dir`
std::size_t nodos_em_uso = 0;

// How many nodes the current thread's stack can walk through, leaving room
// for the frames below the first level.
std::size_t calcula_limite_nodos()
{
    constexpr std::size_t reserva = std::size_t{256} << 10;
    pthread_attr_t atributos;
    void* base = nullptr;
    std::size_t tamanho = 0;
    if (pthread_getattr_np(pthread_self(), &atributos) != 0)
        return 0;
    pthread_attr_getstack(&atributos, &base, &tamanho);
    pthread_attr_destroy(&atributos);
    return tamanho > reserva ? (tamanho - reserva) / pilha_por_nivel : 0;
}

// Returns a node holding `v` with `fb` 0 and empty links, or nullptr when
// the pool is at its limit or the heap has no room for another block.
// Kept out of line so that its frame does not weigh on every level of the
// insertion's recursion.
[[gnu::noinline]] nodo* cria_nodo(int32_t v)
{
    static const std::size_t limite_nodos = calcula_limite_nodos();
    if (nodos_em_uso >= limite_nodos)
        return nullptr;
    nodo* no = livres;
    if (no != nullptr) {
        livres = no->dir;
    } else {
        if (usados_no_bloco == nodos_por_bloco) {
            auto* novo = static_cast<bloco*>(std::malloc(sizeof(bloco)));
            if (novo == nullptr)
                return nullptr;
            novo->anterior = blocos;
            blocos = novo;
            usados_no_bloco = 0;
        }
        no = &blocos->nodos[usados_no_bloco++];
    }
    ++nodos_em_uso;
    *no = nodo{v, 0, nullptr, nullptr, nullptr};
    return no;
}

void libera_nodo(nodo* no)
{
    no->dir = livres;
    livres = no;
    --nodos_em_uso;
}

}  // namespace

void insere_arvore(nodo*& raiz, int32_t v, bool& cresceu)
{
    nodo* no = raiz;
    if (no == nullptr) {
        no = cria_nodo(v);
        if (no == nullptr) {
            escreve("Memoria insuficiente!\n");
            cresceu = false;
            return;
        }
        raiz = no;
        cresceu = true;
        return;
    }
    if (v == no->valor) {
        escreve("Dado ja foi inserido!\n");
        cresceu = false;
        return;
    }
    if (v < no->valor) {
        insere_arvore(no->esq, v, cresceu);
        // A fresh leaf learns its parent here; any other child already knows
        // one.  The child link stays empty only when the leaf was refused.
        if (no->esq != nullptr && no->esq->pai == nullptr)
            no->esq->pai = no;
        if (!cresceu)
            return;
        escreve("Atualizando fb...\n");
        if (no->fb == 0) {
            no->fb = -1;
            return;
        }
        if (no->fb == -1) {
            raiz = balanceamento_esquerda(raiz);
            escreve("Final do balanceamento...\n");
        } else {
            no->fb = 0;
        }
        cresceu = false;
    } else {
        insere_arvore(no->dir, v, cresceu);
        if (no->dir != nullptr && no->dir->pai == nullptr)
            no->dir->pai = no;
        if (!cresceu)
            return;
        escreve("Atualizando fb...\n");
        if (no->fb == 0) {
            no->fb = +1;
            return;
        }
        if (no->fb == +1) {
            raiz = balanceamento_direita(raiz);
            escreve("Final do balanceamento...\n");
        } else {
            no->fb = 0;
        }
        cresceu = false;
    }
}

// L is the child that grew.  When L leans the same way as X, one rotation
// suffices; when it leans the other way, its inner child G comes to the top.
// L with no inner child at all happens only when a removal left X's `fb`
// stale and L is the leaf just created: the single rotation is the one that
// can be made, and the narration names it.
nodo* balanceamento_esquerda(nodo*& raiz)
{
    nodo* l = raiz->esq;
    if (l->fb == -1 || l->dir == nullptr) {
        escreve("Rotacao a direita...\n");
        raiz = rotacao_direita(raiz);
    } else {
        escreve("Rotacao a esquerda_direita...\n");
        raiz = rotacao_esquerda_direita(raiz);
    }
    raiz->fb = 0;
    return raiz;
}

nodo* balanceamento_direita(nodo*& raiz)
{
    nodo* r = raiz->dir;
    if (r->fb == +1 || r->esq == nullptr) {
        escreve("Rotacao a esquerda...\n");
        raiz = rotacao_esquerda(raiz);
    } else {
        escreve("Rotacao a direita_esquerda...\n");
        raiz = rotacao_direita_esquerda(raiz);
    }
    raiz->fb = 0;
    return raiz;
}

/*
 *        X            L
 *       / \          / \
 *      L   c   =>   a   X
 *     / \              / \
 *    a   b            b   c
 *
 * Only X's `fb` is set here; the caller settles L's.
 */
nodo* rotacao_direita(nodo*& raiz)
{
    nodo* x = raiz;
    nodo* l = x->esq;
    x->esq = l->dir;
    if (x->esq != nullptr)
        x->esq->pai = x;
    l->dir = x;
    l->pai = x->pai;
    x->pai = l;
    x->fb = 0;
    return l;
}

nodo* rotacao_esquerda(nodo*& raiz)
{
    nodo* x = raiz;
    nodo* r = x->dir;
    x->dir = r->esq;
    if (x->dir != nullptr)
        x->dir->pai = x;
    r->esq = x;
    r->pai = x->pai;
    x->pai = r;
    x->fb = 0;
    return r;
}

/*
 *        X                G
 *       / \             /   \
 *      L   d           L     X
 *     / \       =>    / \   / \
 *    a   G           a   b c   d
 *       / \
 *      b   c
 *
 * G's children b and c are shared out between L and X, so their new balance
 * factors follow from which of b and c was the taller one.
 */
nodo* rotacao_esquerda_direita(nodo*& raiz)
{
    nodo* x = raiz;
    nodo* p = x->pai;
    nodo* l = x->esq;
    const int32_t g = l->dir->fb;
    x->esq = rotacao_esquerda(x->esq);
    nodo* n = rotacao_direita(raiz);
    n->pai = p;
    switch (g) {
    case -1:  // b was taller: L keeps it, X is left with c alone
        x->fb = +1;
        l->fb = 0;
        break;
    case 0:  // b and c alike (G was the leaf just created)
        x->fb = 0;
        l->fb = 0;
        break;
    case +1:  // c was taller: X gets it, L is left with b alone
        x->fb = 0;
        l->fb = -1;
        break;
    }
    return n;
}

nodo* rotacao_direita_esquerda(nodo*& raiz)
{
    nodo* x = raiz;
    nodo* p = x->pai;
    nodo* r = x->dir;
    const int32_t g = r->esq->fb;
    x->dir = rotacao_direita(x->dir);
    nodo* n = rotacao_esquerda(raiz);
    n->pai = p;
    switch (g) {
    case +1:
        x->fb = -1;
        r->fb = 0;
        break;
    case 0:
        x->fb = 0;
        r->fb = 0;
        break;
    case -1:
        x->fb = 0;
        r->fb = +1;
        break;
    }
    return n;
}

void remove_arvore(nodo*& raiz, int32_t v)
{
    nodo* no = raiz;
    if (no == nullptr) {
        escreve("Dado nao esta na arvore!\n");
        return;
    }
    if (v == no->valor)
        procura_arvore(raiz);
    else if (v < no->valor)
        remove_arvore(no->esq, v);
    else
        remove_arvore(no->dir, v);
}

void procura_arvore(nodo*& raiz)
{
    nodo* no = raiz;
    if (no->esq == nullptr) {
        raiz = no->dir;
    } else if (no->dir == nullptr) {
        raiz = no->esq;
    } else {
        no->valor = maior(no->esq);
        return;
    }
    libera_nodo(no);
}

int32_t maior(nodo*& raiz)
{
    nodo* no = raiz;
    if (no->dir != nullptr)
        return maior(no->dir);
    const int32_t valor = no->valor;
    raiz = no->esq;
    libera_nodo(no);
    return valor;
}

void libera_arvore(nodo*& raiz)
{
    nodo* no = raiz;
    if (no == nullptr)
        return;
    libera_arvore(no->esq);
    libera_arvore(no->dir);
    libera_nodo(no);
    raiz = nullptr;
}
