// Console input and output of a session, with no knowledge of the tree.
//
// Input is one stream of bytes shared by the command scan (`le_caractere`)
// and the value reader (`le_valor`) with one byte of lookahead between them.
// It comes from a file descriptor, read in large blocks, or from bytes in
// memory that the caller hands over, all at once or piece by piece.
//
// Output is buffered and reaches its destination only when
// `descarrega_saida` is called, when the buffer fills, or just before the
// program would wait for more input, so that whatever it has written is on
// the screen while it waits.  It goes to a file descriptor, to a string, or
// to a function of the caller's.
//
// When output to a descriptor fails for good (a full disk, a closed
// descriptor, a reader gone with SIGPIPE ignored), the console remembers the
// error, drops all further output and reports the input as ended, so that
// the loop stops instead of working for nobody.

#ifndef AVL_CONSOLE_H
#define AVL_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

inline constexpr int fim_entrada = -1;

struct console {
    static constexpr std::size_t tamanho_bloco = std::size_t{1} << 16;

    // Input.  The bytes at [pos, fim) are next; `base` bytes were taken
    // before `inicio`.
    int fd_entrada = -1;
    const unsigned char* inicio = nullptr;
    const unsigned char* pos = nullptr;
    const unsigned char* fim = nullptr;
    std::uint64_t base = 0;
    bool acabou = false;       // no byte will come beyond `fim`
    bool valor_falhou = false;
    std::unique_ptr<unsigned char[]> bloco_entrada;  // for a descriptor only

    // Output.
    int fd_saida = -1;
    std::string* memoria = nullptr;
    void (*funcao_saida)(void* dado, const char* bytes, std::size_t tamanho) = nullptr;
    void* dado_saida = nullptr;
    std::uint64_t entregues = 0;  // bytes that have left the buffer
    std::size_t usado = 0;
    int erro_escrita = 0;         // errno of the write that failed, or 0
    std::unique_ptr<char[]> bloco_saida{new char[tamanho_bloco]};
};

// Sets `c` to read file descriptor 0 and write file descriptor 1.
void usa_console_padrao(console& c);

// Sets `c` to read `entrada`, which ends there, and append all output to
// `saida`.  Both must outlive the use.
void usa_console_memoria(console& c, std::string_view entrada, std::string& saida);

// Sets `c` to hand every byte of output, in order, to `funcao(dado, ...)`.
// Input comes from `entrega_entrada`.
void usa_console_funcao(console& c, void (*funcao)(void*, const char*, std::size_t), void* dado);

// Hands `c` the next bytes of input, which must outlive their use; the bytes
// not yet taken before are dropped, so the caller passes them again in front
// of the new ones.  With `ultimos`, no byte comes after these.
void entrega_entrada(console& c, const unsigned char* bytes, std::size_t tamanho, bool ultimos);

// How many bytes the session has taken from its input, and written to its
// output, buffered ones included.
std::uint64_t conta_entrada(const console& c);
std::uint64_t conta_saida(const console& c);

// Takes the next byte of input (0..255), or returns `fim_entrada` once the
// input has ended, for good.
int le_caractere(console& c);

// Reads a decimal integer: white space (space, \t, \n, \v, \f, \r) is
// skipped, then an optional sign and the digits, stopping in front of the
// first byte that is not a digit.  On success stores the number in `valor`
// and returns true.  Fails, leaving `valor` unchanged, when no digit comes,
// when the number lies outside int32_t, or when the input ends first; what
// the attempt took stays taken.  A failure sticks: every later call fails at
// once, taking nothing.  Flushes output before each attempt that can read
// from a descriptor.
bool le_valor(console& c, int32_t& valor);

// Whether the bytes at hand hold the whole of what `le_valor` would read and
// the byte that stops it, or the input ends within them: then `le_valor`
// needs nothing more.
bool tem_valor_inteiro(const console& c);

void escreve(console& c, std::string_view texto);
void escreve_inteiro(console& c, int32_t valor);
// Writes `quantas` copies of five spaces.
void escreve_recuo(console& c, int32_t quantas);
void descarrega_saida(console& c);

#endif
