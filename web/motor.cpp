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
// and learns the reports' layout and the names of their kinds from
// `disposicao_relatos`, never from a copy of its own.

#include <emscripten.h>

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

EM_JS(void, entrega_comando, (std::uintptr_t id, const std::uint32_t* registro), {
    Module["comando"](id, registro);
});

// A report as the page reads it: `campos_relato` 32-bit words.  Positions in
// the output are split in two words, low then high.
#define AVL_CAMPOS_RELATO(X) \
    X(tipo) X(valor) X(no) X(outro) X(fb_antes) X(fb_depois) X(giro) \
    X(inicio_baixo) X(inicio_alto) X(fim_baixo) X(fim_alto) X(texto_inicio) X(texto_tamanho)
#define AVL_CONTA(nome) +1
constexpr std::size_t campos_relato = 0 AVL_CAMPOS_RELATO(AVL_CONTA);
#undef AVL_CONTA

// The walk: for each node in pre-order, its name, value, stored `fb`, and
// which children follow it (1 the left, 2 the right, 3 both).
constexpr std::size_t campos_nodo = 4;

struct sessao_pagina {
    sessao s;
    bool ouvir = false;
    // Whether the page hears of every command, or only of the one that ends
    // the session (a lesson run whole wants nothing else).
    bool todos_comandos = true;
    std::vector<std::int32_t> relatos;
    std::string textos;  // the reports' messages, one after the other
    std::vector<std::int32_t> percurso;
    std::uint32_t registro[13] = {};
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

// A report is made right after its message is written, so the message still
// lies in the console's buffer.
void anota_relato(void* dado, const relato& r)
{
    auto* p = static_cast<sessao_pagina*>(dado);
    const console& c = p->s.con;
    const auto texto_inicio = static_cast<std::int32_t>(p->textos.size());
    if (r.fim_texto > r.inicio_texto && r.inicio_texto >= c.entregues)
        p->textos.append(c.bloco_saida.get() + (r.inicio_texto - c.entregues),
                         static_cast<std::size_t>(r.fim_texto - r.inicio_texto));
    const auto texto_tamanho = static_cast<std::int32_t>(p->textos.size()) - texto_inicio;
    p->relatos.insert(p->relatos.end(),
                      {static_cast<std::int32_t>(r.tipo), r.valor, nome_de(r.no), nome_de(r.outro),
                       r.fb_antes, r.fb_depois, static_cast<std::int32_t>(r.rotacao),
                       baixo(r.inicio_texto), alto(r.inicio_texto), baixo(r.fim_texto),
                       alto(r.fim_texto), texto_inicio, texto_tamanho});
}

// The command's output goes out before the page hears that it ended.
void anota_comando(void* dado, const registro_comando& r)
{
    auto* p = static_cast<sessao_pagina*>(dado);
    if (!p->todos_comandos && !e_fim(r.letra))
        return;
    descarrega_saida(p->s.con);
    std::uint32_t* w = p->registro;
    w[0] = static_cast<std::uint32_t>(r.letra);
    const std::uint64_t posicoes[] = {r.inicio_entrada, r.fim_entrada,    r.inicio_saida,
                                      r.fim_saida,      r.inicio_resposta, r.fim_resposta};
    for (std::size_t i = 0; i < 6; ++i) {
        w[1 + 2 * i] = static_cast<std::uint32_t>(posicoes[i] & 0xffffffffu);
        w[2 + 2 * i] = static_cast<std::uint32_t>(posicoes[i] >> 32);
    }
    entrega_comando(id_de(p), w);
}

}  // namespace

extern "C" {

// "campos,nodo,eventos,giros": the report's field names, the words of a node
// in the walk, and the names of the report kinds and rotations, in order.
EMSCRIPTEN_KEEPALIVE const char* disposicao_relatos()
{
#define AVL_NOME_TEXTO(nome) #nome ","
    static const std::string texto = std::string(AVL_CAMPOS_RELATO(AVL_NOME_TEXTO)) + "|" +
                                     std::to_string(campos_nodo) + "|" + nomes_eventos + "|" +
                                     nomes_giros;
#undef AVL_NOME_TEXTO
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
