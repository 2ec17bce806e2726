// The command loop and the four printed views of the tree.
//
// A session's whole state is one `sessao`: its console, its tree and what
// the tree's operations work with, the value read last, and where the loop
// stands.  Nothing lives outside it, so one process can hold many.
//
// The loop runs in one of two ways over the same commands:
//   - `executa_sessao` pulls its input from the console and waits for it,
//     as the console program does;
//   - `alimenta_sessao` is handed input as it comes and runs every command
//     that input completes, then returns; `encerra_sessao` says the input
//     has ended.  Nothing waits: the page feeds a session this way.
// Both print the same bytes for the same input, however it is cut.
//
// After each command, and after the banner and first prompt, the session
// tells its `ao_comando` where that command lies in the input and output.

#ifndef AVL_SESSAO_H
#define AVL_SESSAO_H

#include <cstdint>
#include <string>

#include "arvore.h"
#include "console.h"

// Whether the command `letra` ends the session: F, f, or the end of input.
inline bool e_fim(int32_t letra)
{
    return letra == fim_entrada || letra == 'F' || letra == 'f';
}

// One command as the session carried it out.  The first of a session is the
// opening (`letra` 0): the banner and the first prompt.  The last is the
// end: `letra` F or f, or `fim_entrada` when the input ended first.
struct registro_comando {
    int32_t letra;
    // The input it took: from the end of the previous command's, so the
    // bytes the scan dropped before the letter are included, to the last
    // byte of its value (the byte that stopped the value is the next
    // command's).
    std::uint64_t inicio_entrada;
    std::uint64_t fim_entrada;
    // What it printed, up to and including the prompt that follows it.
    std::uint64_t inicio_saida;
    std::uint64_t fim_saida;
    // Within that, its answer: what it printed after its value prompt (I,
    // D) and before the next prompt.
    std::uint64_t inicio_resposta;
    std::uint64_t fim_resposta;
};

struct sessao {
    sessao();
    sessao(const sessao&) = delete;
    sessao& operator=(const sessao&) = delete;

    console con;
    oficina arv;
    nodo* raiz = nullptr;
    // Only a successful read changes it; a failed first read uses 0.
    int32_t valor_lido = 0;
    bool cresceu = false;

    void (*ao_comando)(void* dado, const registro_comando& r) = nullptr;
    void* dado_comando = nullptr;

    // Where the loop stands, between calls of `alimenta_sessao`.
    enum class fase : int8_t { abertura, comando, valor, fim };
    fase agora = fase::abertura;
    int32_t letra = 0;  // the command waiting for its value
    std::uint64_t inicio_entrada = 0;
    std::uint64_t inicio_saida = 0;
    std::uint64_t inicio_resposta = 0;
    std::string pendente;  // input handed over but not yet taken
};

// Runs the session on its console (see console.h) until F, f or the end of
// the input: prints the banner, then prompts, scans for a command letter and
// carries it out.  The tree is left as the session ended it, and all output
// has been flushed.
void executa_sessao(sessao& s);

// Hands the session `tamanho` more bytes of input and runs every command
// they complete; the output goes to the console's sink.  The first call
// prints the banner and the first prompt, also with no bytes.  Returns false
// once the session has ended (F or f).
bool alimenta_sessao(sessao& s, const unsigned char* bytes, std::size_t tamanho);

// The input has ended: runs what is left as `executa_sessao` would at the
// end of its input, and flushes.
void encerra_sessao(sessao& s);

// Prints the subtree topped by `no` lying on its side: greater values above,
// each level indented by five more spaces, as if `no` stood `nivel` levels
// below the top.  Flushes after every line.
void mostra_arvore(sessao& s, nodo* no, int32_t nivel);

// Each listing prints every value of the subtree followed by five spaces, on
// one line and with no line end of its own.
void mostra_arvore_preorder(sessao& s, nodo* no);
void mostra_arvore_inorder(sessao& s, nodo* no);
void mostra_arvore_postorder(sessao& s, nodo* no);

#endif
