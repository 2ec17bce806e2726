// The console program with the page's cap on nodes: reads standard input,
// writes standard output, exactly as `avl` does, but holds no more nodes
// than the first argument says.  The browser tests take what it prints as
// the expected output of scripts that go past the page's cap.

#include <cstdlib>

#include "console.h"
#include "nodos.h"
#include "sessao.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    define_limite_nodos(std::strtoull(argv[1], nullptr, 10));
    nodo* raiz = nullptr;
    usa_console_padrao();
    executa_sessao(raiz);
    return 0;
}
