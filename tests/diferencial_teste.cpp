// Differential tests: today's core against the earlier one (linked beside it
// with its symbols renamed, see cmake/anterior.cmake), on seeded random
// sessions that insert, remove, show, clear and misread, and today's core
// fed in random pieces against itself run in one go.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sessao.h"

extern "C" {
// The earlier core's console and loop, by their renamed mangled names.
void anterior__Z19usa_console_memoriaSt17basic_string_viewIcSt11char_traitsIcEERNSt7__cxx1112basic_stringIcS1_SaIcEEE(
    std::string_view entrada, std::string& saida);
void anterior__Z14executa_sessaoRP4nodo(nodo*& raiz);
void anterior__Z13libera_arvoreRP4nodo(nodo*& raiz);
}

namespace {

std::string executa_anterior(std::string_view entrada)
{
    std::string saida;
    nodo* raiz = nullptr;
    anterior__Z19usa_console_memoriaSt17basic_string_viewIcSt11char_traitsIcEERNSt7__cxx1112basic_stringIcS1_SaIcEEE(
        entrada, saida);
    anterior__Z14executa_sessaoRP4nodo(raiz);
    anterior__Z13libera_arvoreRP4nodo(raiz);
    return saida;
}

std::string executa_atual(std::string_view entrada)
{
    std::string saida;
    sessao s;
    usa_console_memoria(s.con, entrada, saida);
    executa_sessao(s);
    return saida;
}

// A session of `comandos` commands over values in [-amplitude, amplitude],
// few enough that removals find them and leave stale factors behind.
std::string sessao_aleatoria(std::mt19937& gerador, int comandos, int amplitude)
{
    std::uniform_int_distribution<int> valor(-amplitude, amplitude);
    std::uniform_int_distribution<int> dado(0, 99);
    std::string texto;
    for (int i = 0; i < comandos; ++i) {
        const int d = dado(gerador);
        if (d < 45)
            texto += (d % 2 ? "i " : "I\n") + std::to_string(valor(gerador)) + "\n";
        else if (d < 80)
            texto += (d % 2 ? "d " : "D\r\n") + std::to_string(valor(gerador)) + " ";
        else if (d < 88)
            texto += "m\n";
        else if (d < 91)
            texto += "l ";
        else if (d < 95)
            texto += "xyz 7 ";  // dropped by the scan
        else if (d < 97)
            texto += "i 99999999999 ";  // a read that fails, and stays failed
        else
            texto += "i +" + std::to_string(valor(gerador)) + ".5 ";
    }
    if (dado(gerador) < 80)
        texto += "f";
    return texto;
}

TEST(diferencial, ten_thousand_random_sessions_print_as_the_earlier_core)
{
    std::mt19937 gerador(20261215);
    for (int n = 0; n < 10'000; ++n) {
        const std::string entrada = sessao_aleatoria(gerador, 1 + n % 300, 1 + n % 60);
        const std::string esperado = executa_anterior(entrada);
        const std::string obtido = executa_atual(entrada);
        if (obtido != esperado) {
            std::size_t i = 0;
            while (i < obtido.size() && i < esperado.size() && obtido[i] == esperado[i])
                ++i;
            FAIL() << "session " << n << " differs at byte " << i << "\ninput: " << entrada
                   << "\ngot:      " << obtido.substr(i > 80 ? i - 80 : 0, 160)
                   << "\nexpected: " << esperado.substr(i > 80 ? i - 80 : 0, 160);
        }
    }
}

// A fed session that notes its commands and its output.
struct alimentada {
    sessao s;
    std::string saida;
    std::vector<registro_comando> registros;

    alimentada()
    {
        usa_console_funcao(
            s.con,
            [](void* dado, const char* bytes, std::size_t tamanho) {
                static_cast<alimentada*>(dado)->saida.append(bytes, tamanho);
            },
            this);
        s.ao_comando = [](void* dado, const registro_comando& r) {
            static_cast<alimentada*>(dado)->registros.push_back(r);
        };
        s.dado_comando = this;
    }
};

TEST(diferencial, input_fed_in_pieces_prints_as_input_read_at_once)
{
    std::mt19937 gerador(7);
    for (int n = 0; n < 2'000; ++n) {
        const std::string entrada = sessao_aleatoria(gerador, 1 + n % 120, 1 + n % 40);
        alimentada a;
        std::size_t pos = 0;
        while (pos < entrada.size()) {
            const std::size_t pedaco =
                std::uniform_int_distribution<std::size_t>(0, 12)(gerador);
            const std::size_t agora = std::min(pedaco, entrada.size() - pos);
            alimenta_sessao(a.s, reinterpret_cast<const unsigned char*>(entrada.data()) + pos,
                            agora);
            pos += agora;
        }
        encerra_sessao(a.s);
        ASSERT_EQ(a.saida, executa_atual(entrada)) << "session " << n << ": " << entrada;

        // The records tile the input taken and the output, in order, from
        // the opening to the end.
        ASSERT_GE(a.registros.size(), 2u);
        EXPECT_EQ(a.registros.front().letra, 0);
        const int32_t ultima = a.registros.back().letra;
        EXPECT_TRUE(ultima == 'f' || ultima == fim_entrada) << ultima;
        std::uint64_t entrada_ate = 0;
        std::uint64_t saida_ate = 0;
        for (const registro_comando& r : a.registros) {
            ASSERT_EQ(r.inicio_entrada, entrada_ate);
            ASSERT_EQ(r.inicio_saida, saida_ate);
            ASSERT_LE(r.inicio_entrada, r.fim_entrada);
            ASSERT_LE(r.inicio_saida, r.inicio_resposta);
            ASSERT_LE(r.inicio_resposta, r.fim_resposta);
            ASSERT_LE(r.fim_resposta, r.fim_saida);
            const std::string_view depois(a.saida.data() + r.fim_resposta,
                                          r.fim_saida - r.fim_resposta);
            if (r.letra == 'f' || r.letra == fim_entrada)
                EXPECT_EQ(depois, "");
            else
                EXPECT_EQ(depois, "[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: ");
            entrada_ate = r.fim_entrada;
            saida_ate = r.fim_saida;
        }
        EXPECT_EQ(saida_ate, a.saida.size());
        EXPECT_LE(entrada_ate, entrada.size());
    }
}

// A session heard by a listener, fed with a small output budget so that its
// views stop and go on: what it reports, written out with the spans.
struct ouvida {
    alimentada a;
    std::vector<std::string> relatos;
    // Each visit: where its value lies, the value, and the view.
    struct visita {
        std::uint64_t inicio, fim;
        int32_t valor;
        vista parte;
    };
    std::vector<visita> visitas;

    explicit ouvida(std::uint64_t orcamento)
    {
        a.s.orcamento_saida = orcamento;
        a.s.arv.ouvido = {[](void* dado, const relato& r) {
                              auto* o = static_cast<ouvida*>(dado);
                              o->relatos.push_back(
                                  std::to_string(static_cast<int>(r.tipo)) + " " +
                                  std::to_string(r.valor) + " " + std::to_string(r.alvo) + " " +
                                  std::to_string(r.lado) + " " +
                                  std::to_string(static_cast<int>(r.parte)) + " " +
                                  std::to_string(r.inicio_texto) + "-" +
                                  std::to_string(r.fim_texto) + " " + std::string(r.texto));
                              if (r.tipo == evento::visitado)
                                  o->visitas.push_back(
                                      {r.inicio_texto, r.fim_texto, r.valor, r.parte});
                          },
                          this};
    }

    void roda(const std::string& entrada, std::mt19937& gerador)
    {
        std::size_t pos = 0;
        while (pos < entrada.size()) {
            const std::size_t agora = std::min(
                std::uniform_int_distribution<std::size_t>(0, 12)(gerador), entrada.size() - pos);
            alimenta_sessao(a.s, reinterpret_cast<const unsigned char*>(entrada.data()) + pos,
                            agora);
            while (resta_trabalho(a.s))
                alimenta_sessao(a.s, nullptr, 0);
            pos += agora;
        }
        encerra_sessao(a.s);
    }
};

// The view printing a number last before `pos`: 1 the sideways view, 2 to 4
// the listings.
vista vista_em(std::string_view saida, std::size_t pos)
{
    const std::string_view antes = saida.substr(0, pos);
    const std::size_t arvore = antes.rfind("\nVisao em Arvore\n");
    const std::size_t pre = antes.rfind("\nPre-order\n");
    const std::size_t in = antes.rfind("\nIn-order\n");
    const std::size_t post = antes.rfind("\nPost-order\n");
    std::size_t ultimo = 0;
    vista v = vista::nenhuma;
    for (const auto& [onde, qual] : {std::pair{arvore, vista::arvore}, std::pair{pre, vista::preorder},
                                    std::pair{in, vista::inorder}, std::pair{post, vista::postorder}})
        if (onde != std::string_view::npos && onde + 1 > ultimo) {
            ultimo = onde + 1;
            v = qual;
        }
    return v;
}

TEST(diferencial, a_session_heard_prints_as_the_earlier_core_and_its_visits_are_its_numbers)
{
    std::mt19937 gerador(20270102);
    for (int n = 0; n < 1'000; ++n) {
        const std::string entrada = sessao_aleatoria(gerador, 1 + n % 200, 1 + n % 50);
        const std::string esperado = executa_anterior(entrada);
        ouvida pouco(1 + n % 97);
        pouco.roda(entrada, gerador);
        ASSERT_EQ(pouco.a.saida, esperado) << "session " << n << ": " << entrada;
        // However the calls were cut, the reports are the same.
        ouvida inteira(0);
        inteira.roda(entrada, gerador);
        ASSERT_EQ(pouco.relatos, inteira.relatos) << "session " << n << ": " << entrada;

        // The output's numbers are the values the views print, and nothing
        // else prints digits: each, in order, is one visit's span exactly.
        const std::string& saida = pouco.a.saida;
        std::size_t k = 0;
        for (std::size_t i = 0; i < saida.size();) {
            const bool sinal = saida[i] == '-' && i + 1 < saida.size() &&
                               saida[i + 1] >= '0' && saida[i + 1] <= '9';
            if (!sinal && (saida[i] < '0' || saida[i] > '9')) {
                ++i;
                continue;
            }
            std::size_t fim = i + 1;
            while (fim < saida.size() && saida[fim] >= '0' && saida[fim] <= '9')
                ++fim;
            ASSERT_LT(k, pouco.visitas.size()) << "session " << n << ": a number with no visit at " << i;
            const ouvida::visita& v = pouco.visitas[k++];
            ASSERT_EQ(v.inicio, i) << "session " << n;
            ASSERT_EQ(v.fim, fim) << "session " << n;
            ASSERT_EQ(std::to_string(v.valor), saida.substr(i, fim - i)) << "session " << n;
            ASSERT_EQ(v.parte, vista_em(saida, i)) << "session " << n << " at " << i;
            i = fim;
        }
        ASSERT_EQ(k, pouco.visitas.size()) << "session " << n << ": a visit with no number";
    }
}

}  // namespace
