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
// end there must have been one report per "Atualizando fb..." line.  A node
// passed on a way down is reported with the side the value takes, and a
// value a view prints with the span of its digits.
//
// The same bytes are also run through the core as it was before its walks
// became iterative (cmake/anterior.cmake), which must print the same, and
// handed to a fresh session in pieces cut where the input's own bytes say,
// which must print the same as a session that reads them at once.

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

console* console_atual = nullptr;

// Whether the report comes right after `mensagem`, says where its message
// lies, and carries those very bytes.
bool segue_mensagem(const relato& r, std::string_view mensagem)
{
    descarrega_saida(*console_atual);
    return saida_atual->ends_with(mensagem) && r.fim_texto == saida_atual->size() &&
           r.fim_texto - r.inicio_texto >= mensagem.size() &&
           std::string_view(*saida_atual).substr(r.inicio_texto) == r.texto;
}

void confere_relato(void*, const relato& r)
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
        if (!segue_mensagem(r, "Atualizando fb...\n"))
            falha("relato de exame fora do lugar");
        break;
    case evento::rotacao:
        if (r.no == nullptr || r.outro == nullptr || r.outro->fb != 0 || r.rotacao == giro::nenhum)
            falha("relato de rotacao incoerente");
        if (!segue_mensagem(r, "...\n"))
            falha("relato de rotacao fora do lugar");
        break;
    case evento::balanceado:
        if (r.no == nullptr || r.no->fb != 0 || !segue_mensagem(r, "Final do balanceamento...\n"))
            falha("relato de fim de balanceamento incoerente");
        break;
    case evento::criado:
    case evento::repetido:
    case evento::removido:
    case evento::recebe_valor:
        if (r.no == nullptr || r.no->valor != r.valor)
            falha("relato sem o nodo do valor");
        break;
    case evento::comparado:
        if (r.no == nullptr || r.no->valor != r.valor ||
            r.lado != (r.alvo < r.valor ? -1 : r.alvo > r.valor ? +1 : 0))
            falha("relato de descida com o lado errado");
        break;
    case evento::maior_passo:
        if (r.no == nullptr || r.no->valor != r.valor || r.lado != (r.no->dir != nullptr ? +1 : 0))
            falha("relato do maior com o lado errado");
        break;
    case evento::visitado:
        // The value's digits, just written.
        if (r.no == nullptr || r.no->valor != r.valor ||
            !segue_mensagem(r, std::to_string(r.valor)) ||
            r.fim_texto - r.inicio_texto != std::to_string(r.valor).size())
            falha("relato de visita fora do lugar");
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

void anota_saida(void* dado, const char* bytes, std::size_t tamanho)
{
    static_cast<std::string*>(dado)->append(bytes, tamanho);
}

// Feeds the session and goes on while its output budget cut the call short.
void alimenta_ate_o_fim(sessao& s, const unsigned char* bytes, std::size_t tamanho)
{
    alimenta_sessao(s, bytes, tamanho);
    while (resta_trabalho(s))
        alimenta_sessao(s, nullptr, 0);
}

// The session fed in pieces: each byte of the input, read as a number,
// also says how long the next piece is, so the fuzzer explores the cuts;
// the first byte also sets an output budget per call, which stops calls
// between commands and inside views.
std::string executa_em_pedacos(std::string_view entrada)
{
    std::string saida;
    sessao s;
    usa_console_funcao(s.con, anota_saida, &saida);
    const auto* bytes = reinterpret_cast<const unsigned char*>(entrada.data());
    if (!entrada.empty())
        s.orcamento_saida = bytes[0] % 64;
    std::size_t pos = 0;
    while (pos < entrada.size()) {
        const std::size_t pedaco = std::min<std::size_t>(bytes[pos] % 7, entrada.size() - pos);
        alimenta_ate_o_fim(s, bytes + pos, pedaco);
        pos += pedaco;
        if (pedaco == 0 && pos < entrada.size())
            alimenta_ate_o_fim(s, bytes + pos++, 1);
    }
    encerra_sessao(s);
    return saida;
}

}  // namespace

extern "C" {
void anterior__Z19usa_console_memoriaSt17basic_string_viewIcSt11char_traitsIcEERNSt7__cxx1112basic_stringIcS1_SaIcEEE(
    std::string_view entrada, std::string& saida);
void anterior__Z14executa_sessaoRP4nodo(nodo*& raiz);
void anterior__Z13libera_arvoreRP4nodo(nodo*& raiz);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view entrada(reinterpret_cast<const char*>(dados), tamanho);
    if (saida_demais(entrada))
        return -1;  // keep it out of the corpus

    std::string saida;
    sessao s;
    usa_console_memoria(s.con, entrada, saida);
    saida_atual = &saida;
    console_atual = &s.con;
    exames = 0;
    s.arv.ouvido = {confere_relato, nullptr};
    executa_sessao(s);
    s.arv.ouvido = {};
    confere_fb_relatado();
    if (exames != conta_linhas(saida, "Atualizando fb...\n"))
        falha("um Atualizando fb... sem relato");

    // A removal needs a D or d taken by the scan; with neither byte present,
    // the tree was built by insertions alone.
    const bool so_insercoes = entrada.find_first_of("Dd") == std::string_view::npos;
    verifica_subarvore(s.raiz, nullptr, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max(), so_insercoes);

    if (!saida.starts_with(banner))
        falha("a saida nao comeca com o titulo");
    if (!saida.ends_with(prompt))
        falha("a saida nao termina com o prompt de comandos");

    libera_arvore(s.arv, s.raiz);
    if (s.raiz != nullptr)
        falha("libera_arvore deixou a raiz preenchida");
    if (s.arv.nodos.em_uso != 0)
        falha("libera_arvore deixou nodos em uso");

    std::string anterior;
    nodo* raiz_anterior = nullptr;
    anterior__Z19usa_console_memoriaSt17basic_string_viewIcSt11char_traitsIcEERNSt7__cxx1112basic_stringIcS1_SaIcEEE(
        entrada, anterior);
    anterior__Z14executa_sessaoRP4nodo(raiz_anterior);
    anterior__Z13libera_arvoreRP4nodo(raiz_anterior);
    if (anterior != saida)
        falha("a saida difere da do nucleo anterior");

    if (executa_em_pedacos(entrada) != saida)
        falha("a saida em pedacos difere da saida de uma vez");
    return 0;
}
