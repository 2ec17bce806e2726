// Console input and output of a session, with no knowledge of the tree.
//
// Input is one stream of bytes, read in large blocks, shared by the command
// scan (`le_caractere`) and the value reader (`le_valor`) with one byte of
// lookahead between them.  Output is buffered and reaches its destination
// only when `descarrega_saida` is called, when the buffer fills, or just
// before the program would wait for more input, so that whatever it has
// written is on the screen while it waits.
//
// By default the session uses standard input and output; tests and the fuzz
// target run it on bytes in memory instead, and the page on functions of its
// own.

#ifndef AVL_CONSOLE_H
#define AVL_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int fim_entrada = -1;

// Starts a fresh session on file descriptors 0 and 1.
void usa_console_padrao();

// Starts a fresh session that reads `entrada` and appends all output to
// `saida`.  Both must outlive the session.
void usa_console_memoria(std::string_view entrada, std::string& saida);

// Starts a fresh session on the caller's functions.  `le` is called when
// the input buffer is empty, after all output has gone to `escreve`; it
// stores up to `tamanho` bytes at `destino` and returns how many, or 0 once
// the input has ended.  `escreve` takes every byte of output, in order.
struct canal {
    std::size_t (*le)(unsigned char* destino, std::size_t tamanho);
    void (*escreve)(const char* dados, std::size_t tamanho);
};
void usa_console_canal(canal funcoes);

// True once a write to standard output has failed for good (a full disk, a
// closed descriptor, a pipe with no reader while SIGPIPE is ignored...).  The
// session then says so on standard error, writes nothing more and takes the
// input as ended; the program should end with a failure.
bool saida_falhou();

// How many bytes the session has written so far, buffered ones included.
std::uint64_t conta_saida();

// Takes the next byte of input (0..255), or returns `fim_entrada` once the
// input has ended, for good.
int le_caractere();

// Reads a decimal integer: white space (space, \t, \n, \v, \f, \r) is
// skipped, then an optional sign and the digits, stopping in front of the
// first byte that is not a digit.  On success stores the number in `valor`
// and returns true.  Fails, leaving `valor` unchanged, when no digit comes,
// when the number lies outside int32_t, or when the input ends first; what
// the attempt took stays taken.  A failure sticks: every later call fails at
// once, taking nothing.  Flushes output before each attempt that can read.
bool le_valor(int32_t& valor);

void escreve(std::string_view texto);
void escreve_inteiro(int32_t valor);
// Writes `quantas` copies of five spaces.
void escreve_recuo(int32_t quantas);
void descarrega_saida();

#endif
