// What the tree operations report to a listener: one report per step of the
// narration, naming the node it concerns, made right after its message.

#include <string>
#include <vector>

#include "apoio.h"
#include "nodos.h"
#include "relatos.h"
#include "sessao.h"

namespace {

using namespace apoio;

const char* const nomes_giro[] = {"", "direita", "esquerda", "esquerda_direita", "direita_esquerda"};

// The reports of the current test, written out, each with the output that
// preceded it.
std::vector<std::string>* anotados = nullptr;
std::string* saida_atual = nullptr;

std::string escreve_relato(const relato& r)
{
    const std::string v = std::to_string(r.valor);
    switch (r.tipo) {
    case evento::criado:
        return "criado " + v;
    case evento::repetido:
        return "repetido " + v;
    case evento::sem_memoria:
        return "sem_memoria " + v;
    case evento::examinado:
        return "examinado " + v + " " + std::to_string(r.fb_antes) + ">" + std::to_string(r.fb_depois);
    case evento::rotacao:
        return std::string("rotacao ") + nomes_giro[static_cast<int>(r.rotacao)] + " " + v +
               " topo " + std::to_string(r.outro->valor);
    case evento::balanceado:
        return "balanceado " + v;
    case evento::removido:
        return "removido " + v;
    case evento::recebe_valor:
        return "recebe_valor " + v;
    case evento::ausente:
        return "ausente " + v;
    case evento::limpeza:
        return "limpeza";
    case evento::comparado:
        return "comparado " + v + " " + std::to_string(r.alvo) + " " + std::to_string(r.lado);
    case evento::maior_passo:
        return "maior_passo " + v + " " + std::to_string(r.lado);
    case evento::visitado:
        return "visitado " + v + " " + std::to_string(static_cast<int>(r.parte));
    }
    return "?";
}

// The message a report must follow directly, or "" for none.
std::string mensagem_de(const relato& r)
{
    switch (r.tipo) {
    case evento::repetido: return duplicado;
    case evento::sem_memoria: return "Memoria insuficiente!\n";
    case evento::examinado: return atualiza;
    case evento::rotacao:
        return std::string("Rotacao a ") + nomes_giro[static_cast<int>(r.rotacao)] + "...\n";
    case evento::balanceado: return final_bal;
    case evento::ausente: return ausente;
    case evento::limpeza: return "\nArvore Excluida!\n";
    default: return "";
    }
}

console* console_atual = nullptr;
// Whether the way down is noted too: the tests of the narration's steps
// leave it out, those of the way down take it in.
bool anota_caminho = false;

bool e_do_caminho(const relato& r)
{
    return r.tipo == evento::comparado || r.tipo == evento::maior_passo ||
           r.tipo == evento::visitado;
}

void anota(void*, const relato& r)
{
    if (e_do_caminho(r) && !anota_caminho)
        return;
    std::string texto = escreve_relato(r);
    // The report comes right after its message, and says where it lies.
    descarrega_saida(*console_atual);
    if (r.fim_texto != saida_atual->size())
        texto += " [ends at " + std::to_string(r.fim_texto) + " but " +
                 std::to_string(saida_atual->size()) + " bytes written]";
    const std::string mensagem = r.tipo == evento::visitado ? std::to_string(r.valor) : mensagem_de(r);
    if (r.fim_texto - r.inicio_texto != mensagem.size() ||
        saida_atual->compare(r.inicio_texto, mensagem.size(), mensagem) != 0)
        texto += " [its span does not hold its message]";
    // And it carries the message, as written.
    if (r.texto != mensagem)
        texto += " [it carries \"" + std::string(r.texto) + "\"]";
    anotados->push_back(texto);
}

class relatos_teste : public ::testing::Test {
protected:
    void SetUp() override
    {
        usa_console_memoria(s.con, "", saida);
        anotados = &lista;
        saida_atual = &saida;
        console_atual = &s.con;
        anota_caminho = false;
        s.arv.ouvido = {anota, nullptr};
    }
    void TearDown() override
    {
        anota_caminho = false;
        s.arv.ouvido = {};
        libera_arvore(s.arv, raiz);
    }

    // The reports of inserting the last value, after the others.
    std::vector<std::string> insercao(const std::vector<int32_t>& valores)
    {
        for (int32_t v : valores)
            insere_arvore(s.arv, raiz, v, cresceu);
        std::vector<std::string> ultimos;
        ultimos.swap(lista);
        std::vector<std::string> so_o_ultimo;
        for (auto it = ultimos.rbegin(); it != ultimos.rend(); ++it) {
            so_o_ultimo.insert(so_o_ultimo.begin(), *it);
            if (it->rfind("criado", 0) == 0 || it->rfind("repetido", 0) == 0)
                break;
        }
        return so_o_ultimo;
    }

    sessao s;
    nodo*& raiz = s.raiz;
    bool cresceu = false;
    std::string saida;
    std::vector<std::string> lista;
};

using lista_t = std::vector<std::string>;

struct caso_insercao {
    const char* nome;
    std::vector<int32_t> valores;
    lista_t relatos;
};

// Every step of the last insertion, in order, naming the node examined with
// its factor before and after, and for a rotation the node X and the new top.
const caso_insercao casos_insercao[] = {
    {"first_node", {10}, {"criado 10"}},
    {"single_left", {10, 20, 30},
     {"criado 30", "examinado 20 0>1", "examinado 10 1>2", "rotacao esquerda 10 topo 20",
      "balanceado 20"}},
    {"single_right", {30, 20, 10},
     {"criado 10", "examinado 20 0>-1", "examinado 30 -1>-2", "rotacao direita 30 topo 20",
      "balanceado 20"}},
    {"left_right", {30, 10, 20},
     {"criado 20", "examinado 10 0>1", "examinado 30 -1>-2",
      "rotacao esquerda_direita 30 topo 20", "balanceado 20"}},
    {"right_left", {10, 30, 20},
     {"criado 20", "examinado 30 0>-1", "examinado 10 1>2",
      "rotacao direita_esquerda 10 topo 20", "balanceado 20"}},
    {"grandchild_left_heavy", {50, 20, 80, 10, 30, 25},
     {"criado 25", "examinado 30 0>-1", "examinado 20 0>1", "examinado 50 -1>-2",
      "rotacao esquerda_direita 50 topo 30", "balanceado 30"}},
    {"stops_at_zero", {20, 10, 30, 25},
     {"criado 25", "examinado 30 0>-1", "examinado 20 0>1"}},
    {"balances_out", {20, 10, 30, 25, 5},
     {"criado 5", "examinado 10 0>-1", "examinado 20 1>0"}},
    {"duplicate", {20, 10, 30, 10}, {"repetido 10"}},
};

class relatos_insercao : public relatos_teste,
                         public ::testing::WithParamInterface<caso_insercao> {};

TEST_P(relatos_insercao, each_step_names_its_node)
{
    EXPECT_EQ(insercao(GetParam().valores), GetParam().relatos);
}

INSTANTIATE_TEST_SUITE_P(casos, relatos_insercao, ::testing::ValuesIn(casos_insercao),
                         [](const ::testing::TestParamInfo<caso_insercao>& caso) {
                             return std::string(caso.param.nome);
                         });

// After a removal the factor of 20 is stale: it still says the left side is
// taller, so the leaf 5 makes it rotate, and the single rotation is reported.
TEST_F(relatos_teste, stale_factor_after_removal)
{
    insere_arvore(s.arv, raiz, 20, cresceu);
    insere_arvore(s.arv, raiz, 10, cresceu);
    remove_arvore(s.arv, raiz, 10);
    EXPECT_EQ(lista, (lista_t{"criado 20", "criado 10", "examinado 20 0>-1", "removido 10"}));
    EXPECT_EQ(insercao({5}), (lista_t{"criado 5", "examinado 20 -1>-2",
                                      "rotacao direita 20 topo 5", "balanceado 5"}));
}

TEST_F(relatos_teste, removal_names_the_node_that_leaves)
{
    for (int32_t v : {20, 10, 30, 5})
        insere_arvore(s.arv, raiz, v, cresceu);
    const nodo* topo = raiz;
    const nodo* dez = raiz->esq;
    const nodo* cinco = dez->esq;
    lista.clear();

    // Two children: the top stays and takes 10, whose node (holding 10 and
    // the child 5) leaves; the child 5 moves up.
    remove_arvore(s.arv, raiz, 20);
    EXPECT_EQ(lista, (lista_t{"removido 10", "recebe_valor 10"}));
    EXPECT_EQ(raiz, topo);
    EXPECT_EQ(raiz->esq, cinco);
    static_cast<void>(dez);
    lista.clear();

    remove_arvore(s.arv, raiz, 30);   // a leaf
    remove_arvore(s.arv, raiz, 30);   // gone already
    EXPECT_EQ(lista, (lista_t{"removido 30", "ausente 30"}));
}

// The loop reports the clear command; an insertion refused for want of a
// node says so.
TEST_F(relatos_teste, clear_and_refusal)
{
    std::string fora;
    sessao outra;
    usa_console_memoria(outra.con, "i 1 i 2 i 3 l i 4 f", fora);
    outra.arv.ouvido = {anota, nullptr};
    outra.arv.nodos.limite = 2;
    saida_atual = &fora;
    console_atual = &outra.con;
    executa_sessao(outra);
    EXPECT_EQ(lista, (lista_t{"criado 1", "criado 2", "examinado 1 0>1", "sem_memoria 0",
                              "limpeza", "criado 4"}));
    saida_atual = &saida;
    console_atual = &s.con;
}

TEST_F(relatos_teste, nothing_reported_without_a_listener)
{
    s.arv.ouvido = {};
    anota_caminho = true;
    insercao({10, 20, 30});
    remove_arvore(s.arv, raiz, 20);
    mostra_arvore(s, raiz, 0);
    mostra_arvore_inorder(s, raiz);
    EXPECT_TRUE(lista.empty());
}

}  // namespace

namespace {

// The way down, and the walk to the largest value on the left: each node
// passed, with the value sought and the side taken, before the step it
// leads to.
struct caso_caminho {
    const char* nome;
    std::vector<int32_t> valores;  // inserted first
    char operacao;                 // 'i' or 'd'
    int32_t valor;
    lista_t relatos;
};

const caso_caminho casos_caminho[] = {
    {"insert_into_empty", {}, 'i', 10, {"criado 10"}},
    {"insert_right_then_left", {20, 10, 30}, 'i', 25,
     {"comparado 20 25 1", "comparado 30 25 -1", "criado 25", "examinado 30 0>-1",
      "examinado 20 0>1"}},
    {"insert_that_rotates", {10, 20}, 'i', 30,
     {"comparado 10 30 1", "comparado 20 30 1", "criado 30", "examinado 20 0>1",
      "examinado 10 1>2", "rotacao esquerda 10 topo 20", "balanceado 20"}},
    {"insert_repeated_stops_at_it", {20, 10, 30}, 'i', 10,
     {"comparado 20 10 -1", "comparado 10 10 0", "repetido 10"}},
    {"remove_leaf", {20, 10, 30}, 'd', 30,
     {"comparado 20 30 1", "comparado 30 30 0", "removido 30"}},
    {"remove_absent", {20, 10, 30}, 'd', 15,
     {"comparado 20 15 -1", "comparado 10 15 1", "ausente 15"}},
    {"remove_from_empty", {}, 'd', 5, {"ausente 5"}},
    // 50(20(10, 30(25, 35)), 80(, 90)): the largest on the left of 50 is 35,
    // two steps right of 20.
    {"two_children_walk_right_to_the_largest", {50, 20, 80, 10, 30, 90, 25, 35}, 'd', 50,
     {"comparado 50 50 0", "maior_passo 20 1", "maior_passo 30 1", "maior_passo 35 0",
      "removido 35", "recebe_valor 35"}},
    // The left child is the largest when it has no right child.
    {"two_children_left_child_is_largest", {20, 10, 30, 5}, 'd', 20,
     {"comparado 20 20 0", "maior_passo 10 0", "removido 10", "recebe_valor 10"}},
    // One child: no walk, the child moves up.
    {"one_child", {20, 10, 30, 5}, 'd', 10,
     {"comparado 20 10 -1", "comparado 10 10 0", "removido 10"}},
};

class relatos_caminho : public relatos_teste,
                        public ::testing::WithParamInterface<caso_caminho> {};

TEST_P(relatos_caminho, each_node_passed_is_reported_with_the_side_taken)
{
    const caso_caminho& c = GetParam();
    for (int32_t v : c.valores)
        insere_arvore(s.arv, raiz, v, cresceu);
    lista.clear();
    anota_caminho = true;
    if (c.operacao == 'i')
        insere_arvore(s.arv, raiz, c.valor, cresceu);
    else
        remove_arvore(s.arv, raiz, c.valor);
    EXPECT_EQ(lista, c.relatos);
}

INSTANTIATE_TEST_SUITE_P(casos, relatos_caminho, ::testing::ValuesIn(casos_caminho),
                         [](const ::testing::TestParamInfo<caso_caminho>& caso) {
                             return std::string(caso.param.nome);
                         });

// Each view reports each value it prints, in the order it prints them, with
// the span of its digits (checked by `anota`); the command M's four parts
// and the functions that print one view alone say which view it is.
TEST_F(relatos_teste, views_report_each_value_as_printed)
{
    for (int32_t v : {20, 10, 30, -25})
        insere_arvore(s.arv, raiz, v, cresceu);
    anota_caminho = true;
    lista.clear();
    // 20(10(-25), 30): 1 the sideways view, 2 pre-, 3 in-, 4 post-order.
    const lista_t esperado{"visitado 30 1",  "visitado 20 1",  "visitado 10 1",
                           "visitado -25 1", "visitado 20 2",  "visitado 10 2",
                           "visitado -25 2", "visitado 30 2",  "visitado -25 3",
                           "visitado 10 3",  "visitado 20 3",  "visitado 30 3",
                           "visitado -25 4", "visitado 10 4",  "visitado 30 4",
                           "visitado 20 4"};
    mostra_arvore(s, raiz, 0);
    mostra_arvore_preorder(s, raiz);
    mostra_arvore_inorder(s, raiz);
    mostra_arvore_postorder(s, raiz);
    EXPECT_EQ(lista, esperado);

    lista.clear();
    std::string fora;
    sessao outra;
    usa_console_memoria(outra.con, "i 20 i 10 i 30 i -25 m f", fora);
    outra.arv.ouvido = {anota, nullptr};
    saida_atual = &fora;
    console_atual = &outra.con;
    executa_sessao(outra);
    std::vector<std::string> visitas;
    for (const std::string& r : lista)
        if (r.rfind("visitado", 0) == 0)
            visitas.push_back(r);
    EXPECT_EQ(visitas, esperado);
    saida_atual = &saida;
    console_atual = &s.con;
    libera_arvore(outra.arv, outra.raiz);
}

}  // namespace
