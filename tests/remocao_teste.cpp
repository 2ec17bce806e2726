// Removal: plain search-tree unlinking that leaves every `fb` and `pai` as it
// was, and long random mixes of insertions and removals that must keep the
// search order and never crash on the balance factors removal left stale.

#include <random>
#include <set>

#include "apoio.h"

namespace {

using namespace apoio;

struct remocao_caso {
    const char* nome;
    std::vector<int32_t> insercoes;
    int32_t removido;
    std::string mensagem;
    std::string forma;
};

void PrintTo(const remocao_caso& caso, std::ostream* os)
{
    *os << caso.nome;
}

class remocao : public arvore_teste, public ::testing::WithParamInterface<remocao_caso> {};

TEST_P(remocao, unlinks_without_rebalancing)
{
    const remocao_caso& caso = GetParam();
    insere_todos(caso.insercoes);
    EXPECT_EQ(remove(caso.removido), caso.mensagem) << "removing " << caso.removido;
    EXPECT_EQ(forma(raiz), caso.forma) << "removing " << caso.removido;
}

INSTANTIATE_TEST_SUITE_P(
    casos, remocao,
    ::testing::Values(
        remocao_caso{"from_empty_tree", {}, 5, ausente, "-"},
        remocao_caso{"absent_value", {20, 10, 30}, 25, ausente, "20(10,30)"},
        remocao_caso{"only_node", {7}, 7, "", "-"},
        remocao_caso{"leaf", {20, 10, 30}, 10, "", "20(-,30)"},
        remocao_caso{"only_right_child_moves_up", {20, 10, 30, 40}, 30, "", "20(10,40)"},
        remocao_caso{"only_left_child_moves_up", {20, 10, 30, 5}, 10, "", "20(5,30)"},
        remocao_caso{"two_children_take_the_predecessor", {20, 10, 30}, 20, "", "10(-,30)"},
        // 40 is the largest on the left of 50; its own left child 35 takes
        // its place.
        remocao_caso{"predecessor_with_a_left_child",
                     {50, 30, 70, 20, 40, 60, 80, 10, 35}, 50, "",
                     "40(30(20(10,-),35),70(60,80))"}),
    [](const auto& p) { return std::string(p.param.nome); });

using remocao_simples = arvore_teste;

TEST_F(remocao_simples, two_children_keep_the_node_and_its_fields)
{
    insere_todos({20, 10, 30});
    nodo* topo = raiz;
    remove(20);
    EXPECT_EQ(raiz, topo) << "the top node stays and takes over 10";
    EXPECT_EQ(raiz->valor, 10);
    EXPECT_EQ(raiz->esq, nullptr);
    EXPECT_EQ(raiz->fb, 0) << "fb is left as it was";
    EXPECT_EQ(raiz->pai, nullptr);
}

TEST_F(remocao_simples, balance_factors_and_parents_are_left_as_they_were)
{
    insere_todos({20, 10, 30, 40});
    nodo* trinta = raiz->dir;
    remove(10);
    EXPECT_EQ(raiz->fb, +1) << "node 20 now leans two levels right but keeps +1";
    remove(30);
    EXPECT_EQ(raiz->dir->valor, 40);
    EXPECT_EQ(raiz->dir->pai, trinta) << "node 40 moved up and still names 30's node";
}

TEST_F(remocao_simples, removing_the_only_node_empties_the_link)
{
    insere(5);
    EXPECT_EQ(remove(5), "");
    EXPECT_EQ(raiz, nullptr);
    EXPECT_EQ(remove(5), ausente);
}

// Insertions and removals at random, compared with std::set.  Removal does
// not rebalance, so only the order and the range of `fb` are checked; what
// matters is that the stale balance factors never lead insertion astray.
TEST_F(remocao_simples, random_mixes_match_a_set)
{
    verificador so_ordem;
    so_ordem.confere_fb = false;
    so_ordem.confere_pai = false;
    for (const unsigned semente : {7u, 8u, 9u, 20261215u}) {
        std::mt19937 gerador(semente);
        std::uniform_int_distribution<int32_t> sorteia(-200, 200);
        std::bernoulli_distribution remove_agora(0.45);
        std::set<int32_t> modelo;
        for (int passo = 0; passo < 20000; ++passo) {
            const int32_t v = sorteia(gerador);
            const bool removendo = remove_agora(gerador);
            const std::string onde = "seed " + std::to_string(semente) + ", step " +
                                     std::to_string(passo) + (removendo ? ", removing " : ", inserting ") +
                                     std::to_string(v);
            if (removendo) {
                const bool estava = modelo.erase(v) == 1;
                ASSERT_EQ(remove(v), estava ? "" : ausente) << onde;
            } else {
                const bool estava = !modelo.insert(v).second;
                const std::string texto = insere(v);
                if (estava) {
                    ASSERT_EQ(texto, duplicado) << onde;
                } else {
                    ASSERT_EQ(texto.find(duplicado), std::string::npos) << onde;
                }
            }
            ASSERT_EQ(so_ordem.verifica(raiz), "") << onde;
        }
        ASSERT_TRUE(guarda_os_valores(raiz, modelo)) << "seed " << semente;
        libera_arvore(s.arv, raiz);
    }
}

}  // namespace
