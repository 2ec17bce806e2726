#include "console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t tamanho_bloco = std::size_t{1} << 16;

struct entrada {
    int fd = 0;  // -1 when reading from memory or from a channel
    std::size_t (*le)(unsigned char*, std::size_t) = nullptr;
    const unsigned char* pos = nullptr;
    const unsigned char* fim = nullptr;
    bool acabou = false;
    bool valor_falhou = false;
    unsigned char bloco[tamanho_bloco];
};

struct saida {
    int fd = 1;                     // -1 when writing to memory or to a channel
    std::string* memoria = nullptr;
    void (*escreve)(const char*, std::size_t) = nullptr;
    std::uint64_t entregues = 0;    // bytes that have left the buffer
    std::size_t usado = 0;
    bool falhou = false;            // a write failed; nothing more is written
    char bloco[tamanho_bloco];
};

entrada ent;
saida sai;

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

// Refills the input buffer.  Whatever has been written is flushed first,
// since the read may have to wait for the user.  Returns false once the
// input has ended: a read of no bytes, or one that fails for good.
bool recarrega()
{
    if (ent.acabou)
        return false;
    if (ent.le != nullptr || ent.fd >= 0)
        descarrega_saida();
    if (ent.acabou)  // the flush failed: see abandona_saida
        return false;
    if (ent.le != nullptr) {
        const std::size_t lidos = ent.le(ent.bloco, sizeof ent.bloco);
        if (lidos > 0) {
            ent.pos = ent.bloco;
            ent.fim = ent.bloco + lidos;
            return true;
        }
    } else if (ent.fd >= 0) {
        for (;;) {
            const ssize_t lidos = read(ent.fd, ent.bloco, sizeof ent.bloco);
            if (lidos > 0) {
                ent.pos = ent.bloco;
                ent.fim = ent.bloco + lidos;
                return true;
            }
            if (lidos < 0 && errno == EINTR)
                continue;
            if (ainda_nao(lidos) && espera_pronto(ent.fd, POLLIN))
                continue;
            break;
        }
    }
    ent.acabou = true;
    return false;
}

int espia()
{
    if (ent.pos == ent.fim && !recarrega())
        return fim_entrada;
    return *ent.pos;
}

bool eh_espaco(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool eh_digito(int c)
{
    return c >= '0' && c <= '9';
}

// Standard output cannot be written.  Whatever the session says from now on
// is lost, so the user is told once, on standard error, and the input is
// taken as ended: the loop stops at its next read, instead of running every
// command still to come (an endless input would never end) for nobody, and
// the program can end with a failure.
void abandona_saida(int erro)
{
    sai.falhou = true;
    const std::string linha = std::string("avl: ") + std::strerror(erro) + "\n";
    static_cast<void>(write(2, linha.data(), linha.size()));  // nowhere left to report to
    ent.pos = ent.fim;
    ent.acabou = true;
}

void escreve_direto(const char* dados, std::size_t tamanho)
{
    sai.entregues += tamanho;
    if (sai.falhou)
        return;
    if (sai.escreve != nullptr) {
        sai.escreve(dados, tamanho);
        return;
    }
    if (sai.memoria != nullptr) {
        sai.memoria->append(dados, tamanho);
        return;
    }
    while (tamanho > 0) {
        const ssize_t escritos = write(sai.fd, dados, tamanho);
        if (escritos < 0) {
            if (errno == EINTR || (ainda_nao(escritos) && espera_pronto(sai.fd, POLLOUT)))
                continue;
            // A reader gone ends the program by SIGPIPE before we get here,
            // unless that signal is ignored: then EPIPE is a failure too.
            abandona_saida(errno);
            return;
        }
        dados += escritos;
        tamanho -= static_cast<std::size_t>(escritos);
    }
}

// Flushes what the previous session left, then starts a new one with nothing
// read or written and the value reader sound, on no source or sink yet.
void recomeca()
{
    descarrega_saida();
    ent.fd = -1;
    ent.le = nullptr;
    ent.pos = ent.fim = nullptr;
    ent.acabou = false;
    ent.valor_falhou = false;
    sai.fd = -1;
    sai.memoria = nullptr;
    sai.escreve = nullptr;
    sai.entregues = 0;
    sai.falhou = false;
}

}  // namespace

void usa_console_padrao()
{
    recomeca();
    ent.fd = 0;
    sai.fd = 1;
}

void usa_console_memoria(std::string_view entrada, std::string& saida)
{
    recomeca();
    ent.pos = reinterpret_cast<const unsigned char*>(entrada.data());
    ent.fim = ent.pos + entrada.size();
    sai.memoria = &saida;
}

void usa_console_canal(canal funcoes)
{
    recomeca();
    ent.le = funcoes.le;
    sai.escreve = funcoes.escreve;
}

bool saida_falhou()
{
    return sai.falhou;
}

std::uint64_t conta_saida()
{
    return sai.entregues + sai.usado;
}

int le_caractere()
{
    const int c = espia();
    if (c != fim_entrada)
        ++ent.pos;
    return c;
}

bool le_valor(int32_t& valor)
{
    if (ent.valor_falhou)
        return false;
    descarrega_saida();
    int c = espia();
    while (eh_espaco(c)) {
        ++ent.pos;
        c = espia();
    }
    bool negativo = false;
    if (c == '+' || c == '-') {
        negativo = c == '-';
        ++ent.pos;
        c = espia();
    }
    if (!eh_digito(c)) {
        ent.valor_falhou = true;
        return false;
    }
    // Every digit is taken even once the number is out of range; the
    // magnitude stops growing past 2^31 so that it cannot overflow.
    constexpr int64_t limite = int64_t{1} << 31;
    int64_t magnitude = 0;
    do {
        if (magnitude <= limite)
            magnitude = magnitude * 10 + (c - '0');
        ++ent.pos;
        c = espia();
    } while (eh_digito(c));
    if (magnitude > (negativo ? limite : limite - 1)) {
        ent.valor_falhou = true;
        return false;
    }
    valor = static_cast<int32_t>(negativo ? -magnitude : magnitude);
    return true;
}

void escreve(std::string_view texto)
{
    if (texto.size() > sizeof sai.bloco - sai.usado) {
        descarrega_saida();
        if (texto.size() > sizeof sai.bloco) {
            escreve_direto(texto.data(), texto.size());
            return;
        }
    }
    std::memcpy(sai.bloco + sai.usado, texto.data(), texto.size());
    sai.usado += texto.size();
}

void escreve_inteiro(int32_t valor)
{
    constexpr std::size_t maior_inteiro = sizeof "-2147483648" - 1;
    if (sizeof sai.bloco - sai.usado < maior_inteiro)
        descarrega_saida();
    char* inicio = sai.bloco + sai.usado;
    const auto [fim, erro] = std::to_chars(inicio, inicio + maior_inteiro, valor);
    static_cast<void>(erro);  // cannot fail: the room fits every int32_t
    sai.usado += static_cast<std::size_t>(fim - inicio);
}

void escreve_recuo(int32_t quantas)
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
        escreve(espacos.substr(0, static_cast<std::size_t>(agora) * 5));
        quantas -= agora;
    }
}

void descarrega_saida()
{
    if (sai.usado == 0)
        return;
    escreve_direto(sai.bloco, sai.usado);
    sai.usado = 0;
}
