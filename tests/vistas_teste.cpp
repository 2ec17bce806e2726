// Views: the sideways view and the three listings, on their own and as the
// show command prints them.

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
    EXPECT_EQ(mostra([&] { mostra_arvore(raiz, 0); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_preorder(raiz); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_inorder(raiz); }), "");
    EXPECT_EQ(mostra([&] { mostra_arvore_postorder(raiz); }), "");
}

TEST_F(vistas, sideways_view_puts_greater_values_above_and_indents_by_level)
{
    insere_todos({4, 2, 6, 1, 3, 5, 7, -8});
    EXPECT_EQ(mostra([&] { mostra_arvore(raiz, 0); }),
              "          7\n"
              "     6\n"
              "          5\n"
              "4\n"
              "          3\n"
              "     2\n"
              "          1\n"
              "               -8\n");
    EXPECT_EQ(mostra([&] { mostra_arvore(raiz->dir, 3); }),
              "                    7\n"
              "               6\n"
              "                    5\n")
        << "a subtree is indented as if it stood at the level given";
}

TEST_F(vistas, listings_follow_their_order_and_end_each_value_with_five_spaces)
{
    insere_todos({20, 10, 30, INT32_MIN, INT32_MAX});
    EXPECT_EQ(mostra([&] { mostra_arvore_preorder(raiz); }),
              "20     10     -2147483648     30     2147483647     ");
    EXPECT_EQ(mostra([&] { mostra_arvore_inorder(raiz); }),
              "-2147483648     10     20     30     2147483647     ");
    EXPECT_EQ(mostra([&] { mostra_arvore_postorder(raiz); }),
              "-2147483648     10     2147483647     30     20     ");
}

// The sideways view is flushed line by line, so a long one appears as it is
// drawn; the listings wait in the buffer.
TEST(vistas_descarga, sideways_view_reaches_the_output_at_once)
{
    std::string saida;
    usa_console_memoria("", saida);
    nodo folha{5, 0, nullptr, nullptr, nullptr};
    mostra_arvore(&folha, 1);
    EXPECT_EQ(saida, "     5\n");
    mostra_arvore_inorder(&folha);
    EXPECT_EQ(saida, "     5\n");
    descarrega_saida();
    EXPECT_EQ(saida, "     5\n5     ");
}

}  // namespace
