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

void anota(void*, const relato& r)
{
    std::string texto = escreve_relato(r);
    // The report comes right after its message, and says where it lies.
    descarrega_saida(*console_atual);
    if (r.fim_texto != saida_atual->size())
        texto += " [ends at " + std::to_string(r.fim_texto) + " but " +
                 std::to_string(saida_atual->size()) + " bytes written]";
    const std::string mensagem = mensagem_de(r);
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
        s.arv.ouvido = {anota, nullptr};
    }
    void TearDown() override
    {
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
    insercao({10, 20, 30});
    remove_arvore(s.arv, raiz, 20);
    EXPECT_TRUE(lista.empty());
}

}  // namespace
