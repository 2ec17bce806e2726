// Microbenchmarks of the tree operations, in-process.
//
// The console writes into a string in memory (usa_console_memoria) that is
// cleared between batches, so what is measured is the tree work plus the
// formatting of the narration, without any system call.  Compare with
// bench/mede.sh, which times the whole program reading and writing files.
//
// Sizes are the number of values in the tree; the values are distinct,
// random 32-bit integers from a fixed seed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "arvore.h"
#include "console.h"
#include "sessao.h"

namespace {

std::vector<int32_t> valores_aleatorios(std::size_t n, uint64_t semente = 20240601)
{
    std::mt19937_64 rng(semente);
    std::unordered_set<int32_t> vistos;
    std::vector<int32_t> v;
    v.reserve(n);
    while (v.size() < n) {
        const auto x = static_cast<int32_t>(static_cast<uint32_t>(rng()));
        if (vistos.insert(x).second)
            v.push_back(x);
    }
    return v;
}

// A session whose output goes into `saida`; it reads nothing.
struct console_nulo {
    std::string saida;
    sessao s;
    console_nulo()
    {
        saida.reserve(std::size_t{1} << 20);
        usa_console_memoria(s.con, {}, saida);
    }
    // Drops whatever has been written so far.
    void esvazia()
    {
        descarrega_saida(s.con);
        saida.clear();
    }
};

nodo* constroi(const std::vector<int32_t>& valores, console_nulo& console)
{
    nodo* raiz = nullptr;
    bool cresceu = false;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        insere_arvore(console.s.arv, raiz, valores[i], cresceu);
        if ((i & 0xfff) == 0)
            console.esvazia();
    }
    console.esvazia();
    return raiz;
}

// Times building a tree of `valores` from empty; releasing it is not timed.
void mede_construcao(benchmark::State& state, const std::vector<int32_t>& valores)
{
    console_nulo console;
    for (auto _ : state) {
        nodo* raiz = constroi(valores, console);
        benchmark::DoNotOptimize(raiz);
        state.PauseTiming();
        libera_arvore(console.s.arv, raiz);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Building a tree of N random values from empty, narration included.
void BM_insere_aleatorio(benchmark::State& state)
{
    mede_construcao(state, valores_aleatorios(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_insere_aleatorio)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Building a tree of N ascending values (rotations at every other insert).
void BM_insere_crescente(benchmark::State& state)
{
    std::vector<int32_t> valores(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < valores.size(); ++i)
        valores[i] = static_cast<int32_t>(i);
    mede_construcao(state, valores);
}
BENCHMARK(BM_insere_crescente)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Inserting a value already present: a pure descent of the built tree plus
// one message.
void BM_insere_duplicado(benchmark::State& state)
{
    const auto valores = valores_aleatorios(static_cast<std::size_t>(state.range(0)));
    console_nulo console;
    nodo* raiz = constroi(valores, console);
    std::mt19937 rng(7);
    std::vector<int32_t> consultas(1 << 16);
    for (auto& c : consultas)
        c = valores[rng() % valores.size()];
    bool cresceu = false;
    std::size_t i = 0;
    for (auto _ : state) {
        insere_arvore(console.s.arv, raiz, consultas[i++ & 0xffff], cresceu);
        if ((i & 0xfff) == 0)
            console.esvazia();
    }
    state.SetItemsProcessed(state.iterations());
    libera_arvore(console.s.arv, raiz);
}
BENCHMARK(BM_insere_duplicado)->RangeMultiplier(10)->Range(1000, 1000000);

// Removing every value of a tree of N, in random order.
void BM_remove_aleatorio(benchmark::State& state)
{
    const auto valores = valores_aleatorios(static_cast<std::size_t>(state.range(0)));
    auto ordem = valores;
    std::shuffle(ordem.begin(), ordem.end(), std::mt19937(11));
    console_nulo console;
    for (auto _ : state) {
        state.PauseTiming();
        nodo* raiz = constroi(valores, console);
        state.ResumeTiming();
        for (const int32_t v : ordem)
            remove_arvore(console.s.arv, raiz, v);
        benchmark::DoNotOptimize(raiz);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_remove_aleatorio)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// The four views of the show command on a tree of N.
void BM_mostra_visoes(benchmark::State& state)
{
    const auto valores = valores_aleatorios(static_cast<std::size_t>(state.range(0)));
    console_nulo console;
    nodo* raiz = constroi(valores, console);
    std::size_t bytes = 0;
    for (auto _ : state) {
        mostra_arvore(console.s, raiz, 0);
        mostra_arvore_preorder(console.s, raiz);
        mostra_arvore_inorder(console.s, raiz);
        mostra_arvore_postorder(console.s, raiz);
        descarrega_saida(console.s.con);
        bytes += console.saida.size();
        console.saida.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    libera_arvore(console.s.arv, raiz);
}
BENCHMARK(BM_mostra_visoes)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// A whole session in memory on the inserts script ("i V" lines, then "f"):
// command scan, value reading, insertion and narration, no system calls.
void BM_sessao_inserts(benchmark::State& state)
{
    const auto valores = valores_aleatorios(static_cast<std::size_t>(state.range(0)));
    std::string script;
    for (const int32_t v : valores) {
        script += "i ";
        script += std::to_string(v);
        script += '\n';
    }
    script += "f\n";
    std::string saida;
    std::size_t bytes = 0;
    for (auto _ : state) {
        saida.clear();
        sessao s;
        usa_console_memoria(s.con, script, saida);
        executa_sessao(s);
        bytes += saida.size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_sessao_inserts)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
