#include "relatos.h"

ouvinte_arvore ouvinte_atual = nullptr;

[[gnu::noinline]] void entrega_relato(evento tipo, int32_t valor, const nodo* no,
                                      int32_t fb_antes, int32_t fb_depois)
{
    ouvinte_atual(relato{tipo, valor, no, nullptr, fb_antes, fb_depois, giro::nenhum});
}

[[gnu::noinline]] void entrega_rotacao(giro tipo, const nodo* x, const nodo* topo)
{
    ouvinte_atual(relato{evento::rotacao, x->valor, x, topo, 0, 0, tipo});
}
