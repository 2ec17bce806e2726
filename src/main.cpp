// Entry point: runs the session on a thread whose stack is large enough for
// the deepest tree the memory can hold.
//
// Removal does not rebalance, so a script can make the tree as deep as it
// has values, and every walk recurses once per level.  The default 8 MiB
// stack would end such a run with a crash near 100,000 levels.  The loop
// thread's stack is instead reserved without committing it (pages are only
// used as the recursion reaches them), sized from the memory the process may
// have; the tree then holds no more nodes than that stack has levels for.
//
// Under an address-space limit (`ulimit -v`) the main thread's stack is a
// poor fallback: its nominal size is 8 MiB, but it takes address space only
// as the recursion reaches it, by which time the nodes may have taken what it
// needed, and a deep walk would crash where an insertion should have been
// refused.  There the loop runs on a stack mapped in full before the first
// node is made, however small it must be, so that the nodes can only have
// what is left; the stack gets the share of the free address space that
// leaves room for one node per level it holds.  Only when no thread can be
// made at all does the loop run on the main thread, its cap cut to the levels
// for which the stack's growth and the nodes both fit in what is left then.

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "console.h"
#include "nodos.h"
#include "sessao.h"

namespace {

constexpr std::size_t kib = std::size_t{1} << 10;
constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::size_t pilha_padrao = 8 * mib;
constexpr std::size_t pilha_maxima = std::size_t{64} << 30;
// What the heap maps beyond the nodes themselves: the block being filled
// (2,046 nodes) and the 128 KiB that malloc adds each time it grows the heap.
constexpr std::size_t folga_heap = 256 * kib;
// Each node also carries a share of its block and of the heap's
// bookkeeping; 16 bytes covers both.
constexpr std::size_t custo_nivel = pilha_por_nivel + sizeof(nodo) + 16;

std::size_t pagina()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The address space the process may still map under RLIMIT_AS, or nothing
// when there is no such limit.
std::optional<std::size_t> le_espaco_livre()
{
    rlimit limite{};
    if (getrlimit(RLIMIT_AS, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    std::size_t em_uso = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long paginas = 0;
        if (std::fscanf(statm, "%lu", &paginas) == 1)
            em_uso = paginas * pagina();
        std::fclose(statm);
    }
    return limite.rlim_cur > em_uso ? limite.rlim_cur - em_uso : 0;
}

// How many levels fit in `livre` bytes of address space, each with its level
// of stack and its node, once the stack's reserve and the heap's slack are
// set aside.
std::size_t conta_niveis_que_cabem(std::size_t livre)
{
    const std::size_t fixo = reserva_pilha + folga_heap;
    return livre > fixo ? (livre - fixo) / custo_nivel : 0;
}

struct sessao_padrao {
    nodo* raiz = nullptr;
    // Under an address-space limit, the levels for which the stack and the
    // nodes both fit.
    std::optional<std::size_t> niveis_no_espaco;
};

void* executa(void* argumento)
{
    auto* sessao = static_cast<sessao_padrao*>(argumento);
    usa_console_padrao();
    if (sessao->niveis_no_espaco)
        define_limite_nodos(std::min(limite_nodos_plataforma(), *sessao->niveis_no_espaco));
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
    mprotect(pilha, pagina(), PROT_NONE);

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
    // One heap for both threads: the loop thread's own would reserve 64 MiB
    // of address space at its first node, which the sharing knows nothing of.
    mallopt(M_ARENA_MAX, 1);

    sessao_padrao sessao;
    // Without a limit, the stack may take as much address space as there is
    // physical memory, committed only as it is used, and a thread is worth
    // making only while its stack is larger than the main thread's.
    std::size_t tamanho = static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * pagina();
    std::size_t menor = pilha_padrao;
    if (const auto livre = le_espaco_livre()) {
        sessao.niveis_no_espaco = conta_niveis_que_cabem(*livre);
        tamanho = std::min(tamanho, reserva_pilha + *sessao.niveis_no_espaco * pilha_por_nivel);
        menor = reserva_pilha + pilha_por_nivel;
    }
    for (tamanho = std::min(tamanho, pilha_maxima) / pagina() * pagina(); tamanho >= menor;
         tamanho = tamanho / 2 / pagina() * pagina()) {
        if (executa_com_pilha(sessao, tamanho))
            return saida_falhou() ? 1 : 0;
    }
    // The stacks tried have been unmapped; share what is left now.
    if (const auto livre = le_espaco_livre())
        sessao.niveis_no_espaco = conta_niveis_que_cabem(*livre);
    executa(&sessao);
    // Output that could not be written is a failure, already reported.
    return saida_falhou() ? 1 : 0;
}
