// Test support: a fixture that owns one tree and captures everything the
// tree operations print, and a checker of the tree's invariants.

#ifndef AVL_TESTES_APOIO_H
#define AVL_TESTES_APOIO_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arvore.h"
#include "console.h"
#include "sessao.h"

namespace apoio {

// Height of the subtree, 0 when empty.
inline int altura(const nodo* no)
{
    if (no == nullptr)
        return 0;
    const int e = altura(no->esq);
    const int d = altura(no->dir);
    return 1 + (e > d ? e : d);
}

// The shape of a subtree as text: "20(10,30)", with "-" for an empty child
// and a leaf written as its bare value.
inline std::string forma(const nodo* no)
{
    if (no == nullptr)
        return "-";
    std::string texto = std::to_string(no->valor);
    if (no->esq != nullptr || no->dir != nullptr)
        texto += "(" + forma(no->esq) + "," + forma(no->dir) + ")";
    return texto;
}

struct falha {
    std::string texto;
};

// Checks the subtree below `no` and returns the first fault found, naming the
// node, or an empty string.  Order is always checked; `fb` against the
// heights and `pai` against the node above only when asked, since removal
// leaves both stale by design.
struct verificador {
    bool confere_fb = true;
    bool confere_pai = true;

    std::string verifica(const nodo* raiz) const
    {
        std::string erro;
        int64_t anterior = INT64_MIN;
        percorre(raiz, nullptr, anterior, erro);
        return erro;
    }

private:
    // Returns the height of the subtree, stopping at the first fault.
    int percorre(const nodo* no, const nodo* acima, int64_t& anterior, std::string& erro) const
    {
        if (no == nullptr || !erro.empty())
            return 0;
        const std::string nome = "node " + std::to_string(no->valor);
        if (confere_pai && no->pai != acima) {
            erro = nome + ": pai is " + (no->pai ? std::to_string(no->pai->valor) : "empty") +
                   ", expected " + (acima ? std::to_string(acima->valor) : "empty");
            return 0;
        }
        const int e = percorre(no->esq, no, anterior, erro);
        if (!erro.empty())
            return 0;
        if (no->valor <= anterior) {
            erro = nome + ": out of order after " + std::to_string(anterior);
            return 0;
        }
        anterior = no->valor;
        const int d = percorre(no->dir, no, anterior, erro);
        if (!erro.empty())
            return 0;
        if (no->fb < -1 || no->fb > 1) {
            erro = nome + ": fb " + std::to_string(no->fb) + " outside -1..+1";
        } else if (confere_fb && no->fb != d - e) {
            erro = nome + ": fb " + std::to_string(no->fb) + " but heights right " +
                   std::to_string(d) + ", left " + std::to_string(e);
        }
        return 1 + (e > d ? e : d);
    }
};

// The values of the subtree in order, to compare with a model.
inline void valores_em_ordem(const nodo* no, std::vector<int32_t>& saida)
{
    if (no == nullptr)
        return;
    valores_em_ordem(no->esq, saida);
    saida.push_back(no->valor);
    valores_em_ordem(no->dir, saida);
}

template <typename Conjunto>
::testing::AssertionResult guarda_os_valores(const nodo* raiz, const Conjunto& modelo)
{
    std::vector<int32_t> valores;
    valores_em_ordem(raiz, valores);
    if (valores == std::vector<int32_t>(modelo.begin(), modelo.end()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the tree holds " << valores.size() << " values, the model " << modelo.size()
           << ", or they differ";
}

inline const nodo* procura(const nodo* no, int32_t v)
{
    while (no != nullptr && no->valor != v)
        no = v < no->valor ? no->esq : no->dir;
    return no;
}

// One session's tree, empty at the start of each test and released at its
// end, with the console writing into memory so that each operation's
// messages can be compared.
class arvore_teste : public ::testing::Test {
protected:
    void SetUp() override { usa_console_memoria(s.con, "", saida_); }
    void TearDown() override { libera_arvore(s.arv, raiz); }

    // Inserts `v` and returns what the insertion printed.
    std::string insere(int32_t v)
    {
        insere_arvore(s.arv, raiz, v, cresceu);
        return mensagens();
    }

    std::string remove(int32_t v)
    {
        remove_arvore(s.arv, raiz, v);
        return mensagens();
    }

    void insere_todos(const std::vector<int32_t>& valores)
    {
        for (int32_t v : valores)
            insere(v);
    }

    std::string mensagens()
    {
        descarrega_saida(s.con);
        std::string texto;
        texto.swap(saida_);
        return texto;
    }

    sessao s;
    nodo*& raiz = s.raiz;
    bool cresceu = false;

private:
    std::string saida_;
};

// Messages, spelled once.
inline const std::string atualiza = "Atualizando fb...\n";
inline const std::string final_bal = "Final do balanceamento...\n";
inline const std::string rot_dir = "Rotacao a direita...\n";
inline const std::string rot_esq = "Rotacao a esquerda...\n";
inline const std::string rot_esq_dir = "Rotacao a esquerda_direita...\n";
inline const std::string rot_dir_esq = "Rotacao a direita_esquerda...\n";
inline const std::string duplicado = "Dado ja foi inserido!\n";
inline const std::string ausente = "Dado nao esta na arvore!\n";

inline std::string repete(const std::string& texto, int vezes)
{
    std::string r;
    for (int i = 0; i < vezes; ++i)
        r += texto;
    return r;
}

}  // namespace apoio

#endif
