#include "sessao.h"

#include "console.h"
#include "relatos.h"

namespace {

// Drops every byte up to the next command letter and returns that letter,
// or `fim_entrada` when the input ends first.
int espera_comando()
{
    for (;;) {
        const int c = le_caractere();
        switch (c) {
        case 'I': case 'i':
        case 'D': case 'd':
        case 'M': case 'm':
        case 'L': case 'l':
        case 'F': case 'f':
        case fim_entrada:
            return c;
        default:
            break;
        }
    }
}

void mostra_visoes(nodo* raiz)
{
    escreve("\nVisao em Arvore\n");
    mostra_arvore(raiz, 0);
    escreve("\nPre-order\n");
    mostra_arvore_preorder(raiz);
    escreve("\nIn-order\n");
    mostra_arvore_inorder(raiz);
    escreve("\nPost-order\n");
    mostra_arvore_postorder(raiz);
    escreve("\n");
}

void escreve_item(int32_t valor)
{
    escreve_inteiro(valor);
    escreve("     ");
}

}  // namespace

void executa_sessao(nodo*& raiz)
{
    // Only a successful read changes it; a failed first read uses 0.
    int32_t valor_lido = 0;
    bool cresceu = false;

    escreve("Arvore Binaria - Balanceamento AVL\n");
    for (;;) {
        escreve("[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ");
        switch (espera_comando()) {
        case 'I': case 'i':
            escreve("Valor: ");
            le_valor(valor_lido);
            insere_arvore(raiz, valor_lido, cresceu);
            break;
        case 'D': case 'd':
            escreve("Digite o valor a ser deletado: ");
            le_valor(valor_lido);
            remove_arvore(raiz, valor_lido);
            break;
        case 'M': case 'm':
            mostra_visoes(raiz);
            break;
        case 'L': case 'l':
            libera_arvore(raiz);
            escreve("\nArvore Excluida!\n");
            relata(evento::limpeza, 0);
            break;
        default:  // F, f, or the input has ended
            descarrega_saida();
            return;
        }
    }
}

void mostra_arvore(nodo* no, int32_t nivel)
{
    if (no == nullptr)
        return;
    if (no->dir != nullptr)
        mostra_arvore(no->dir, nivel + 1);
    escreve_recuo(nivel);
    escreve_inteiro(no->valor);
    escreve("\n");
    descarrega_saida();
    if (no->esq != nullptr)
        mostra_arvore(no->esq, nivel + 1);
}

void mostra_arvore_preorder(nodo* no)
{
    if (no == nullptr)
        return;
    escreve_item(no->valor);
    mostra_arvore_preorder(no->esq);
    mostra_arvore_preorder(no->dir);
}

void mostra_arvore_inorder(nodo* no)
{
    if (no == nullptr)
        return;
    mostra_arvore_inorder(no->esq);
    escreve_item(no->valor);
    mostra_arvore_inorder(no->dir);
}

void mostra_arvore_postorder(nodo* no)
{
    if (no == nullptr)
        return;
    mostra_arvore_postorder(no->esq);
    mostra_arvore_postorder(no->dir);
    escreve_item(no->valor);
}
