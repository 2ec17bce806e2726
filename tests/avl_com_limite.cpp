// The console program with its store capped at the first argument's number
// of nodes: what a run that ran out of memory at that many nodes must print.

#include <cstdlib>
#include <memory>

#include "sessao.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const auto s = std::make_unique<sessao>();
    s->arv.nodos.limite = std::strtoull(argv[1], nullptr, 10);
    usa_console_padrao(s->con);
    executa_sessao(*s);
    return 0;
}
