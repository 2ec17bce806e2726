// Rotations: the pointer moves and balance factors of each kind on small
// hand-built trees, the three sub-cases of each double rotation, and the
// rebalancing that follows a removal left a balance factor stale.

#include "apoio.h"

namespace {

using namespace apoio;

// A few nodes on the stack, linked by hand.  `p` stands for whatever lies
// above the rotated subtree.
struct nos {
    nodo p{1000, 0, nullptr, nullptr, nullptr};
    nodo n[8] = {};

    nodo* faz(int i, int32_t valor, nodo* esq, nodo* dir, int32_t fb)
    {
        n[i] = nodo{valor, fb, nullptr, dir, esq};
        if (esq != nullptr)
            esq->pai = &n[i];
        if (dir != nullptr)
            dir->pai = &n[i];
        return &n[i];
    }
};

TEST(rotacao_simples, right_rotation_moves_pointers_and_leaves_the_link)
{
    nos t;
    nodo* a = t.faz(0, 10, nullptr, nullptr, 0);
    nodo* b = t.faz(1, 30, nullptr, nullptr, 0);
    nodo* l = t.faz(2, 20, a, b, -1);
    nodo* c = t.faz(3, 50, nullptr, nullptr, 0);
    nodo* x = t.faz(4, 40, l, c, -1);
    x->pai = &t.p;
    nodo* link = x;

    nodo* topo = rotacao_direita(link);
    EXPECT_EQ(topo, l);
    EXPECT_EQ(link, x) << "the rotation returns the new top; storing it is the caller's job";
    EXPECT_EQ(forma(topo), "20(10,40(30,50))");
    EXPECT_EQ(l->pai, &t.p);
    EXPECT_EQ(x->pai, l);
    EXPECT_EQ(b->pai, x) << "node 30 changes parent";
    EXPECT_EQ(a->pai, l);
    EXPECT_EQ(x->fb, 0);
    EXPECT_EQ(l->fb, -1) << "the new top's fb is the caller's to settle";
}

TEST(rotacao_simples, left_rotation_moves_pointers_and_leaves_the_link)
{
    nos t;
    nodo* b = t.faz(0, 30, nullptr, nullptr, 0);
    nodo* c = t.faz(1, 50, nullptr, nullptr, 0);
    nodo* r = t.faz(2, 40, b, c, +1);
    nodo* a = t.faz(3, 10, nullptr, nullptr, 0);
    nodo* x = t.faz(4, 20, a, r, +1);
    x->pai = &t.p;
    nodo* link = x;

    nodo* topo = rotacao_esquerda(link);
    EXPECT_EQ(topo, r);
    EXPECT_EQ(link, x);
    EXPECT_EQ(forma(topo), "40(20(10,30),50)");
    EXPECT_EQ(r->pai, &t.p);
    EXPECT_EQ(x->pai, r);
    EXPECT_EQ(b->pai, x) << "node 30 changes parent";
    EXPECT_EQ(x->fb, 0);
    EXPECT_EQ(r->fb, +1);
}

// Double rotations by the grandchild's balance factor g: which of G's two
// children exists decides g, and the table says where X and its child end.
struct sub_caso {
    int32_t g;
    int32_t fb_x;
    int32_t fb_filho;  // L for left-right, R for right-left
    const char* forma;
};

void PrintTo(const sub_caso& caso, std::ostream* os)
{
    *os << "g " << caso.g;
}

class rotacao_esquerda_direita_g : public ::testing::TestWithParam<sub_caso> {};

TEST_P(rotacao_esquerda_direita_g, settles_balance_factors_by_grandchild)
{
    const sub_caso& caso = GetParam();
    nos t;
    nodo* b = caso.g <= 0 ? t.faz(0, 25, nullptr, nullptr, 0) : nullptr;
    nodo* c = caso.g >= 0 ? t.faz(1, 35, nullptr, nullptr, 0) : nullptr;
    nodo* g = t.faz(2, 30, b, c, caso.g);
    nodo* a = t.faz(3, 10, nullptr, nullptr, 0);
    nodo* l = t.faz(4, 20, a, g, +1);
    nodo* d = t.faz(5, 50, nullptr, nullptr, 0);
    nodo* x = t.faz(6, 40, l, d, -1);
    x->pai = &t.p;
    nodo* link = x;

    nodo* topo = rotacao_esquerda_direita(link);
    EXPECT_EQ(topo, g);
    EXPECT_EQ(link, x);
    EXPECT_EQ(forma(topo), caso.forma);
    EXPECT_EQ(x->fb, caso.fb_x) << "node 40";
    EXPECT_EQ(l->fb, caso.fb_filho) << "node 20";
    EXPECT_EQ(g->pai, &t.p);
    EXPECT_EQ(l->pai, g);
    EXPECT_EQ(x->pai, g);
    if (b != nullptr) {
        EXPECT_EQ(b->pai, l) << "node 25";
    }
    if (c != nullptr) {
        EXPECT_EQ(c->pai, x) << "node 35";
    }
}

INSTANTIATE_TEST_SUITE_P(g, rotacao_esquerda_direita_g,
                         ::testing::Values(sub_caso{-1, +1, 0, "30(20(10,25),40(-,50))"},
                                           sub_caso{0, 0, 0, "30(20(10,25),40(35,50))"},
                                           sub_caso{+1, 0, -1, "30(20(10,-),40(35,50))"}));

class rotacao_direita_esquerda_g : public ::testing::TestWithParam<sub_caso> {};

TEST_P(rotacao_direita_esquerda_g, settles_balance_factors_by_grandchild)
{
    const sub_caso& caso = GetParam();
    nos t;
    nodo* b = caso.g <= 0 ? t.faz(0, 25, nullptr, nullptr, 0) : nullptr;
    nodo* c = caso.g >= 0 ? t.faz(1, 35, nullptr, nullptr, 0) : nullptr;
    nodo* g = t.faz(2, 30, b, c, caso.g);
    nodo* d = t.faz(3, 50, nullptr, nullptr, 0);
    nodo* r = t.faz(4, 40, g, d, -1);
    nodo* a = t.faz(5, 10, nullptr, nullptr, 0);
    nodo* x = t.faz(6, 20, a, r, +1);
    x->pai = &t.p;
    nodo* link = x;

    nodo* topo = rotacao_direita_esquerda(link);
    EXPECT_EQ(topo, g);
    EXPECT_EQ(link, x);
    EXPECT_EQ(forma(topo), caso.forma);
    EXPECT_EQ(x->fb, caso.fb_x) << "node 20";
    EXPECT_EQ(r->fb, caso.fb_filho) << "node 40";
    EXPECT_EQ(g->pai, &t.p);
    EXPECT_EQ(r->pai, g);
    EXPECT_EQ(x->pai, g);
    if (b != nullptr) {
        EXPECT_EQ(b->pai, x) << "node 25";
    }
    if (c != nullptr) {
        EXPECT_EQ(c->pai, r) << "node 35";
    }
}

INSTANTIATE_TEST_SUITE_P(g, rotacao_direita_esquerda_g,
                         ::testing::Values(sub_caso{-1, 0, +1, "30(20(10,25),40(-,50))"},
                                           sub_caso{0, 0, 0, "30(20(10,25),40(35,50))"},
                                           sub_caso{+1, -1, 0, "30(20(10,-),40(35,50))"}));

// The same sub-cases reached through insertion, on the right-hand side.
struct por_insercao {
    const char* nome;
    std::vector<int32_t> valores;
    std::string ultima;  // what the last insertion prints
    std::string forma;
};

void PrintTo(const por_insercao& caso, std::ostream* os)
{
    *os << caso.nome;
}

class rebalanceamento : public arvore_teste,
                        public ::testing::WithParamInterface<por_insercao> {};

TEST_P(rebalanceamento, rotates_and_keeps_invariants)
{
    const por_insercao& caso = GetParam();
    const verificador verifica;
    std::string ultima;
    for (int32_t v : caso.valores) {
        ultima = insere(v);
        ASSERT_EQ(verifica.verifica(raiz), "") << "after inserting " << v << ": " << forma(raiz);
    }
    EXPECT_EQ(ultima, caso.ultima);
    EXPECT_EQ(forma(raiz), caso.forma);
    EXPECT_EQ(raiz->fb, 0);
}

INSTANTIATE_TEST_SUITE_P(
    casos, rebalanceamento,
    ::testing::Values(
        por_insercao{"right_left_grandchild_right_heavy", {50, 20, 80, 70, 90, 75},
                     repete(atualiza, 3) + rot_dir_esq + final_bal, "70(50(20,-),80(75,90))"},
        por_insercao{"right_left_grandchild_left_heavy", {50, 20, 80, 70, 90, 65},
                     repete(atualiza, 3) + rot_dir_esq + final_bal, "70(50(20,65),80(-,90))"},
        por_insercao{"right_rotation_below_the_top", {50, 30, 70, 20, 80, 10},
                     repete(atualiza, 2) + rot_dir + final_bal, "50(20(10,30),70(-,80))"},
        por_insercao{"left_rotation_below_the_top", {50, 30, 70, 20, 80, 90},
                     repete(atualiza, 2) + rot_esq + final_bal, "50(30(20,-),80(70,90))"}),
    [](const auto& p) { return std::string(p.param.nome); });

// A removal leaves balance factors as they were.  When insertion then calls
// for a double rotation under a node whose taller side was emptied, the child
// is the leaf just made and has no inner grandchild: the single rotation is
// made, and named.
struct fb_velho {
    const char* nome;
    std::vector<int32_t> insercoes;
    int32_t removido;
    int32_t novo;
    std::string mensagens;
    std::string forma;
};

void PrintTo(const fb_velho& caso, std::ostream* os)
{
    *os << caso.nome;
}

class fb_desatualizado : public arvore_teste,
                         public ::testing::WithParamInterface<fb_velho> {};

TEST_P(fb_desatualizado, makes_the_single_rotation_and_names_it)
{
    const fb_velho& caso = GetParam();
    insere_todos(caso.insercoes);
    EXPECT_EQ(remove(caso.removido), "");
    EXPECT_EQ(insere(caso.novo), caso.mensagens);
    EXPECT_EQ(forma(raiz), caso.forma);
    verificador so_ordem;
    so_ordem.confere_fb = false;
    so_ordem.confere_pai = false;
    EXPECT_EQ(so_ordem.verifica(raiz), "");
}

INSTANTIATE_TEST_SUITE_P(
    casos, fb_desatualizado,
    ::testing::Values(
        fb_velho{"left_at_the_top", {20, 10}, 10, 5, atualiza + rot_dir + final_bal, "5(-,20)"},
        fb_velho{"right_at_the_top", {20, 30}, 30, 40, atualiza + rot_esq + final_bal, "40(20,-)"},
        fb_velho{"left_below_the_top", {20, 10, 30, 5}, 5, 7, atualiza + rot_dir + final_bal,
                 "20(7(-,10),30)"},
        fb_velho{"right_below_the_top", {20, 10, 30, 35}, 35, 33,
                 atualiza + rot_esq + final_bal, "20(10,33(30,-))"}),
    [](const auto& p) { return std::string(p.param.nome); });

}  // namespace
