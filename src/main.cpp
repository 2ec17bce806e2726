// Entry point: one session on standard input and output.
//
// No walk of the tree recurses, so the session needs no more stack than any
// small program, however deep the tree grows; memory is its only bound, and
// an insertion that finds none is refused with a message.

#include <cstdio>
#include <cstring>
#include <memory>

#include "sessao.h"

int main()
{
    // On the heap: the console's buffers are larger than a small stack.
    const auto s = std::make_unique<sessao>();
    usa_console_padrao(s->con);
    executa_sessao(*s);
    if (s->con.erro_escrita != 0) {
        std::fprintf(stderr, "avl: %s\n", std::strerror(s->con.erro_escrita));
        return 1;
    }
    return 0;
}
