#include "console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// Whoever hands us a descriptor may have left it non-blocking (O_NONBLOCK
// belongs to the open file, which a shell or the program at the other end of
// a pipe shares with us).  Then "nothing yet" comes back as EAGAIN, and is no
// more the end of the input, or a reader gone, than it is on a blocking
// descriptor: wait until the descriptor is ready, as a blocking one would.
// Returns false when even the wait fails.
bool espera_pronto(int fd, short evento)
{
    pollfd espera{fd, evento, 0};
    return poll(&espera, 1, -1) >= 0 || errno == EINTR;
}

bool ainda_nao(ssize_t feitos)
{
    return feitos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void termina_entrada(console& c)
{
    c.base += static_cast<std::uint64_t>(c.pos - c.inicio);
    c.inicio = c.pos = c.fim = nullptr;
    c.acabou = true;
}

// Refills the input buffer from the descriptor, if there is one.  Whatever
// has been written is flushed first, since the read may have to wait for the
// user.  Returns false when no byte is at hand: for good once `acabou`.
bool recarrega(console& c)
{
    if (c.acabou || c.fd_entrada < 0)
        return false;
    descarrega_saida(c);
    if (c.erro_escrita != 0)
        return false;
    unsigned char* bloco = c.bloco_entrada.get();
    for (;;) {
        const ssize_t lidos = read(c.fd_entrada, bloco, console::tamanho_bloco);
        if (lidos > 0) {
            c.base += static_cast<std::uint64_t>(c.pos - c.inicio);
            c.inicio = c.pos = bloco;
            c.fim = bloco + lidos;
            return true;
        }
        if (lidos < 0 && errno == EINTR)
            continue;
        if (ainda_nao(lidos) && espera_pronto(c.fd_entrada, POLLIN))
            continue;
        break;
    }
    termina_entrada(c);
    return false;
}

int espia(console& c)
{
    if (c.pos == c.fim && !recarrega(c))
        return fim_entrada;
    return *c.pos;
}

bool eh_espaco(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool eh_digito(int c)
{
    return c >= '0' && c <= '9';
}

void escreve_direto(console& c, const char* dados, std::size_t tamanho)
{
    if (c.erro_escrita != 0)
        return;
    c.entregues += tamanho;
    if (c.funcao_saida != nullptr) {
        c.funcao_saida(c.dado_saida, dados, tamanho);
        return;
    }
    if (c.memoria != nullptr) {
        c.memoria->append(dados, tamanho);
        return;
    }
    while (tamanho > 0) {
        const ssize_t escritos = write(c.fd_saida, dados, tamanho);
        if (escritos < 0) {
            if (errno == EINTR || (ainda_nao(escritos) && espera_pronto(c.fd_saida, POLLOUT)))
                continue;
            // Nobody will see what we say from here on: stop saying it, and
            // stop reading what asks for more.
            c.erro_escrita = errno;
            termina_entrada(c);
            return;
        }
        dados += escritos;
        tamanho -= static_cast<std::size_t>(escritos);
    }
}

// Starts `c` afresh, with nothing read or written, the value reader sound,
// and no source or sink yet.
void recomeca(console& c)
{
    c.fd_entrada = -1;
    c.inicio = c.pos = c.fim = nullptr;
    c.base = 0;
    c.acabou = false;
    c.valor_falhou = false;
    c.fd_saida = -1;
    c.memoria = nullptr;
    c.funcao_saida = nullptr;
    c.dado_saida = nullptr;
    c.entregues = 0;
    c.usado = 0;
    c.erro_escrita = 0;
}

}  // namespace

void usa_console_padrao(console& c)
{
    recomeca(c);
    c.fd_entrada = 0;
    c.fd_saida = 1;
    if (!c.bloco_entrada)
        c.bloco_entrada.reset(new unsigned char[console::tamanho_bloco]);
}

void usa_console_memoria(console& c, std::string_view entrada, std::string& saida)
{
    recomeca(c);
    entrega_entrada(c, reinterpret_cast<const unsigned char*>(entrada.data()), entrada.size(),
                    true);
    c.memoria = &saida;
}

void usa_console_funcao(console& c, void (*funcao)(void*, const char*, std::size_t), void* dado)
{
    recomeca(c);
    c.funcao_saida = funcao;
    c.dado_saida = dado;
}

void entrega_entrada(console& c, const unsigned char* bytes, std::size_t tamanho, bool ultimos)
{
    c.base += static_cast<std::uint64_t>(c.pos - c.inicio);
    c.inicio = c.pos = bytes;
    c.fim = bytes + tamanho;
    c.acabou = ultimos;
}

std::uint64_t conta_entrada(const console& c)
{
    return c.base + static_cast<std::uint64_t>(c.pos - c.inicio);
}

std::uint64_t conta_saida(const console& c)
{
    return c.entregues + c.usado;
}

int le_caractere(console& c)
{
    const int ch = espia(c);
    if (ch != fim_entrada)
        ++c.pos;
    return ch;
}

bool le_valor(console& c, int32_t& valor)
{
    if (c.valor_falhou)
        return false;
    // Only a descriptor can make the read wait for the user; input in
    // memory is at hand, and whoever hands it over flushes when it is used up.
    if (c.fd_entrada >= 0)
        descarrega_saida(c);
    int ch = espia(c);
    while (eh_espaco(ch)) {
        ++c.pos;
        ch = espia(c);
    }
    bool negativo = false;
    if (ch == '+' || ch == '-') {
        negativo = ch == '-';
        ++c.pos;
        ch = espia(c);
    }
    if (!eh_digito(ch)) {
        c.valor_falhou = true;
        return false;
    }
    // Every digit is taken even once the number is out of range; the
    // magnitude stops growing past 2^31 so that it cannot overflow.
    constexpr int64_t limite = int64_t{1} << 31;
    int64_t magnitude = 0;
    do {
        if (magnitude <= limite)
            magnitude = magnitude * 10 + (ch - '0');
        ++c.pos;
        ch = espia(c);
    } while (eh_digito(ch));
    if (magnitude > (negativo ? limite : limite - 1)) {
        c.valor_falhou = true;
        return false;
    }
    valor = static_cast<int32_t>(negativo ? -magnitude : magnitude);
    return true;
}

bool tem_valor_inteiro(const console& c)
{
    if (c.valor_falhou || c.acabou)
        return true;
    const unsigned char* p = c.pos;
    while (p != c.fim && eh_espaco(*p))
        ++p;
    if (p != c.fim && (*p == '+' || *p == '-'))
        ++p;
    while (p != c.fim && eh_digito(*p))
        ++p;
    return p != c.fim;
}

void escreve(console& c, std::string_view texto)
{
    if (texto.size() > console::tamanho_bloco - c.usado) {
        descarrega_saida(c);
        if (texto.size() > console::tamanho_bloco) {
            escreve_direto(c, texto.data(), texto.size());
            return;
        }
    }
    std::memcpy(c.bloco_saida.get() + c.usado, texto.data(), texto.size());
    c.usado += texto.size();
}

void escreve_inteiro(console& c, int32_t valor)
{
    constexpr std::size_t maior_inteiro = sizeof "-2147483648" - 1;
    if (console::tamanho_bloco - c.usado < maior_inteiro)
        descarrega_saida(c);
    char* inicio = c.bloco_saida.get() + c.usado;
    const auto [fim, erro] = std::to_chars(inicio, inicio + maior_inteiro, valor);
    static_cast<void>(erro);  // cannot fail: the room fits every int32_t
    c.usado += static_cast<std::size_t>(fim - inicio);
}

void escreve_recuo(console& c, int32_t quantas)
{
    static constexpr std::string_view espacos =
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                "
        "                                                                ";
    constexpr int32_t por_vez = static_cast<int32_t>(espacos.size() / 5);
    while (quantas > 0) {
        const int32_t agora = quantas < por_vez ? quantas : por_vez;
        escreve(c, espacos.substr(0, static_cast<std::size_t>(agora) * 5));
        quantas -= agora;
    }
}

void descarrega_saida(console& c)
{
    if (c.usado == 0)
        return;
    escreve_direto(c, c.bloco_saida.get(), c.usado);
    c.usado = 0;
}
