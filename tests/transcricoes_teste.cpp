// Golden transcripts: each NAME.entrada in the transcripts folder is fed to
// the real binary, whose standard output must equal NAME.saida byte for byte
// and whose exit status must be 0.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const transcricoes[] = {
    "exemplo_mostrar",         // the 10, 20, 30 example, shown
    "quatro_rotacoes",         // 4 5 7 2 1 3 6: every kind of rotation
    "um_a_sete",
    "neto_pesado_a_esquerda",  // 50 20 80 10 30 25
    "neto_pesado_a_direita",   // 50 20 80 10 30 35
    "fim_imediato",            // F at once; nothing after it is read
    "sem_comandos",            // a line of other characters prints nothing
    "maiusculas_e_minusculas",
    "uma_linha",               // i 5 i 7 f on one line
    "mostrar_vazia",
    "limpar",
    "limites",                 // 2147483647, -2147483648, then 2147483648 fails
    "formas_de_numero",        // +7, 007, 12abc, 3.7
    "sinal_sozinho",           // a lone minus sign fails the read
    "falha_remove_o_ultimo",   // d x removes the value read last
    "fim_no_valor",            // fim at a later value prompt ends the run
    "crlf",                    // carriage returns change nothing
    "byte_nulo",               // null bytes are dropped, not an end
    "bytes_altos",             // bytes above 127 are neither letters nor space
    "fb_desatualizado",        // i 20, i 10, d 10, i 5: single rotation, named
    "remocoes",
    "entrada_acaba",           // input ends before F
    "entrada_acaba_no_valor",  // input ends where a value should be
    "falha_antes_da_primeira", // a failed first read uses 0
};

std::string le_arquivo(const std::string& caminho)
{
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// Where two outputs part, with a little of each for the failure message.
std::string onde_difere(const std::string& obtido, const std::string& esperado)
{
    std::size_t i = 0;
    while (i < obtido.size() && i < esperado.size() && obtido[i] == esperado[i])
        ++i;
    const std::size_t inicio = i > 40 ? i - 40 : 0;
    return "first difference at byte " + std::to_string(i) + "\n  got:      " +
           ::testing::PrintToString(obtido.substr(inicio, 100)) + "\n  expected: " +
           ::testing::PrintToString(esperado.substr(inicio, 100));
}

class transcricao : public ::testing::TestWithParam<const char*> {};

TEST_P(transcricao, matches_byte_for_byte)
{
    const std::string base = std::string(AVL_TRANSCRICOES) + "/" + GetParam();
    const std::string entrada = base + ".entrada";
    const std::string esperado = le_arquivo(base + ".saida");
    ASSERT_FALSE(esperado.empty()) << "missing " << base << ".saida";

    const std::string comando = std::string("'") + AVL_BINARIO + "' < '" + entrada + "'";
    std::FILE* processo = popen(comando.c_str(), "r");
    ASSERT_NE(processo, nullptr) << comando;
    std::string obtido;
    char bloco[4096];
    for (std::size_t lidos; (lidos = std::fread(bloco, 1, sizeof bloco, processo)) > 0;)
        obtido.append(bloco, lidos);
    const int estado = pclose(processo);

    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        << GetParam() << ": status " << estado;
    EXPECT_TRUE(obtido == esperado) << GetParam() << ": " << onde_difere(obtido, esperado);
}

INSTANTIATE_TEST_SUITE_P(golden, transcricao, ::testing::ValuesIn(transcricoes),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
