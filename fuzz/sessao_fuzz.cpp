// libFuzzer target: any bytes at all are a session typed at the console.
//
// Whatever mix of insertions, removals, clears, views and broken numbers the
// bytes make, the tree the session leaves must still be a search tree whose
// every `fb` lies in -1..+1.  When no removal can have run, the stronger
// invariants of arvore.h must hold as well: every `fb` is the difference of
// the heights and every `pai` names the node above.  The output must start
// with the banner and end with the prompt, because the loop leaves only from
// the scan that follows a prompt, and the end command prints nothing.
//
// Every report the tree operations make (relatos.h) is checked as it comes:
// it follows its own message directly, it names a live node, and an examined
// node's factor moves by one from the value the node still holds.  At the
// end there must have been one report per "Atualizando fb..." line.
//
// The nodes go back to the pool after each input, so that long runs also
// exercise nodes reused from the free list.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "arvore.h"
#include "console.h"
#include "relatos.h"
#include "sessao.h"

namespace {

constexpr std::string_view banner = "Arvore Binaria - Balanceamento AVL\n";
constexpr std::string_view prompt = "[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ";

// Each view writes every node on a line indented by its depth, plus three
// listings.  A few thousand bytes that build a tree and then ask for it over
// and over could so demand gigabytes of output, which is only the cost of
// this harness keeping all output in memory, not a fault of the program.
// Inputs whose output could pass this budget are skipped; the bound allows
// one node per insert letter and a depth as large as the node count.
constexpr std::uint64_t orcamento_vistas = std::uint64_t{64} << 20;

[[noreturn]] void falha(const char* motivo)
{
    std::fprintf(stderr, "avl_fuzz: %s\n", motivo);
    std::fflush(stderr);
    std::abort();
}

[[noreturn]] void falha_no_nodo(const char* motivo, const nodo* no)
{
    std::fprintf(stderr, "avl_fuzz: nodo %ld: %s (fb %ld)\n", static_cast<long>(no->valor),
                 motivo, static_cast<long>(no->fb));
    std::fflush(stderr);
    std::abort();
}

bool saida_demais(std::string_view entrada)
{
    std::uint64_t insercoes = 0;
    std::uint64_t vistas = 0;
    for (const char c : entrada) {
        if (c == 'I' || c == 'i')
            ++insercoes;
        else if (c == 'M' || c == 'm')
            ++vistas;
    }
    // Per node: indent of 5 per level, up to 11 digits and a line end, and
    // three listing items of up to 16 bytes; 64 more for the headers.
    const std::uint64_t por_vista = insercoes * (5 * insercoes + 60) + 64;
    return vistas * por_vista > orcamento_vistas;
}

// Checks the subtree topped by `no`, whose values must all lie strictly
// between `abaixo` and `acima` (which, over the whole tree, is the in-order
// sequence being strictly ascending), and returns its height.  With `exato`,
// the node must also name `pai` as its parent and its `fb` must match the
// heights.  Aborts naming the first node found at fault.
int32_t verifica_subarvore(const nodo* no, const nodo* pai, int64_t abaixo, int64_t acima,
                           bool exato)
{
    if (no == nullptr)
        return 0;
    if (no->valor <= abaixo || no->valor >= acima)
        falha_no_nodo("fora da ordem de busca", no);
    if (no->fb < -1 || no->fb > +1)
        falha_no_nodo("fb fora de -1..+1", no);
    if (exato && no->pai != pai)
        falha_no_nodo("pai nao e o nodo de cima", no);
    const int32_t altura_esq = verifica_subarvore(no->esq, no, abaixo, no->valor, exato);
    const int32_t altura_dir = verifica_subarvore(no->dir, no, no->valor, acima, exato);
    if (exato && no->fb != altura_dir - altura_esq)
        falha_no_nodo("fb nao confere com as alturas", no);
    return 1 + (altura_esq > altura_dir ? altura_esq : altura_dir);
}

std::string* saida_atual = nullptr;
std::size_t exames = 0;
// The node last examined and the factor it was reported to take, checked at
// the next report, once the insertion has stored it.
const nodo* examinado_antes = nullptr;
int32_t fb_relatado = 0;

void confere_fb_relatado()
{
    if (examinado_antes != nullptr && examinado_antes->fb != fb_relatado)
        falha_no_nodo("fb guardado difere do relatado", examinado_antes);
    examinado_antes = nullptr;
}

bool segue_mensagem(std::string_view mensagem)
{
    descarrega_saida();
    return saida_atual->ends_with(mensagem);
}

void confere_relato(const relato& r)
{
    confere_fb_relatado();
    switch (r.tipo) {
    case evento::examinado:
        ++exames;
        if (r.fb_depois >= -1 && r.fb_depois <= 1) {
            examinado_antes = r.no;
            fb_relatado = r.fb_depois;
        }
        if (r.no == nullptr || r.no->fb != r.fb_antes || r.fb_antes < -1 || r.fb_antes > 1 ||
            (r.fb_depois != r.fb_antes - 1 && r.fb_depois != r.fb_antes + 1))
            falha("relato de exame com fb incoerente");
        if (!segue_mensagem("Atualizando fb...\n"))
            falha("relato de exame fora do lugar");
        break;
    case evento::rotacao:
        if (r.no == nullptr || r.outro == nullptr || r.outro->fb != 0 || r.rotacao == giro::nenhum)
            falha("relato de rotacao incoerente");
        if (!segue_mensagem("...\n"))
            falha("relato de rotacao fora do lugar");
        break;
    case evento::balanceado:
        if (r.no == nullptr || r.no->fb != 0 || !segue_mensagem("Final do balanceamento...\n"))
            falha("relato de fim de balanceamento incoerente");
        break;
    case evento::criado:
    case evento::repetido:
    case evento::removido:
    case evento::recebe_valor:
        if (r.no == nullptr || r.no->valor != r.valor)
            falha("relato sem o nodo do valor");
        break;
    default:
        break;
    }
}

std::size_t conta_linhas(std::string_view texto, std::string_view linha)
{
    std::size_t n = 0;
    for (std::size_t i = texto.find(linha); i != std::string_view::npos; i = texto.find(linha, i + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view entrada(reinterpret_cast<const char*>(dados), tamanho);
    if (saida_demais(entrada))
        return -1;  // keep it out of the corpus

    std::string saida;
    usa_console_memoria(entrada, saida);
    saida_atual = &saida;
    exames = 0;
    ouvinte_atual = confere_relato;
    nodo* raiz = nullptr;
    executa_sessao(raiz);
    ouvinte_atual = nullptr;
    confere_fb_relatado();
    if (exames != conta_linhas(saida, "Atualizando fb...\n"))
        falha("um Atualizando fb... sem relato");

    // A removal needs a D or d taken by the scan; with neither byte present,
    // the tree was built by insertions alone.
    const bool so_insercoes = entrada.find_first_of("Dd") == std::string_view::npos;
    verifica_subarvore(raiz, nullptr, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), so_insercoes);

    if (!saida.starts_with(banner))
        falha("a saida nao comeca com o titulo");
    if (!saida.ends_with(prompt))
        falha("a saida nao termina com o prompt de comandos");

    libera_arvore(raiz);
    if (raiz != nullptr)
        falha("libera_arvore deixou a raiz preenchida");
    return 0;
}
