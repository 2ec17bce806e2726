// Views: the sideways view and the three listings, on their own and as the
// show command prints them.

#include <unistd.h>

#include "apoio.h"
#include "sessao.h"

namespace {

using namespace apoio;

class vistas : public arvore_teste {
protected:
    template <typename F>
    std::string mostra(F&& visao)
    {
        mensagens();
        visao();
        return mensagens();
    }
};

TEST_F(vistas, empty_tree_prints_nothing)
{
    EXPECT_EQ(mostra([&] { mostra_arvore(s, raiz, 0); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_preorder(s, raiz); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_inorder(s, raiz); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_postorder(s, raiz); }), "");
}

TEST_F(vistas, sideways_view_puts_greater_values_above_and_indents_by_level)
{
    insere_todos({4, 2, 6, 1, 3, 5, 7, -8});
    EXPECT_EQ(mostra([&] { mostra_arvore(s, raiz, 0); }),
              "          7\n"
              "     6\n"
              "          5\n"
              "4\n"
              "          3\n"
              "     2\n"
              "          1\n"
              "               -8\n");
    EXPECT_EQ(mostra([&] { mostra_arvore(s, raiz->dir, 3); }),
              "                    7\n"
              "               6\n"
              "                    5\n")
        << "a subtree is indented as if it stood at the level given";
}

TEST_F(vistas, listings_follow_their_order_and_end_each_value_with_five_spaces)
{
    insere_todos({20, 10, 30, INT32_MIN, INT32_MAX});
    EXPECT_EQ(mostra([&] { mostra_arvore_preorder(s, raiz); }),
              "20     10     -2147483648     30     2147483647     ");
    EXPECT_EQ(mostra([&] { mostra_arvore_inorder(s, raiz); }),
              "-2147483648     10     20     30     2147483647     ");
    EXPECT_EQ(mostra([&] { mostra_arvore_postorder(s, raiz); }),
              "-2147483648     10     2147483647     30     20     ");
}

// On a descriptor the sideways view is flushed line by line, so a long one
// appears as it is drawn; the listings wait in the buffer.
TEST(vistas_descarga, sideways_view_reaches_a_descriptor_at_once)
{
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    sessao s;
    usa_console_padrao(s.con);
    s.con.fd_saida = tubo[1];
    nodo folha{5, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(reserva_caminho(s.arv, 1));
    const auto le_o_que_chegou = [&] {
        char bloco[64];
        const ssize_t lidos = read(tubo[0], bloco, sizeof bloco);
        return std::string(bloco, lidos > 0 ? static_cast<std::size_t>(lidos) : 0);
    };
    mostra_arvore(s, &folha, 1);
    EXPECT_EQ(le_o_que_chegou(), "     5\n");
    mostra_arvore_inorder(s, &folha);
    descarrega_saida(s.con);
    EXPECT_EQ(le_o_que_chegou(), "5     ") << "the listing came only with the flush";
    close(tubo[0]);
    close(tubo[1]);
}

// A chain a million levels deep, as removals can leave one: each listing
// walks it to the end on the test's own stack.
TEST(vistas_profundas, listings_walk_a_chain_a_million_levels_deep)
{
    constexpr int32_t niveis = 1'000'000;
    std::vector<nodo> nos(niveis);
    for (int32_t i = 0; i < niveis; ++i)
        nos[static_cast<std::size_t>(i)] =
            nodo{i, +1, nullptr, i + 1 < niveis ? &nos[static_cast<std::size_t>(i) + 1] : nullptr,
                 nullptr};
    std::string esperado_em_ordem;
    for (int32_t i = 0; i < niveis; ++i)
        esperado_em_ordem += std::to_string(i) + "     ";

    std::string saida;
    sessao s;
    usa_console_memoria(s.con, "", saida);
    ASSERT_TRUE(reserva_caminho(s.arv, niveis));
    mostra_arvore_inorder(s, nos.data());
    descarrega_saida(s.con);
    EXPECT_TRUE(saida == esperado_em_ordem) << "in-order listing of the chain 0..999999";
    saida.clear();
    mostra_arvore_preorder(s, nos.data());
    descarrega_saida(s.con);
    EXPECT_TRUE(saida == esperado_em_ordem) << "pre-order listing of the chain 0..999999";
    saida.clear();
    mostra_arvore_postorder(s, nos.data());
    descarrega_saida(s.con);
    EXPECT_EQ(saida.size(), esperado_em_ordem.size());
    EXPECT_EQ(saida.substr(0, 16), "999999     99999") << "post-order starts at the bottom";
}

}  // namespace
