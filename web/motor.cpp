// The page's engine: sessions of avl_nucleo that the page feeds.
//
// One instance of the module holds every session the page needs (the one on
// screen, the step count, the exercise generator, the handout), each a
// `sessao` of its own.  The page hands a session bytes as the learner types
// or a lesson plays; the session runs every command they complete and
// returns, so nothing here ever waits or suspends.  While it runs, three
// kinds of news go back to the page, synchronously and in order:
//   - output, in blocks, through `Module.saida(id, dados, tamanho)`;
//   - each report (relatos.h), kept in the session until the page takes
//     them, with its message's text;
//   - the end of each command, through `Module.comando(id, registro)`, once
//     the command's output has all gone out.
//
// The page reads the reports and the tree only through the functions below,
// and learns the layout of the reports and of the command records, and the
// names of the report kinds, from `disposicao_relatos`, never from a copy of
// its own.

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "relatos.h"
#include "sessao.h"

namespace {

EM_JS(void, entrega_saida, (std::uintptr_t id, const char* dados, std::size_t tamanho), {
    Module["saida"](id, dados, tamanho);
});

EM_JS(void, entrega_comando, (std::uintptr_t id, const std::int32_t* registro), {
    Module["comando"](id, registro);
});

// The records the page reads, each a run of 32-bit words, listed once here
// as X-macros of (name, value): `PALAVRA` a word, `POSICAO` a position in
// the input or output, split in two words named `_baixo` (low) and `_alto`
// (high).  The same lists write the records and describe them to the page
// (`disposicao_relatos`), so the page reads every field by its name.
//
// A report; its value expressions read the report `r` and its message's
// place among the session's texts (`texto_inicio`, `texto_tamanho`).
#define AVL_CAMPOS_RELATO(PALAVRA, POSICAO)                                                     \
    PALAVRA(tipo, static_cast<std::int32_t>(r.tipo)) PALAVRA(valor, r.valor)                    \
    PALAVRA(no, nome_de(r.no)) PALAVRA(outro, nome_de(r.outro)) PALAVRA(fb_antes, r.fb_antes)    \
    PALAVRA(fb_depois, r.fb_depois) PALAVRA(giro, static_cast<std::int32_t>(r.rotacao))         \
    POSICAO(inicio, r.inicio_texto) POSICAO(fim, r.fim_texto) PALAVRA(texto_inicio, texto_inicio) \
    PALAVRA(texto_tamanho, texto_tamanho) PALAVRA(alvo, r.alvo) PALAVRA(lado, r.lado)           \
    PALAVRA(parte, static_cast<std::int32_t>(r.parte))

// The end of a command (registro_comando `r`).
#define AVL_CAMPOS_COMANDO(PALAVRA, POSICAO)                                              \
    PALAVRA(letra, r.letra) POSICAO(inicio_entrada, r.inicio_entrada)                     \
    POSICAO(fim_entrada, r.fim_entrada) POSICAO(inicio_saida, r.inicio_saida)             \
    POSICAO(fim_saida, r.fim_saida) POSICAO(inicio_resposta, r.inicio_resposta)           \
    POSICAO(fim_resposta, r.fim_resposta)

#define AVL_CONTA_PALAVRA(nome, valor) +1
#define AVL_CONTA_POSICAO(nome, valor) +2
constexpr std::size_t campos_relato = 0 AVL_CAMPOS_RELATO(AVL_CONTA_PALAVRA, AVL_CONTA_POSICAO);
constexpr std::size_t campos_comando = 0 AVL_CAMPOS_COMANDO(AVL_CONTA_PALAVRA, AVL_CONTA_POSICAO);
#undef AVL_CONTA_PALAVRA
#undef AVL_CONTA_POSICAO

// What the lists above write: each value as its words, in order.
#define AVL_ESCREVE_PALAVRA(nome, valor) static_cast<std::int32_t>(valor),
#define AVL_ESCREVE_POSICAO(nome, valor) baixo(valor), alto(valor),
// And what they say of it: "nome,inicio_baixo,inicio_alto,...", each name
// followed by a comma.
#define AVL_NOMEIA_PALAVRA(nome, valor) #nome ","
#define AVL_NOMEIA_POSICAO(nome, valor) #nome "_baixo," #nome "_alto,"

// The walk: for each node in pre-order, its name, value, stored `fb`, and
// which children follow it (1 the left, 2 the right, 3 both).
constexpr std::size_t campos_nodo = 4;

struct sessao_pagina {
    sessao s;
    bool ouvir = false;
    // Whether the page hears of every command, or only of the one that ends
    // the session (a lesson run whole wants nothing else).
    bool todos_comandos = true;
    // A view's visits are kept only while the tree has at most this many
    // nodes: past what the page draws, no one shows them, and a deep tree's
    // view would make millions.
    std::size_t maximo_visitas = SIZE_MAX;
    std::vector<std::int32_t> relatos;
    std::string textos;  // the reports' messages, one after the other
    std::vector<std::int32_t> percurso;
    std::array<std::int32_t, campos_comando> registro{};
};

std::uintptr_t id_de(const sessao_pagina* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

std::int32_t nome_de(const nodo* no)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(no));
}

std::int32_t baixo(std::uint64_t x)
{
    return static_cast<std::int32_t>(x & 0xffffffffu);
}

std::int32_t alto(std::uint64_t x)
{
    return static_cast<std::int32_t>(x >> 32);
}

void escreve_na_pagina(void* dado, const char* bytes, std::size_t tamanho)
{
    entrega_saida(id_de(static_cast<sessao_pagina*>(dado)), bytes, tamanho);
}

// The report's message comes with it, and is kept until the page takes it.
void anota_relato(void* dado, const relato& r)
{
    auto* p = static_cast<sessao_pagina*>(dado);
    if (r.tipo == evento::visitado && p->s.arv.nodos.em_uso > p->maximo_visitas)
        return;
    const auto texto_inicio = static_cast<std::int32_t>(p->textos.size());
    const auto texto_tamanho = static_cast<std::int32_t>(r.texto.size());
    p->textos.append(r.texto);
    p->relatos.insert(p->relatos.end(),
                      {AVL_CAMPOS_RELATO(AVL_ESCREVE_PALAVRA, AVL_ESCREVE_POSICAO)});
}

// The command's output goes out before the page hears that it ended.
void anota_comando(void* dado, const registro_comando& r)
{
    auto* p = static_cast<sessao_pagina*>(dado);
    if (!p->todos_comandos && !e_fim(r.letra))
        return;
    descarrega_saida(p->s.con);
    p->registro = {AVL_CAMPOS_COMANDO(AVL_ESCREVE_PALAVRA, AVL_ESCREVE_POSICAO)};
    entrega_comando(id_de(p), p->registro.data());
}

}  // namespace

extern "C" {

// "campos|nodo|eventos|giros|comando|vistas": the report's field names, the
// words of a node in the walk, the names of the report kinds and rotations,
// in order, the command record's field names, and the names of the views.
EMSCRIPTEN_KEEPALIVE const char* disposicao_relatos()
{
    static const std::string texto =
        std::string(AVL_CAMPOS_RELATO(AVL_NOMEIA_PALAVRA, AVL_NOMEIA_POSICAO)) + "|" +
        std::to_string(campos_nodo) + "|" + nomes_eventos + "|" + nomes_giros + "|" +
        AVL_CAMPOS_COMANDO(AVL_NOMEIA_PALAVRA, AVL_NOMEIA_POSICAO) + "|" + nomes_vistas;
    return texto.c_str();
}

// A new session, or 0 when there is no memory for one.  With `ouvir`, its
// tree's operations report every step; with `todos_comandos`, the page hears
// of every command, else only of the one that ends the session.
EMSCRIPTEN_KEEPALIVE sessao_pagina* cria_sessao(int ouvir, int todos_comandos)
{
    auto* p = new (std::nothrow) sessao_pagina;
    if (p == nullptr)
        return nullptr;
    p->ouvir = ouvir != 0;
    p->todos_comandos = todos_comandos != 0;
    usa_console_funcao(p->s.con, escreve_na_pagina, p);
    if (p->ouvir)
        p->s.arv.ouvido = {anota_relato, p};
    p->s.ao_comando = anota_comando;
    p->s.dado_comando = p;
    return p;
}

EMSCRIPTEN_KEEPALIVE void libera_sessao(sessao_pagina* p)
{
    delete p;
}

// Room for the page to put `tamanho` bytes of input, valid until the next
// call of any function here that may allocate.
EMSCRIPTEN_KEEPALIVE void* reserva_entrada(std::size_t tamanho)
{
    static std::vector<unsigned char> area;
    if (area.size() < tamanho)
        area.resize(tamanho);
    return area.data();
}

// Hands the session its next bytes and runs every command they complete.
// Returns 0 once the session has ended (F or f).
EMSCRIPTEN_KEEPALIVE int alimenta(sessao_pagina* p, const unsigned char* bytes, std::size_t tamanho)
{
    return alimenta_sessao(p->s, bytes, tamanho) ? 1 : 0;
}

// Bytes of output each later call of `alimenta` may print before it returns
// with work left (0: no limit), so that the page can let the browser run
// between the pieces of a long view.
EMSCRIPTEN_KEEPALIVE void limita_saida(sessao_pagina* p, double bytes)
{
    p->s.orcamento_saida = bytes <= 0 ? 0 : static_cast<std::uint64_t>(bytes);
}

// A view's visits are reported only while the tree has at most `nos` nodes
// (a negative number: always).
EMSCRIPTEN_KEEPALIVE void limita_visitas(sessao_pagina* p, double nos)
{
    p->maximo_visitas = nos < 0 ? SIZE_MAX : static_cast<std::size_t>(nos);
}

// Whether the last call of `alimenta` stopped with its budget spent: the
// page calls it again, with no bytes, to go on.
EMSCRIPTEN_KEEPALIVE int resta(sessao_pagina* p)
{
    return resta_trabalho(p->s) ? 1 : 0;
}

// The input has ended: runs what is left.
EMSCRIPTEN_KEEPALIVE void encerra(sessao_pagina* p)
{
    encerra_sessao(p->s);
}

// The reports made since the last call of `descarta_relatos`, and their
// messages.
EMSCRIPTEN_KEEPALIVE const std::int32_t* relatos_dados(sessao_pagina* p)
{
    return p->relatos.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t relatos_quantos(sessao_pagina* p)
{
    return p->relatos.size() / campos_relato;
}

EMSCRIPTEN_KEEPALIVE const char* relatos_textos(sessao_pagina* p)
{
    return p->textos.data();
}

EMSCRIPTEN_KEEPALIVE void descarta_relatos(sessao_pagina* p)
{
    p->relatos.clear();
    p->textos.clear();
}

EMSCRIPTEN_KEEPALIVE std::size_t conta_nodos(sessao_pagina* p)
{
    return p->s.arv.nodos.em_uso;
}

// Walks the tree as it stands when it has at most `maximo` nodes and returns
// how many it has; the walk is then at `percurso_dados`, `campos_nodo` words
// a node.  A larger tree is not walked: only its count is returned.
EMSCRIPTEN_KEEPALIVE std::size_t percorre(sessao_pagina* p, std::size_t maximo)
{
    p->percurso.clear();
    const std::size_t nos = p->s.arv.nodos.em_uso;
    if (nos > maximo)
        return nos;
    p->percurso.reserve(nos * campos_nodo);
    percorre_arvore(p->s.arv, p->s.raiz, false, [&](const nodo* no, momento m, std::int32_t) {
        if (m != momento::entrada)
            return;
        p->percurso.insert(p->percurso.end(),
                           {nome_de(no), no->valor, no->fb,
                            (no->esq != nullptr ? 1 : 0) | (no->dir != nullptr ? 2 : 0)});
    });
    return nos;
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* percurso_dados(sessao_pagina* p)
{
    return p->percurso.data();
}

// The height of the tree, in nodes.
EMSCRIPTEN_KEEPALIVE std::size_t altura(sessao_pagina* p)
{
    std::size_t maior_altura = 0;
    percorre_arvore(p->s.arv, p->s.raiz, false, [&](const nodo*, momento m, std::int32_t nivel) {
        if (m == momento::entrada && static_cast<std::size_t>(nivel) + 1 > maior_altura)
            maior_altura = static_cast<std::size_t>(nivel) + 1;
    });
    return maior_altura;
}

}
