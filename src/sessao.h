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
// A view of a deep tree prints far more than its command takes (a chain
// shown sideways, about 2.5 bytes times its depth squared), so a fed
// session may be given an output budget per call (`orcamento_saida`): the
// call then returns once it has printed that much, between two commands or
// inside a view, and `resta_trabalho` says so; the next call goes on from
// there.  The bytes and the records are the same as with no budget.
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

    // Bytes of output a call of `alimenta_sessao` may print before it
    // returns with work left; 0 for no limit.
    std::uint64_t orcamento_saida = 0;

    // Where the loop stands, between calls of `alimenta_sessao`.
    enum class fase : int8_t { abertura, comando, valor, vista, fim };
    fase agora = fase::abertura;
    int32_t letra = 0;  // the command waiting for its value
    std::uint64_t inicio_entrada = 0;
    std::uint64_t inicio_saida = 0;
    std::uint64_t inicio_resposta = 0;
    std::string pendente;  // input handed over but not yet taken

    // The view under way (fase::vista): which of its four parts, and where
    // that part's walk stopped.  The walk's path is found again from the
    // mark, so nothing is allocated to keep it.
    int8_t parte_vista = 0;
    marca_percurso marca_vista;
    // Where the output must stop in this call, and whether it did.
    std::uint64_t limite_saida = 0;
    bool interrompida = false;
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

// Whether the last call of `alimenta_sessao` returned because it had spent
// its output budget: the next call, with or without bytes, goes on.
bool resta_trabalho(const sessao& s);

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
