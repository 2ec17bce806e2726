#include "nodos.h"

#include <cstdlib>

namespace {

constexpr std::size_t nodos_por_bloco = 2046;

struct bloco {
    bloco* anterior;
    nodo nodos[nodos_por_bloco];
};

bloco* blocos = nullptr;  // every block obtained; kept for the whole run
std::size_t usados_no_bloco = nodos_por_bloco;
nodo* livres = nullptr;   // released nodes, chained through `dir`
std::size_t nodos_em_uso = 0;
std::size_t limite = 0;
bool limite_definido = false;

}  // namespace

nodo* cria_nodo(int32_t v)
{
    if (nodos_em_uso >= limite_nodos())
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

std::size_t conta_nodos()
{
    return nodos_em_uso;
}

std::size_t limite_nodos()
{
    if (!limite_definido)
        define_limite_nodos(limite_nodos_plataforma());
    return limite;
}

void define_limite_nodos(std::size_t novo)
{
    limite = novo;
    limite_definido = true;
}
