#include "arvore.h"

#include <cstdlib>

#include "console.h"

namespace {

// Writes `texto` and reports the step it narrates, with where the text lies.
void narra(oficina& o, std::string_view texto, relato r)
{
    r.inicio_texto = conta_saida(*o.saida);
    escreve(*o.saida, texto);
    r.fim_texto = conta_saida(*o.saida);
    if (o.ouvido.funcao != nullptr) [[unlikely]] {
        r.texto = texto;
        o.ouvido.funcao(o.ouvido.dado, r);
    }
}

// Reports a step that prints nothing.
void relata(oficina& o, relato r)
{
    if (o.ouvido.funcao != nullptr) [[unlikely]] {
        r.inicio_texto = r.fim_texto = conta_saida(*o.saida);
        o.ouvido.funcao(o.ouvido.dado, r);
    }
}

// A rotation at `x`, whose message `texto` began at `inicio`, that left
// `topo` on top.
void relata_giro(oficina& o, giro tipo, const nodo* x, const nodo* topo, std::uint64_t inicio,
                 std::string_view texto)
{
    if (o.ouvido.funcao != nullptr) [[unlikely]]
        o.ouvido.funcao(o.ouvido.dado, relato{evento::rotacao, x->valor, x, topo, 0, 0, tipo,
                                               inicio, conta_saida(*o.saida), texto});
}

// A step of a way down at `no`, looking for `alvo`, going to `lado`; kept
// out of the walks' loops, which call it only when someone listens.
[[gnu::cold, gnu::noinline]] void relata_descida_ouvida(oficina& o, evento tipo, const nodo* no,
                                                        int32_t alvo, int32_t lado)
{
    const std::uint64_t aqui = conta_saida(*o.saida);
    relato r{tipo, no->valor, no, nullptr, 0, 0, giro::nenhum, aqui, aqui, {}};
    r.alvo = alvo;
    r.lado = lado;
    o.ouvido.funcao(o.ouvido.dado, r);
}

void relata_descida(oficina& o, evento tipo, const nodo* no, int32_t alvo, int32_t lado)
{
    if (o.ouvido.funcao != nullptr) [[unlikely]]
        relata_descida_ouvida(o, tipo, no, alvo, lado);
}

relato passo(evento tipo, int32_t valor, const nodo* no = nullptr)
{
    return relato{tipo, valor, no, nullptr, 0, 0, giro::nenhum, 0, 0, {}};
}

// Makes sure the walks have room for one node more than the store holds,
// then makes that node.  Returns nullptr, having changed nothing the tree
// uses, when either cannot be had.
nodo* obtem_nodo(oficina& o, int32_t v)
{
    if (!reserva_caminho(o, o.nodos.em_uso + 1))
        return nullptr;
    return cria_nodo(o.nodos, v);
}

// REQUIRES: nothing links to `no` any more.  Returns the value it held.
int32_t desliga(oficina& o, nodo* no)
{
    const int32_t valor = no->valor;
    relata(o, passo(evento::removido, valor, no));
    libera_nodo(o.nodos, no);
    return valor;
}

// The link that holds `caminho[i]`: the root link for the top of the path,
// else the child field of the node above on the side of `v`.
nodo*& ligacao_no_caminho(oficina& o, nodo*& raiz, std::size_t i, int32_t v)
{
    if (i == 0)
        return raiz;
    nodo* acima = o.caminho[i - 1];
    return v < acima->valor ? acima->esq : acima->dir;
}

}  // namespace

bool reserva_caminho(oficina& o, std::size_t nodos)
{
    if (nodos <= o.capacidade_caminho)
        return true;
    // Doubling keeps the cost of growing to a constant per node.  When memory
    // is short, a little more room is still worth having: the refusal then
    // comes where the memory ends, not where the next doubling would.
    const std::size_t dobro = o.capacidade_caminho < 64 ? 64 : o.capacidade_caminho * 2;
    const std::size_t pouco = nodos + 64;
    for (const std::size_t nova : {dobro > nodos ? dobro : nodos, pouco, nodos}) {
        void* maior_caminho = std::realloc(static_cast<void*>(o.caminho), nova * sizeof(nodo*));
        if (maior_caminho != nullptr) {
            o.caminho = static_cast<nodo**>(maior_caminho);
            o.capacidade_caminho = nova;
            return true;
        }
    }
    return false;
}

oficina::~oficina()
{
    std::free(static_cast<void*>(caminho));
}

// Descends to the empty link where `v` belongs, keeping the path, hangs the
// new leaf there, then climbs the path back while the subtree below has
// grown: each node on the way is examined and its `fb` moves one step
// towards the side that grew, until one returns to 0 or is rebalanced.
void insere_arvore(oficina& o, nodo*& raiz, int32_t v, bool& cresceu)
{
    cresceu = false;
    std::size_t n = 0;
    nodo** ligacao = &raiz;
    while (*ligacao != nullptr) {
        nodo* no = *ligacao;
        if (v == no->valor) {
            relata_descida(o, evento::comparado, no, v, 0);
            narra(o, "Dado ja foi inserido!\n", passo(evento::repetido, no->valor, no));
            return;
        }
        o.caminho[n++] = no;
        const bool esquerda = v < no->valor;
        relata_descida(o, evento::comparado, no, v, esquerda ? -1 : +1);
        ligacao = esquerda ? &no->esq : &no->dir;
    }
    nodo* novo = obtem_nodo(o, v);
    if (novo == nullptr) {
        narra(o, "Memoria insuficiente!\n", passo(evento::sem_memoria, 0));
        return;
    }
    *ligacao = novo;
    // The only node below the top whose `pai` is ever empty is a fresh leaf;
    // it learns its parent from the level above.
    if (n > 0)
        novo->pai = o.caminho[n - 1];
    relata(o, passo(evento::criado, novo->valor, novo));

    while (n > 0) {
        const std::size_t i = --n;
        nodo* no = o.caminho[i];
        const int32_t lado = v < no->valor ? -1 : +1;  // the side that grew
        relato exame = passo(evento::examinado, no->valor, no);
        exame.fb_antes = no->fb;
        exame.fb_depois = no->fb + lado;
        narra(o, "Atualizando fb...\n", exame);
        if (no->fb == 0) {
            no->fb = lado;
            continue;  // this subtree grew too
        }
        if (no->fb == lado) {
            nodo*& acima = ligacao_no_caminho(o, raiz, i, v);
            acima = lado < 0 ? balanceamento_esquerda(o, acima) : balanceamento_direita(o, acima);
            narra(o, "Final do balanceamento...\n", passo(evento::balanceado, acima->valor, acima));
        } else {
            no->fb = 0;
        }
        return;
    }
    cresceu = true;
}

// L is the child that grew.  When L leans the same way as X, one rotation
// suffices; when it leans the other way, its inner child G comes to the top.
// L with no inner child at all happens only when a removal left X's `fb`
// stale and L is the leaf just created: the single rotation is the one that
// can be made, and the narration names it.
nodo* balanceamento_esquerda(oficina& o, nodo*& raiz)
{
    nodo* x = raiz;
    nodo* l = x->esq;
    const std::uint64_t inicio = conta_saida(*o.saida);
    giro tipo;
    std::string_view texto;
    if (l->fb == -1 || l->dir == nullptr) {
        texto = "Rotacao a direita...\n";
        escreve(*o.saida, texto);
        raiz = rotacao_direita(raiz);
        tipo = giro::direita;
    } else {
        texto = "Rotacao a esquerda_direita...\n";
        escreve(*o.saida, texto);
        raiz = rotacao_esquerda_direita(raiz);
        tipo = giro::esquerda_direita;
    }
    raiz->fb = 0;
    relata_giro(o, tipo, x, raiz, inicio, texto);
    return raiz;
}

nodo* balanceamento_direita(oficina& o, nodo*& raiz)
{
    nodo* x = raiz;
    nodo* r = x->dir;
    const std::uint64_t inicio = conta_saida(*o.saida);
    giro tipo;
    std::string_view texto;
    if (r->fb == +1 || r->esq == nullptr) {
        texto = "Rotacao a esquerda...\n";
        escreve(*o.saida, texto);
        raiz = rotacao_esquerda(raiz);
        tipo = giro::esquerda;
    } else {
        texto = "Rotacao a direita_esquerda...\n";
        escreve(*o.saida, texto);
        raiz = rotacao_direita_esquerda(raiz);
        tipo = giro::direita_esquerda;
    }
    raiz->fb = 0;
    relata_giro(o, tipo, x, raiz, inicio, texto);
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
nodo* rotacao_esquerda_direita(nodo* const& raiz)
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

nodo* rotacao_direita_esquerda(nodo* const& raiz)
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

void remove_arvore(oficina& o, nodo*& raiz, int32_t v)
{
    nodo** ligacao = &raiz;
    while (*ligacao != nullptr) {
        nodo* no = *ligacao;
        const int32_t lado = v < no->valor ? -1 : v > no->valor ? +1 : 0;
        relata_descida(o, evento::comparado, no, v, lado);
        if (lado == 0)
            break;
        ligacao = lado < 0 ? &no->esq : &no->dir;
    }
    if (*ligacao == nullptr) {
        narra(o, "Dado nao esta na arvore!\n", passo(evento::ausente, v));
        return;
    }
    procura_arvore(o, *ligacao);
}

void procura_arvore(oficina& o, nodo*& raiz)
{
    nodo* no = raiz;
    if (no->esq == nullptr) {
        raiz = no->dir;
    } else if (no->dir == nullptr) {
        raiz = no->esq;
    } else {
        no->valor = maior(o, no->esq);
        relata(o, passo(evento::recebe_valor, no->valor, no));
        return;
    }
    desliga(o, no);
}

int32_t maior(oficina& o, nodo*& raiz)
{
    nodo** ligacao = &raiz;
    while ((*ligacao)->dir != nullptr) {
        relata_descida(o, evento::maior_passo, *ligacao, 0, +1);
        ligacao = &(*ligacao)->dir;
    }
    nodo* no = *ligacao;
    relata_descida(o, evento::maior_passo, no, 0, 0);
    *ligacao = no->esq;
    return desliga(o, no);
}

// Releases the nodes with no path kept: while the node in hand has a left
// child, a right rotation brings that child up; once it has none, the node
// goes and its right subtree is next.
void libera_arvore(oficina& o, nodo*& raiz)
{
    nodo* no = raiz;
    while (no != nullptr) {
        if (nodo* e = no->esq; e != nullptr) {
            no->esq = e->dir;
            e->dir = no;
            no = e;
        } else {
            nodo* d = no->dir;
            libera_nodo(o.nodos, no);
            no = d;
        }
    }
    raiz = nullptr;
}
