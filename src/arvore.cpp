#include "arvore.h"

#include "console.h"
#include "nodos.h"
#include "relatos.h"

namespace {

// The two ends of a removal that need registers of their own, kept out of
// line so that the recursive descent does not save them on every level.
[[gnu::noinline]] void diz_ausente(int32_t v)
{
    escreve("Dado nao esta na arvore!\n");
    relata(evento::ausente, v);
}

// REQUIRES: nothing links to `no` any more.  Returns the value it held.
[[gnu::noinline]] int32_t desliga(nodo* no)
{
    const int32_t valor = no->valor;
    relata(evento::removido, valor, no);
    libera_nodo(no);
    return valor;
}

}  // namespace

void insere_arvore(nodo*& raiz, int32_t v, bool& cresceu)
{
    nodo* no = raiz;
    if (no == nullptr) {
        no = cria_nodo(v);
        if (no == nullptr) {
            escreve("Memoria insuficiente!\n");
            relata(evento::sem_memoria, 0);
            cresceu = false;
            return;
        }
        raiz = no;
        relata(evento::criado, no->valor, no);
        cresceu = true;
        return;
    }
    if (v == no->valor) {
        escreve("Dado ja foi inserido!\n");
        relata(evento::repetido, no->valor, no);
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
        relata(evento::examinado, no->valor, no, no->fb, no->fb - 1);
        if (no->fb == 0) {
            no->fb = -1;
            return;
        }
        if (no->fb == -1) {
            raiz = balanceamento_esquerda(raiz);
            escreve("Final do balanceamento...\n");
            relata(evento::balanceado, raiz->valor, raiz);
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
        relata(evento::examinado, no->valor, no, no->fb, no->fb + 1);
        if (no->fb == 0) {
            no->fb = +1;
            return;
        }
        if (no->fb == +1) {
            raiz = balanceamento_direita(raiz);
            escreve("Final do balanceamento...\n");
            relata(evento::balanceado, raiz->valor, raiz);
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
    nodo* x = raiz;
    nodo* l = x->esq;
    giro tipo;
    if (l->fb == -1 || l->dir == nullptr) {
        escreve("Rotacao a direita...\n");
        raiz = rotacao_direita(raiz);
        tipo = giro::direita;
    } else {
        escreve("Rotacao a esquerda_direita...\n");
        raiz = rotacao_esquerda_direita(raiz);
        tipo = giro::esquerda_direita;
    }
    raiz->fb = 0;
    relata_rotacao(tipo, x, raiz);
    return raiz;
}

nodo* balanceamento_direita(nodo*& raiz)
{
    nodo* x = raiz;
    nodo* r = x->dir;
    giro tipo;
    if (r->fb == +1 || r->esq == nullptr) {
        escreve("Rotacao a esquerda...\n");
        raiz = rotacao_esquerda(raiz);
        tipo = giro::esquerda;
    } else {
        escreve("Rotacao a direita_esquerda...\n");
        raiz = rotacao_direita_esquerda(raiz);
        tipo = giro::direita_esquerda;
    }
    raiz->fb = 0;
    relata_rotacao(tipo, x, raiz);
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
        diz_ausente(v);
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
        relata(evento::recebe_valor, no->valor, no);
        return;
    }
    desliga(no);
}

int32_t maior(nodo*& raiz)
{
    nodo* no = raiz;
    if (no->dir != nullptr)
        return maior(no->dir);
    raiz = no->esq;
    return desliga(no);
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
