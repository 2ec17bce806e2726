#include "sessao.h"

#include <string_view>

namespace {

constexpr std::string_view banner = "Arvore Binaria - Balanceamento AVL\n";
constexpr std::string_view prompt = "[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ";

bool eh_letra_de_comando(int c)
{
    switch (c) {
    case 'I': case 'i':
    case 'D': case 'd':
    case 'M': case 'm':
    case 'L': case 'l':
    case 'F': case 'f':
        return true;
    default:
        return false;
    }
}

bool pede_valor(int letra)
{
    return letra == 'I' || letra == 'i' || letra == 'D' || letra == 'd';
}

// Whether the loop must stop and wait: no byte at hand, more may come, and
// they are handed over rather than read.
bool espera_entrega(const console& c)
{
    return c.pos == c.fim && !c.acabou && c.fd_entrada < 0;
}

// Tells the listener where the command that just ended lies, and starts the
// next one here.
// `fim_resposta` is where the prompt that follows it begins.
void anota_comando(sessao& s, int32_t letra, std::uint64_t fim_resposta)
{
    const std::uint64_t entrada = conta_entrada(s.con);
    const std::uint64_t saida = conta_saida(s.con);
    if (s.ao_comando != nullptr)
        s.ao_comando(s.dado_comando, {letra, s.inicio_entrada, entrada, s.inicio_saida, saida,
                                      s.inicio_resposta, fim_resposta});
    s.inicio_entrada = entrada;
    s.inicio_saida = saida;
    s.inicio_resposta = saida;
}

// Prompts for the next command, which ends this one.
void conclui_com_prompt(sessao& s, int32_t letra)
{
    const std::uint64_t fim_resposta = conta_saida(s.con);
    escreve(s.con, prompt);
    anota_comando(s, letra, fim_resposta);
}

// A line of the sideways view is on the screen as soon as it is written, so
// that a deep tree shows as it goes; a sink in memory takes it in blocks.
void termina_linha(console& c)
{
    escreve(c, "\n");
    if (c.fd_saida >= 0)
        descarrega_saida(c);
}

// Reports the visit of `x` by the view `parte`, whose digits have just been
// written into the block, `antes` being how full it was before.  A flush to
// make room leaves the digits at the block's start.  Kept out of the view's
// loop: with no listener, it is never called.
[[gnu::cold, gnu::noinline]] void relata_visita(sessao& s, const nodo* x, vista parte,
                                                std::size_t antes)
{
    console& c = s.con;
    const std::size_t n = c.usado > antes ? c.usado - antes : c.usado;
    const std::uint64_t fim = conta_saida(c);
    relato r{evento::visitado, x->valor, x, nullptr, 0, 0, giro::nenhum, fim - n, fim,
             std::string_view(c.bloco_saida.get() + c.usado - n, n)};
    r.parte = parte;
    s.arv.ouvido.funcao(s.arv.ouvido.dado, r);
}

// Prints `x`'s value, as the view `parte` does, and reports it with the
// span of its digits.
void escreve_visitado(sessao& s, const nodo* x, vista parte)
{
    const std::size_t antes = s.con.usado;
    escreve_inteiro(s.con, x->valor);
    if (s.arv.ouvido.funcao != nullptr) [[unlikely]]
        relata_visita(s, x, parte, antes);
}

// A line of the sideways view: `x` as if `nivel` levels below the top.
void escreve_linha_arvore(sessao& s, const nodo* x, int32_t nivel)
{
    escreve_recuo(s.con, nivel);
    escreve_visitado(s, x, vista::arvore);
    termina_linha(s.con);
}

// An item of a listing.
void escreve_item(sessao& s, const nodo* x, vista parte)
{
    escreve_visitado(s, x, parte);
    escreve(s.con, "     ");
}

// Whether this call has printed all it may.
bool gastou_orcamento(const sessao& s)
{
    return conta_saida(s.con) >= s.limite_saida;
}

// Carries the view of the command M on, part by part: the sideways view and
// the three listings, each after its heading.  Returns false, the view's
// place kept in the session, when the output budget ran out first; true
// once the view is whole.
bool continua_visoes(sessao& s)
{
    console& c = s.con;
    const auto para = [&] { return gastou_orcamento(s); };
    const auto item = [&](momento quando, vista parte) {
        return [&s, quando, parte](const nodo* x, momento m, int32_t) {
            if (m == quando)
                escreve_item(s, x, parte);
        };
    };
    for (;;) {
        switch (s.parte_vista) {
        case 0:
            escreve(c, "\nVisao em Arvore\n");
            s.marca_vista = {};
            s.parte_vista = 1;
            break;
        case 1: {
            const auto linha = [&](const nodo* x, momento m, int32_t abaixo) {
                if (m == momento::meio)
                    escreve_linha_arvore(s, x, abaixo);
            };
            if (!retoma_percurso(s.arv, s.raiz, true, s.marca_vista, linha, para))
                return false;
            escreve(c, "\nPre-order\n");
            s.parte_vista = 2;
            break;
        }
        case 2:
            if (!retoma_percurso(s.arv, s.raiz, false, s.marca_vista, item(momento::entrada, vista::preorder), para))
                return false;
            escreve(c, "\nIn-order\n");
            s.parte_vista = 3;
            break;
        case 3:
            if (!retoma_percurso(s.arv, s.raiz, false, s.marca_vista, item(momento::meio, vista::inorder), para))
                return false;
            escreve(c, "\nPost-order\n");
            s.parte_vista = 4;
            break;
        default:
            if (!retoma_percurso(s.arv, s.raiz, false, s.marca_vista, item(momento::saida, vista::postorder), para))
                return false;
            escreve(c, "\n");
            s.parte_vista = 0;
            return true;
        }
    }
}

void abre(sessao& s)
{
    escreve(s.con, banner);
    conclui_com_prompt(s, 0);
    s.agora = sessao::fase::comando;
}

// Carries out a command whose letter has been taken and, for I and D, whose
// value prompt is out; then prompts for the next.  M is carried out by
// `continua_visoes`.
void conclui_comando(sessao& s, int letra)
{
    switch (letra) {
    case 'I': case 'i':
        le_valor(s.con, s.valor_lido);
        insere_arvore(s.arv, s.raiz, s.valor_lido, s.cresceu);
        break;
    case 'D': case 'd':
        le_valor(s.con, s.valor_lido);
        remove_arvore(s.arv, s.raiz, s.valor_lido);
        break;
    default: {  // L, l
        libera_arvore(s.arv, s.raiz);
        const std::uint64_t inicio = conta_saida(s.con);
        constexpr std::string_view texto = "\nArvore Excluida!\n";
        escreve(s.con, texto);
        if (s.arv.ouvido.funcao != nullptr)
            s.arv.ouvido.funcao(s.arv.ouvido.dado,
                                relato{evento::limpeza, 0, nullptr, nullptr, 0, 0, giro::nenhum,
                                       inicio, conta_saida(s.con), texto});
        break;
    }
    }
    conclui_com_prompt(s, letra);
}

// Runs commands until the session ends or, when input is handed over, until
// the bytes at hand complete no more, or until the output budget is spent.
void roda(sessao& s)
{
    console& c = s.con;
    for (;;) {
        if (s.agora == sessao::fase::valor) {
            if (c.fd_entrada < 0 && !tem_valor_inteiro(c))
                return;
            s.agora = sessao::fase::comando;
            conclui_comando(s, s.letra);
        }
        if (s.agora == sessao::fase::vista) {
            if (!continua_visoes(s)) {
                s.interrompida = true;
                return;
            }
            s.agora = sessao::fase::comando;
            conclui_com_prompt(s, s.letra);
        }
        if (gastou_orcamento(s)) {
            s.interrompida = true;
            return;
        }
        int letra;
        do {
            if (espera_entrega(c))
                return;
            letra = le_caractere(c);
        } while (letra != fim_entrada && !eh_letra_de_comando(letra));
        if (e_fim(letra)) {
            anota_comando(s, letra, conta_saida(c));
            s.agora = sessao::fase::fim;
            return;
        }
        if (pede_valor(letra)) {
            escreve(c, letra == 'I' || letra == 'i' ? "Valor: " : "Digite o valor a ser deletado: ");
            s.inicio_resposta = conta_saida(c);
            s.letra = letra;
            s.agora = sessao::fase::valor;
        } else if (letra == 'M' || letra == 'm') {
            s.letra = letra;
            s.parte_vista = 0;
            s.agora = sessao::fase::vista;
        } else {
            conclui_comando(s, letra);
        }
    }
}

// Points the console at the input not yet taken, which `pendente` holds,
// followed by `bytes`.
void junta_entrada(sessao& s, const unsigned char* bytes, std::size_t tamanho, bool ultimos)
{
    entrega_entrada(s.con, nullptr, 0, false);  // nothing was taken since the last call
    if (tamanho > 0)
        s.pendente.append(reinterpret_cast<const char*>(bytes), tamanho);
    entrega_entrada(s.con, reinterpret_cast<const unsigned char*>(s.pendente.data()),
                    s.pendente.size(), ultimos);
}

// Keeps in `pendente` only the input not yet taken, the console pointing at
// it: the caller's bytes need not outlive the call.
void guarda_resto(sessao& s)
{
    console& c = s.con;
    const std::size_t tomados = static_cast<std::size_t>(c.pos - c.inicio);
    entrega_entrada(c, nullptr, 0, c.acabou);
    s.pendente.erase(0, tomados);
    entrega_entrada(c, reinterpret_cast<const unsigned char*>(s.pendente.data()),
                    s.pendente.size(), c.acabou);
}

}  // namespace

sessao::sessao()
{
    arv.saida = &con;
}

void executa_sessao(sessao& s)
{
    s.limite_saida = UINT64_MAX;
    if (s.agora == sessao::fase::abertura)
        abre(s);
    roda(s);
    descarrega_saida(s.con);
}

bool alimenta_sessao(sessao& s, const unsigned char* bytes, std::size_t tamanho)
{
    if (s.agora == sessao::fase::fim)
        return false;
    junta_entrada(s, bytes, tamanho, false);
    const std::uint64_t ja = conta_saida(s.con);
    s.limite_saida = s.orcamento_saida == 0 || s.orcamento_saida > UINT64_MAX - ja
                         ? UINT64_MAX
                         : ja + s.orcamento_saida;
    s.interrompida = false;
    if (s.agora == sessao::fase::abertura)
        abre(s);
    roda(s);
    guarda_resto(s);
    descarrega_saida(s.con);
    return s.agora != sessao::fase::fim;
}

bool resta_trabalho(const sessao& s)
{
    return s.interrompida && s.agora != sessao::fase::fim;
}

void encerra_sessao(sessao& s)
{
    if (s.agora == sessao::fase::fim)
        return;
    junta_entrada(s, nullptr, 0, true);
    executa_sessao(s);
    s.pendente.clear();
}

void mostra_arvore(sessao& s, nodo* no, int32_t nivel)
{
    percorre_arvore(s.arv, no, true, [&](const nodo* x, momento m, int32_t abaixo) {
        if (m == momento::meio)
            escreve_linha_arvore(s, x, nivel + abaixo);
    });
}

void mostra_arvore_preorder(sessao& s, nodo* no)
{
    percorre_arvore(s.arv, no, false, [&](const nodo* x, momento m, int32_t) {
        if (m == momento::entrada)
            escreve_item(s, x, vista::preorder);
    });
}

void mostra_arvore_inorder(sessao& s, nodo* no)
{
    percorre_arvore(s.arv, no, false, [&](const nodo* x, momento m, int32_t) {
        if (m == momento::meio)
            escreve_item(s, x, vista::inorder);
    });
}

void mostra_arvore_postorder(sessao& s, nodo* no)
{
    percorre_arvore(s.arv, no, false, [&](const nodo* x, momento m, int32_t) {
        if (m == momento::saida)
            escreve_item(s, x, vista::postorder);
    });
}
