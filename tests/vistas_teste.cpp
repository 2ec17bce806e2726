// Views: the sideways view and the three listings, on their own and as the
// show command prints them.

#include <pthread.h>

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

namespace {

// Runs `tarefa` on a thread with a stack of `tamanho` bytes, as the program
// runs its loop.
template <typename F>
void com_pilha(std::size_t tamanho, F tarefa)
{
    pthread_attr_t atributos;
    pthread_attr_init(&atributos);
    pthread_attr_setstacksize(&atributos, tamanho);
    pthread_t linha;
    auto executa = [](void* argumento) -> void* {
        (*static_cast<F*>(argumento))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&linha, &atributos, executa, &tarefa), 0);
    pthread_join(linha, nullptr);
    pthread_attr_destroy(&atributos);
}

// A chain a million levels deep, as removals can leave one: each listing
// walks it one call per level on the large stack, to the end.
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
    usa_console_memoria("", saida);
    com_pilha(niveis * pilha_por_nivel + (std::size_t{1} << 20), [&] {
        mostra_arvore_inorder(nos.data());
        descarrega_saida();
        EXPECT_TRUE(saida == esperado_em_ordem) << "in-order listing of the chain 0..999999";
        saida.clear();
        mostra_arvore_preorder(nos.data());
        descarrega_saida();
        EXPECT_TRUE(saida == esperado_em_ordem) << "pre-order listing of the chain 0..999999";
        saida.clear();
        mostra_arvore_postorder(nos.data());
        descarrega_saida();
        EXPECT_EQ(saida.size(), esperado_em_ordem.size());
        EXPECT_EQ(saida.substr(0, 16), "999999     99999") << "post-order starts at the bottom";
    });
}

}  // namespace
