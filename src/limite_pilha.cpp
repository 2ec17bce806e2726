// The native build's cap on nodes: as many levels as the calling thread's
// stack has room for, at `pilha_por_nivel` bytes a level, leaving
// `reserva_pilha` for the frames below the first level.

#include <pthread.h>

#include "nodos.h"

std::size_t limite_nodos_plataforma()
{
    pthread_attr_t atributos;
    void* base = nullptr;
    std::size_t tamanho = 0;
    if (pthread_getattr_np(pthread_self(), &atributos) != 0)
        return 0;
    pthread_attr_getstack(&atributos, &base, &tamanho);
    pthread_attr_destroy(&atributos);
    return tamanho > reserva_pilha ? (tamanho - reserva_pilha) / pilha_por_nivel : 0;
}
