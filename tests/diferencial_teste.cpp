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

}  // namespace
