// The tree the real core holds after a session: reads a session's input on
// standard input, runs it through the same loop the console program runs
// (its output is discarded), and prints the tree it leaves, one line per node
// in pre-order:
//
//   valor fb esq_valor|- dir_valor|-
//
// The browser tests of the drawing take this as the truth about what the
// page's engine holds, factors that removal left stale included.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "arvore.h"
#include "console.h"
#include "sessao.h"

namespace {

std::string nome_filho(const nodo* filho)
{
    return filho == nullptr ? std::string("-") : std::to_string(filho->valor);
}

// Iterative: removal does not rebalance, so a tree may be as deep as it has
// nodes.
void escreve_percurso(const nodo* raiz)
{
    std::vector<const nodo*> pilha;
    if (raiz != nullptr)
        pilha.push_back(raiz);
    std::string linhas;
    while (!pilha.empty()) {
        const nodo* no = pilha.back();
        pilha.pop_back();
        linhas += std::to_string(no->valor) + ' ' + std::to_string(no->fb) + ' ' +
                  nome_filho(no->esq) + ' ' + nome_filho(no->dir) + '\n';
        if (no->dir != nullptr)
            pilha.push_back(no->dir);
        if (no->esq != nullptr)
            pilha.push_back(no->esq);
    }
    std::fwrite(linhas.data(), 1, linhas.size(), stdout);
}

}  // namespace

int main()
{
    const std::string entrada{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::string saida;
    sessao s;
    usa_console_memoria(s.con, entrada, saida);
    executa_sessao(s);
    escreve_percurso(s.raiz);
    return 0;
}
