// Entry point: runs the session on a thread whose stack is large enough for
// the deepest tree the memory can hold.
//
// Removal does not rebalance, so a script can make the tree as deep as it
// has values, and every walk recurses once per level.  The default 8 MiB
// stack would end such a run with a crash near 100,000 levels.  The loop
// thread's stack is instead reserved without committing it (pages are only
// used as the recursion reaches them), sized from the memory the process may
// have; the tree then holds no more nodes than that stack has levels for.

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include "console.h"
#include "sessao.h"

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::size_t pilha_minima = 8 * mib;
constexpr std::size_t pilha_maxima = std::size_t{64} << 30;

// Under an address-space limit, what is left is shared between the stack and
// the nodes so that both run out together: each node of a chain costs its
// own size plus a level of stack.  Otherwise the stack may take as much
// address space as there is physical memory, committed only as it is used.
std::size_t escolhe_tamanho_pilha()
{
    const auto pagina = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t tamanho = static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * pagina;
    rlimit limite{};
    if (getrlimit(RLIMIT_AS, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY) {
        std::size_t em_uso = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            unsigned long paginas = 0;
            if (std::fscanf(statm, "%lu", &paginas) == 1)
                em_uso = paginas * pagina;
            std::fclose(statm);
        }
        const std::size_t livre = limite.rlim_cur > em_uso ? limite.rlim_cur - em_uso : 0;
        // Each node also carries a share of its block and of the heap's
        // bookkeeping; 16 bytes covers both.
        const std::size_t por_nivel = pilha_por_nivel + sizeof(nodo) + 16;
        const std::size_t para_pilha = livre / por_nivel * pilha_por_nivel;
        if (para_pilha < tamanho)
            tamanho = para_pilha;
    }
    if (tamanho > pilha_maxima)
        tamanho = pilha_maxima;
    return tamanho / pagina * pagina;
}

struct sessao_padrao {
    nodo* raiz = nullptr;
};

void* executa(void* argumento)
{
    auto* sessao = static_cast<sessao_padrao*>(argumento);
    usa_console_padrao();
    executa_sessao(sessao->raiz);
    return nullptr;
}

// Runs the session on a thread with a stack of `tamanho` bytes.  Returns
// false, having run nothing, when no such stack or thread can be had.
bool executa_com_pilha(sessao_padrao& sessao, std::size_t tamanho)
{
    void* pilha = mmap(nullptr, tamanho, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (pilha == MAP_FAILED)
        return false;
    // A guard page, so that an overflow faults instead of writing elsewhere.
    mprotect(pilha, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE);

    pthread_attr_t atributos;
    pthread_t linha;
    bool iniciou = pthread_attr_init(&atributos) == 0;
    iniciou = iniciou && pthread_attr_setstack(&atributos, pilha, tamanho) == 0 &&
              pthread_create(&linha, &atributos, executa, &sessao) == 0;
    pthread_attr_destroy(&atributos);
    if (!iniciou) {
        munmap(pilha, tamanho);
        return false;
    }
    pthread_join(linha, nullptr);
    // The stack and the tree stay until the process ends.
    return true;
}

}  // namespace

int main()
{
    sessao_padrao sessao;
    const auto pagina = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t tamanho = escolhe_tamanho_pilha(); tamanho >= pilha_minima;
         tamanho = tamanho / 2 / pagina * pagina) {
        if (executa_com_pilha(sessao, tamanho))
            return 0;
    }
    executa(&sessao);
    return 0;
}
