// avl_simples: the avl console program written the plain, textbook way, kept
// only as a baseline for bench/mede.sh (`--outro`).  It is not built by
// default and is no part of the program or its tests.
//
// Deliberately plain: std::cout for all output, with std::endl after each
// line of the sideways view; std::cin >> for values; getchar for the command
// scan (cin and stdio stay synchronised, so the two share one stream with
// one character of lookahead); one `new` per node; every walk recursive, one
// call per level.  A tree thousands of levels deep (which removal, never
// rebalancing, can build) therefore needs a stack to match: `chain 1000000`
// overflows the default 8 MiB one.  Its output is meant to be byte for byte
// that of build/release/avl.

#include <cstdint>
#include <cstdio>
#include <iostream>

struct nodo {
    int32_t valor;
    int32_t fb;  // height of the right subtree minus that of the left
    nodo* pai;
    nodo* dir;
    nodo* esq;
};

// ------------------------------------------------------------- rotations

nodo* rotacao_direita(nodo* const& raiz)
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

nodo* rotacao_esquerda(nodo* const& raiz)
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

nodo* rotacao_esquerda_direita(nodo* const& raiz)
{
    nodo* x = raiz;
    nodo* p = x->pai;
    nodo* l = x->esq;
    const int32_t g = l->dir->fb;
    x->esq = rotacao_esquerda(x->esq);
    nodo* n = rotacao_direita(raiz);
    n->pai = p;
    x->fb = g == -1 ? +1 : 0;
    l->fb = g == +1 ? -1 : 0;
    return n;
}

nodo* rotacao_direita_esquerda(nodo* const& raiz)
{
    nodo* x = raiz;
    nodo* p = x->pai;
    nodo* r = x->dir;
    const int32_t g = r->esq->fb;
    x->dir = rotacao_direita(x->dir);
    nodo* n = rotacao_esquerda(raiz);
    n->pai = p;
    x->fb = g == +1 ? -1 : 0;
    r->fb = g == -1 ? +1 : 0;
    return n;
}

// A child with no inner grandchild only comes about when a removal left a
// stale `fb` above a fresh leaf; the single rotation is then the one that
// can be made, and the message names it.
nodo* balanceamento_esquerda(nodo*& raiz)
{
    nodo* l = raiz->esq;
    if (l->fb == -1 || l->dir == nullptr) {
        std::cout << "Rotacao a direita...\n";
        raiz = rotacao_direita(raiz);
    } else {
        std::cout << "Rotacao a esquerda_direita...\n";
        raiz = rotacao_esquerda_direita(raiz);
    }
    raiz->fb = 0;
    return raiz;
}

nodo* balanceamento_direita(nodo*& raiz)
{
    nodo* r = raiz->dir;
    if (r->fb == +1 || r->esq == nullptr) {
        std::cout << "Rotacao a esquerda...\n";
        raiz = rotacao_esquerda(raiz);
    } else {
        std::cout << "Rotacao a direita_esquerda...\n";
        raiz = rotacao_direita_esquerda(raiz);
    }
    raiz->fb = 0;
    return raiz;
}

// ------------------------------------------------------------- insertion

void insere_arvore(nodo*& raiz, int32_t v, bool& cresceu)
{
    if (raiz == nullptr) {
        raiz = new nodo{v, 0, nullptr, nullptr, nullptr};
        cresceu = true;
        return;
    }
    nodo* x = raiz;
    if (v == x->valor) {
        std::cout << "Dado ja foi inserido!\n";
        cresceu = false;
        return;
    }
    if (v < x->valor) {
        insere_arvore(x->esq, v, cresceu);
        if (x->esq->pai == nullptr)
            x->esq->pai = x;
        if (!cresceu)
            return;
        std::cout << "Atualizando fb...\n";
        if (x->fb == 0) {
            x->fb = -1;
        } else if (x->fb == -1) {
            raiz = balanceamento_esquerda(raiz);
            std::cout << "Final do balanceamento...\n";
            cresceu = false;
        } else {
            x->fb = 0;
            cresceu = false;
        }
    } else {
        insere_arvore(x->dir, v, cresceu);
        if (x->dir->pai == nullptr)
            x->dir->pai = x;
        if (!cresceu)
            return;
        std::cout << "Atualizando fb...\n";
        if (x->fb == 0) {
            x->fb = +1;
        } else if (x->fb == +1) {
            raiz = balanceamento_direita(raiz);
            std::cout << "Final do balanceamento...\n";
            cresceu = false;
        } else {
            x->fb = 0;
            cresceu = false;
        }
    }
}

// ------------------------------------------------------------- removal

int32_t maior(nodo*& raiz)
{
    if (raiz->dir != nullptr)
        return maior(raiz->dir);
    nodo* x = raiz;
    const int32_t valor = x->valor;
    raiz = x->esq;
    delete x;
    return valor;
}

void procura_arvore(nodo*& raiz)
{
    nodo* x = raiz;
    if (x->esq == nullptr) {
        raiz = x->dir;
        delete x;
    } else if (x->dir == nullptr) {
        raiz = x->esq;
        delete x;
    } else {
        x->valor = maior(x->esq);
    }
}

void remove_arvore(nodo*& raiz, int32_t v)
{
    if (raiz == nullptr)
        std::cout << "Dado nao esta na arvore!\n";
    else if (v == raiz->valor)
        procura_arvore(raiz);
    else if (v < raiz->valor)
        remove_arvore(raiz->esq, v);
    else
        remove_arvore(raiz->dir, v);
}

void libera_arvore(nodo* no)
{
    if (no == nullptr)
        return;
    libera_arvore(no->esq);
    libera_arvore(no->dir);
    delete no;
}

// ------------------------------------------------------------- views

void mostra_arvore(nodo* no, int32_t nivel)
{
    if (no == nullptr)
        return;
    if (no->dir != nullptr)
        mostra_arvore(no->dir, nivel + 1);
    for (int32_t i = 0; i < nivel; ++i)
        std::cout << "     ";
    std::cout << no->valor << std::endl;
    if (no->esq != nullptr)
        mostra_arvore(no->esq, nivel + 1);
}

void mostra_arvore_preorder(nodo* no)
{
    if (no == nullptr)
        return;
    std::cout << no->valor << "     ";
    mostra_arvore_preorder(no->esq);
    mostra_arvore_preorder(no->dir);
}

void mostra_arvore_inorder(nodo* no)
{
    if (no == nullptr)
        return;
    mostra_arvore_inorder(no->esq);
    std::cout << no->valor << "     ";
    mostra_arvore_inorder(no->dir);
}

void mostra_arvore_postorder(nodo* no)
{
    if (no == nullptr)
        return;
    mostra_arvore_postorder(no->esq);
    mostra_arvore_postorder(no->dir);
    std::cout << no->valor << "     ";
}

// ------------------------------------------------------------- command loop

// Reads into a temporary so that a failed read (no digits, out of range)
// leaves the value read last.  Once cin has failed it stays failed: every
// later read takes nothing and the command goes on with that same value.
// cin is tied to cout, so each read that can wait flushes the prompt first.
void le_valor(int32_t& valor_lido)
{
    int32_t v;
    if (std::cin >> v)
        valor_lido = v;
}

int main()
{
    nodo* raiz = nullptr;
    int32_t valor_lido = 0;
    bool cresceu = false;

    std::cout << "Arvore Binaria - Balanceamento AVL\n";
    for (;;) {
        std::cout << "[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ";
        int letra;
        do {
            letra = std::getchar();
        } while (letra != EOF && letra != 'I' && letra != 'i' && letra != 'D' && letra != 'd' &&
                 letra != 'M' && letra != 'm' && letra != 'L' && letra != 'l' && letra != 'F' &&
                 letra != 'f');
        // The end of the input ends the program as F does.
        if (letra == EOF || letra == 'F' || letra == 'f')
            break;
        switch (letra) {
        case 'I': case 'i':
            std::cout << "Valor: ";
            le_valor(valor_lido);
            insere_arvore(raiz, valor_lido, cresceu);
            break;
        case 'D': case 'd':
            std::cout << "Digite o valor a ser deletado: ";
            le_valor(valor_lido);
            remove_arvore(raiz, valor_lido);
            break;
        case 'M': case 'm':
            std::cout << "\nVisao em Arvore\n";
            mostra_arvore(raiz, 0);
            std::cout << "\nPre-order\n";
            mostra_arvore_preorder(raiz);
            std::cout << "\nIn-order\n";
            mostra_arvore_inorder(raiz);
            std::cout << "\nPost-order\n";
            mostra_arvore_postorder(raiz);
            std::cout << "\n";
            break;
        default:  // L, l
            libera_arvore(raiz);
            raiz = nullptr;
            std::cout << "\nArvore Excluida!\n";
            break;
        }
    }
    std::cout.flush();
    return 0;
}
