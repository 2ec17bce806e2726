// The page's engine: the command loop of avl_nucleo, run on input that the
// page hands over as the learner types or as a lesson plays, with every byte
// of output handed back at once.
//
// Only the read may suspend.  `espera_entrada` is the one asynchronous
// import: under Asyncify the loop unwinds there and resumes when the page's
// promise settles.  The build instruments just the functions on the way from
// `executa` down to it; output, reports and the walks of the tree are plain
// synchronous calls, so a deep recursion is never unwound.
//
// Each session is a fresh instance of the module, so the store, the console
// and `valor_lido` start as on a fresh page load.
//
// The page reads the engine's state only through the functions exported
// below, never through the layout of `nodo`.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console.h"
#include "nodos.h"
#include "relatos.h"
#include "sessao.h"

// How many nodes the page holds at most, and so how deep a tree can grow.
// On Chromium's main thread a fresh page runs out of stack for the deepest
// walk, insertion at the bottom of a chain, near 5,400 levels (measured; see
// the README), and the others near 5,600 to 7,700: this cap leaves a margin of
// more than two and a half times.  The page checks it against the browser at
// hand when it opens, and lowers it there if need be.
constexpr std::size_t limite_nodos_pagina = 2000;

std::size_t limite_nodos_plataforma()
{
    return limite_nodos_pagina;
}

namespace {

EM_ASYNC_JS(std::size_t, espera_entrada, (unsigned char* destino, std::size_t tamanho), {
    return await Module["espera_entrada"](destino, tamanho);
});

EM_JS(void, entrega_saida, (const char* dados, std::size_t tamanho), {
    Module["entrega_saida"](dados, tamanho);
});

std::size_t le_da_pagina(unsigned char* destino, std::size_t tamanho)
{
    return espera_entrada(destino, tamanho);
}

void escreve_na_pagina(const char* dados, std::size_t tamanho)
{
    entrega_saida(dados, tamanho);
}

// A report as the page reads it: nine 32-bit words.
constexpr std::size_t campos_relato = 9;
std::vector<int32_t> relatos;

int32_t nome_de(const nodo* no)
{
    return static_cast<int32_t>(reinterpret_cast<std::uintptr_t>(no));
}

void anota_relato(const relato& r)
{
    const std::uint64_t posicao = conta_saida();
    relatos.insert(relatos.end(),
                   {static_cast<int32_t>(r.tipo), r.valor, nome_de(r.no), nome_de(r.outro),
                    r.fb_antes, r.fb_depois, static_cast<int32_t>(r.rotacao),
                    static_cast<int32_t>(posicao & 0xffffffffu),
                    static_cast<int32_t>(posicao >> 32)});
}

nodo* raiz = nullptr;

// The walk: for each node in pre-order, its name, value, stored `fb`, and
// which children follow it (1 the left, 2 the right, 3 both).
constexpr std::size_t campos_nodo = 4;
std::vector<int32_t> percurso;

void percorre(const nodo* no)
{
    if (no == nullptr)
        return;
    percurso.insert(percurso.end(),
                    {nome_de(no), no->valor, no->fb,
                     (no->esq != nullptr ? 1 : 0) | (no->dir != nullptr ? 2 : 0)});
    percorre(no->esq);
    percorre(no->dir);
}

}  // namespace

extern "C" {

// Runs one session to its end.  With `ouvir`, every step is reported.
EMSCRIPTEN_KEEPALIVE void executa(int ouvir)
{
    ouvinte_atual = ouvir != 0 ? anota_relato : nullptr;
    usa_console_canal({le_da_pagina, escreve_na_pagina});
    executa_sessao(raiz);
}

EMSCRIPTEN_KEEPALIVE std::size_t limite_nodos_padrao()
{
    return limite_nodos_pagina;
}

EMSCRIPTEN_KEEPALIVE void muda_limite_nodos(std::size_t limite)
{
    define_limite_nodos(limite);
}

// The reports made since the last call of `descarta_relatos`.
EMSCRIPTEN_KEEPALIVE const int32_t* relatos_dados()
{
    return relatos.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t relatos_quantos()
{
    return relatos.size() / campos_relato;
}

EMSCRIPTEN_KEEPALIVE void descarta_relatos()
{
    relatos.clear();
}

// Walks the tree as it stands and returns how many nodes it has; the walk is
// then at `percurso_dados`, `campos_nodo` words a node.
EMSCRIPTEN_KEEPALIVE std::size_t percorre_arvore()
{
    percurso.clear();
    percorre(raiz);
    return percurso.size() / campos_nodo;
}

EMSCRIPTEN_KEEPALIVE const int32_t* percurso_dados()
{
    return percurso.data();
}

}
