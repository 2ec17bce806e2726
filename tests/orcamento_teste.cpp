// A fed session with an output budget: each call stops once it has printed
// that much, between commands or inside a view, and the next goes on.  The
// bytes and the command records must be those of the session run with no
// budget, whatever the budget and whatever walks run between the calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sessao.h"

namespace {

struct alimentada {
    sessao s;
    std::string saida;
    std::vector<registro_comando> registros;

    alimentada()
    {
        usa_console_funcao(
            s.con,
            [](void* dado, const char* bytes, std::size_t tamanho) {
                static_cast<alimentada*>(dado)->saida.append(bytes, tamanho);
            },
            this);
        s.ao_comando = [](void* dado, const registro_comando& r) {
            static_cast<alimentada*>(dado)->registros.push_back(r);
        };
        s.dado_comando = this;
    }
};

bool operator==(const registro_comando& a, const registro_comando& b)
{
    return a.letra == b.letra && a.inicio_entrada == b.inicio_entrada &&
           a.fim_entrada == b.fim_entrada && a.inicio_saida == b.inicio_saida &&
           a.fim_saida == b.fim_saida && a.inicio_resposta == b.inicio_resposta &&
           a.fim_resposta == b.fim_resposta;
}

const unsigned char* bytes_de(const std::string& texto)
{
    return reinterpret_cast<const unsigned char*>(texto.data());
}

// A chain `niveis` deep: each `i -k`, `d -k`, `i -k` puts -k on top, since
// removal does not rebalance.
std::string corrente(int niveis)
{
    std::string texto;
    for (int k = 0; k < niveis; ++k) {
        const std::string v = std::to_string(-k);
        texto += "i " + v + "\nd " + v + "\ni " + v + "\n";
    }
    return texto;
}

std::string arvore_aleatoria(unsigned semente, int valores)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> valor(-200, 200);
    std::string texto;
    for (int n = 0; n < valores; ++n) {
        texto += "i " + std::to_string(valor(gerador)) + "\n";
        if (n % 5 == 4)
            texto += "d " + std::to_string(valor(gerador)) + "\n";
    }
    return texto;
}

// Feeds `entrada` at once with `orcamento`, then goes on while the session
// says work is left, walking the whole tree between the calls as the page
// does when it draws.  Returns how many calls it took.
int alimenta_com_orcamento(alimentada& a, const std::string& entrada, std::uint64_t orcamento)
{
    a.s.orcamento_saida = orcamento;
    alimenta_sessao(a.s, bytes_de(entrada), entrada.size());
    int chamadas = 1;
    while (resta_trabalho(a.s)) {
        std::size_t passos = 0;
        percorre_arvore(a.s.arv, a.s.raiz, false, [&](const nodo*, momento, int32_t) { ++passos; });
        EXPECT_EQ(passos, 3 * a.s.arv.nodos.em_uso);
        alimenta_sessao(a.s, nullptr, 0);
        ++chamadas;
    }
    encerra_sessao(a.s);
    return chamadas;
}

TEST(orcamento, views_stopped_at_every_budget_print_the_bytes_and_records_of_the_whole_run)
{
    const struct {
        const char* nome;
        std::string entrada;
        bool tem_nos;  // so that one byte of budget stops inside a view
    } casos[] = {
        {"an empty tree shown", "m\nf\n", false},
        {"a chain 40 levels deep shown", corrente(40) + "m\nf\n", true},
        {"a chain leaning left, shown twice around a removal",
         "i 1\nd 1\ni 1\ni 2\nd 2\ni 2\ni 3\nd 3\ni 3\nM\nd 2\nm\nf\n", true},
        {"a random tree shown", arvore_aleatoria(11, 60) + "m\n", true},
        {"a random tree shown, changed and shown again, the input ending in a view",
         arvore_aleatoria(12, 40) + "m\ni 500\nd 7\nm\nl\nm\ni 3\nm", true},
    };
    for (const auto& caso : casos) {
        alimentada inteira;
        alimenta_sessao(inteira.s, bytes_de(caso.entrada), caso.entrada.size());
        EXPECT_FALSE(resta_trabalho(inteira.s)) << caso.nome;
        encerra_sessao(inteira.s);

        for (std::uint64_t orcamento = 1; orcamento <= inteira.saida.size() + 1; ++orcamento) {
            alimentada partida;
            const int chamadas = alimenta_com_orcamento(partida, caso.entrada, orcamento);
            ASSERT_EQ(partida.saida, inteira.saida) << caso.nome << ", budget " << orcamento;
            ASSERT_EQ(partida.registros.size(), inteira.registros.size())
                << caso.nome << ", budget " << orcamento;
            for (std::size_t i = 0; i < partida.registros.size(); ++i)
                ASSERT_TRUE(partida.registros[i] == inteira.registros[i])
                    << caso.nome << ", budget " << orcamento << ", record " << i;
            if (orcamento == 1 && caso.tem_nos) {
                EXPECT_GT(chamadas, static_cast<int>(inteira.registros.size()))
                    << caso.nome << ": a budget of one byte stops inside the views";
            }
        }
    }
}

// One byte of budget stops after every step of the walk, so a view of a
// chain takes about as many calls as it prints lines, and each call prints
// no more than one step's output past its budget.
TEST(orcamento, a_view_of_a_chain_goes_on_one_step_per_call)
{
    const std::string antes = corrente(300);
    alimentada a;
    alimenta_sessao(a.s, bytes_de(antes), antes.size());
    ASSERT_FALSE(resta_trabalho(a.s));
    const std::size_t ja = a.saida.size();

    a.s.orcamento_saida = 1;
    alimenta_sessao(a.s, bytes_de(std::string("m\n")), 2);
    std::size_t chamadas = 1;
    std::size_t maior = 0;
    std::size_t antes_da_chamada = a.saida.size();
    while (resta_trabalho(a.s)) {
        alimenta_sessao(a.s, nullptr, 0);
        ++chamadas;
        maior = std::max(maior, a.saida.size() - antes_da_chamada);
        antes_da_chamada = a.saida.size();
    }
    EXPECT_GE(chamadas, 300u) << "the sideways view of 300 lines stopped at every line";
    EXPECT_LE(maior, 5u * 300 + 32) << "a call printed more than one line of the view";

    alimentada inteira;
    const std::string tudo = antes + "m\n";
    alimenta_sessao(inteira.s, bytes_de(tudo), tudo.size());
    EXPECT_EQ(a.saida, inteira.saida);
    EXPECT_GT(a.saida.size(), ja);
}

}  // namespace
