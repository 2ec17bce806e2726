// Insertion: the narration of each insertion, the resulting shape, and the
// invariants after every step of long random sequences.

#include <random>
#include <set>

#include "apoio.h"

namespace {

using namespace apoio;

struct exemplo {
    const char* nome;
    std::vector<int32_t> valores;
    std::vector<std::string> mensagens;  // one entry per insertion
    std::string forma_final;
};

const std::vector<exemplo> exemplos = {
    {"ascending_three", {10, 20, 30},
     {"", atualiza, atualiza + atualiza + rot_esq + final_bal},
     "20(10,30)"},
    {"left_right_three", {30, 10, 20},
     {"", atualiza, atualiza + atualiza + rot_esq_dir + final_bal},
     "20(10,30)"},
    {"descending_three", {30, 20, 10},
     {"", atualiza, atualiza + atualiza + rot_dir + final_bal},
     "20(10,30)"},
    {"right_left_three", {10, 30, 20},
     {"", atualiza, atualiza + atualiza + rot_dir_esq + final_bal},
     "20(10,30)"},
    {"one_to_seven", {1, 2, 3, 4, 5, 6, 7},
     {"", atualiza, repete(atualiza, 2) + rot_esq + final_bal, repete(atualiza, 2),
      repete(atualiza, 2) + rot_esq + final_bal, repete(atualiza, 3) + rot_esq + final_bal,
      repete(atualiza, 2) + rot_esq + final_bal},
     "4(2(1,3),6(5,7))"},
    {"grandchild_left_heavy", {50, 20, 80, 10, 30, 25},
     {"", atualiza, atualiza, repete(atualiza, 2), atualiza,
      repete(atualiza, 3) + rot_esq_dir + final_bal},
     "30(20(10,25),50(-,80))"},
    {"grandchild_right_heavy", {50, 20, 80, 10, 30, 35},
     {"", atualiza, atualiza, repete(atualiza, 2), atualiza,
      repete(atualiza, 3) + rot_esq_dir + final_bal},
     "30(20(10,-),50(35,80))"},
    {"signed_order", {0, -5, 5, INT32_MIN, INT32_MAX},
     {"", atualiza, atualiza, repete(atualiza, 2), repete(atualiza, 2)},
     "0(-5(-2147483648,-),5(-,2147483647))"},
};

void PrintTo(const exemplo& caso, std::ostream* os)
{
    *os << caso.nome;
}

class insercao : public arvore_teste, public ::testing::WithParamInterface<exemplo> {};

TEST_P(insercao, narrates_each_step_and_keeps_invariants)
{
    const exemplo& caso = GetParam();
    const verificador verifica;
    for (std::size_t i = 0; i < caso.valores.size(); ++i) {
        const int32_t v = caso.valores[i];
        EXPECT_EQ(insere(v), caso.mensagens[i]) << "inserting " << v;
        EXPECT_EQ(verifica.verifica(raiz), "") << "after inserting " << v << ": " << forma(raiz);
    }
    EXPECT_EQ(forma(raiz), caso.forma_final);
}

INSTANTIATE_TEST_SUITE_P(exemplos, insercao, ::testing::ValuesIn(exemplos),
                         [](const auto& p) { return std::string(p.param.nome); });

using insercao_simples = arvore_teste;

TEST_F(insercao_simples, first_value_makes_a_lone_root)
{
    cresceu = false;
    EXPECT_EQ(insere(7), "");
    ASSERT_NE(raiz, nullptr);
    EXPECT_EQ(raiz->valor, 7);
    EXPECT_EQ(raiz->fb, 0);
    EXPECT_EQ(raiz->pai, nullptr);
    EXPECT_TRUE(cresceu);
}

TEST_F(insercao_simples, duplicate_changes_nothing_at_any_depth)
{
    insere_todos({50, 20, 80, 10, 30, 90});
    const std::string antes = forma(raiz);
    std::vector<int32_t> fbs_antes;
    for (int32_t v : {50, 20, 80, 10, 30, 90})
        fbs_antes.push_back(procura(raiz, v)->fb);

    for (int32_t v : {50, 10, 30, 90}) {
        cresceu = true;
        EXPECT_EQ(insere(v), duplicado) << "inserting " << v << " again";
        EXPECT_FALSE(cresceu) << "inserting " << v << " again";
    }
    EXPECT_EQ(forma(raiz), antes);
    std::size_t i = 0;
    for (int32_t v : {50, 20, 80, 10, 30, 90})
        EXPECT_EQ(procura(raiz, v)->fb, fbs_antes[i++]) << "fb of node " << v;
    EXPECT_EQ(verificador{}.verifica(raiz), "");
}

TEST_F(insercao_simples, growth_on_the_short_side_stops_at_that_node)
{
    insere_todos({20, 10, 30, 40});  // 20 and 30 lean right
    ASSERT_EQ(procura(raiz, 30)->fb, +1);
    EXPECT_EQ(insere(25), atualiza) << "30 goes back to 0 and its parent is never examined";
    EXPECT_EQ(procura(raiz, 30)->fb, 0);
    EXPECT_EQ(raiz->fb, +1);
    EXPECT_FALSE(cresceu);
}

// Long seeded sequences, compared with std::set after every insertion.  The
// values come from a narrow range so that duplicates are frequent.
TEST_F(insercao_simples, random_sequences_match_a_set)
{
    for (const unsigned semente : {1u, 2u, 3u, 20261215u}) {
        std::mt19937 gerador(semente);
        std::uniform_int_distribution<int32_t> sorteia(-3000, 3000);
        std::set<int32_t> modelo;
        const verificador verifica;
        for (int passo = 0; passo < 4000; ++passo) {
            const int32_t v = sorteia(gerador);
            const int altura_antes = altura(raiz);
            const bool novo = modelo.insert(v).second;
            const std::string texto = insere(v);
            const std::string onde =
                "seed " + std::to_string(semente) + ", step " + std::to_string(passo) +
                ", inserting " + std::to_string(v);

            const std::string erro = verifica.verifica(raiz);
            ASSERT_EQ(erro, "") << onde;
            if (!novo) {
                ASSERT_EQ(texto, duplicado) << onde;
                continue;
            }
            ASSERT_EQ(texto.find(duplicado), std::string::npos) << onde;
            ASSERT_EQ(cresceu, altura(raiz) == altura_antes + 1) << onde;
            // At most one rebalancing per insertion, and it ends the run of
            // checks.
            const auto final_em = texto.find(final_bal);
            if (final_em != std::string::npos) {
                ASSERT_EQ(final_em + final_bal.size(), texto.size()) << onde << ": " << texto;
            }
        }
        ASSERT_TRUE(guarda_os_valores(raiz, modelo)) << "seed " << semente;
        libera_arvore(s.arv, raiz);
    }
}

}  // namespace
