#include "nodos.h"

#include <cstdlib>

#include "arvore.h"

namespace {
// About 64 KiB a block: few enough calls to malloc, little left unused.
constexpr std::size_t nodos_por_bloco = 2046;
}  // namespace

struct bloco_nodos {
    bloco_nodos* anterior;
    nodo nodos[nodos_por_bloco];
};

deposito::~deposito()
{
    while (blocos != nullptr) {
        bloco_nodos* anterior = blocos->anterior;
        std::free(blocos);
        blocos = anterior;
    }
}

nodo* cria_nodo(deposito& d, int32_t v)
{
    if (d.em_uso >= d.limite)
        return nullptr;
    nodo* no = d.livres;
    if (no != nullptr) {
        d.livres = no->dir;
    } else {
        if (d.blocos == nullptr || d.usados_no_bloco == nodos_por_bloco) {
            auto* novo = static_cast<bloco_nodos*>(std::malloc(sizeof(bloco_nodos)));
            if (novo == nullptr)
                return nullptr;
            novo->anterior = d.blocos;
            d.blocos = novo;
            d.usados_no_bloco = 0;
        }
        no = &d.blocos->nodos[d.usados_no_bloco++];
    }
    ++d.em_uso;
    *no = nodo{v, 0, nullptr, nullptr, nullptr};
    return no;
}

void libera_nodo(deposito& d, nodo* no)
{
    no->dir = d.livres;
    d.livres = no;
    --d.em_uso;
}
