// Reading: the value reader and the command scan share one stream with one
// byte of lookahead; what each read takes, what it leaves, and how a failure
// sticks.

#include <string>

#include <unistd.h>

#include "apoio.h"

namespace {

// Everything the command scan would receive after the read.
std::string resto(console& c)
{
    std::string texto;
    for (int ch = le_caractere(c); ch != fim_entrada; ch = le_caractere(c))
        texto += static_cast<char>(ch);
    return texto;
}

struct leitura_caso {
    std::string entrada;
    bool lido;
    int32_t valor;  // what the variable holds afterwards; it starts at 99
    std::string resto;
};

void PrintTo(const leitura_caso& caso, std::ostream* os)
{
    *os << ::testing::PrintToString(caso.entrada);
}

class leitura : public ::testing::TestWithParam<leitura_caso> {};

TEST_P(leitura, takes_what_it_reads_and_leaves_the_rest)
{
    console c;
    const leitura_caso& caso = GetParam();
    std::string saida;
    usa_console_memoria(c, caso.entrada, saida);
    int32_t valor = 99;
    EXPECT_EQ(le_valor(c, valor), caso.lido);
    EXPECT_EQ(valor, caso.valor);
    EXPECT_EQ(resto(c), caso.resto);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    casos, leitura,
    ::testing::Values(
        leitura_caso{"42", true, 42, ""},
        leitura_caso{" \t\n\v\f\r42\n", true, 42, "\n"},
        leitura_caso{"+7 i", true, 7, " i"},
        leitura_caso{"007", true, 7, ""},
        leitura_caso{"-0", true, 0, ""},
        leitura_caso{"2147483647", true, 2147483647, ""},
        leitura_caso{"-2147483648\n", true, INT32_MIN, "\n"},
        leitura_caso{"12abc", true, 12, "abc"},
        leitura_caso{"3.7", true, 3, ".7"},
        leitura_caso{"3,7", true, 3, ",7"},
        leitura_caso{"0x1F", true, 0, "x1F"},
        // Out of range: every digit is taken, the value is not cut.
        leitura_caso{"2147483648\n", false, 99, "\n"},
        leitura_caso{"-2147483649", false, 99, ""},
        leitura_caso{"99999999999999999999999999d", false, 99, "d"},
        // No digit: the sign is taken, the byte that stopped the read is not.
        leitura_caso{"- 5", false, 99, " 5"},
        leitura_caso{"-\n", false, 99, "\n"},
        leitura_caso{"+", false, 99, ""},
        leitura_caso{"fim", false, 99, "fim"},
        leitura_caso{"", false, 99, ""},
        leitura_caso{"  \n ", false, 99, ""},
        // Only the six ASCII white-space bytes are skipped.
        leitura_caso{"\xa0"s "5", false, 99, "\xa0"s "5"},
        leitura_caso{"\0 5"s, false, 99, "\0 5"s}));

TEST(leitura_falha, sticks_and_takes_nothing_afterwards)
{
    console c;
    std::string saida;
    usa_console_memoria(c, "x 5 6", saida);
    int32_t valor = 3;
    EXPECT_FALSE(le_valor(c, valor));
    EXPECT_FALSE(le_valor(c, valor)) << "the 'x' is still there, but so is the failure";
    EXPECT_EQ(le_caractere(c), 'x');
    EXPECT_FALSE(le_valor(c, valor)) << "' 5 6' is readable, yet the reader stays failed";
    EXPECT_EQ(valor, 3);
    EXPECT_EQ(resto(c), " 5 6");
}

TEST(leitura_falha, a_fresh_session_reads_again)
{
    console c;
    std::string saida;
    usa_console_memoria(c, "-", saida);
    int32_t valor = 0;
    EXPECT_FALSE(le_valor(c, valor));
    usa_console_memoria(c, "8", saida);
    EXPECT_TRUE(le_valor(c, valor));
    EXPECT_EQ(valor, 8);
}

TEST(leitura_sequencia, values_and_letters_alternate_on_one_line)
{
    console c;
    std::string saida;
    usa_console_memoria(c, "i 5 i -7f", saida);
    int32_t valor = 0;
    EXPECT_EQ(le_caractere(c), 'i');
    EXPECT_TRUE(le_valor(c, valor));
    EXPECT_EQ(valor, 5);
    EXPECT_EQ(le_caractere(c), ' ');
    EXPECT_EQ(le_caractere(c), 'i');
    EXPECT_TRUE(le_valor(c, valor));
    EXPECT_EQ(valor, -7);
    EXPECT_EQ(le_caractere(c), 'f');
    EXPECT_EQ(le_caractere(c), fim_entrada);
    EXPECT_EQ(le_caractere(c), fim_entrada) << "the end of input is for good";
}

// Output waiting in the buffer reaches its destination when a read from a
// descriptor starts, since the read may wait for the user; but not once the
// reader has failed: then no read can wait for input.
TEST(leitura_descarga, flushes_before_each_read_from_a_descriptor_until_it_fails)
{
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    ASSERT_EQ(write(tubo[1], "1 x 2", 5), 5);
    close(tubo[1]);
    console c;
    std::string saida;
    usa_console_memoria(c, "", saida);
    c.fd_entrada = tubo[0];
    c.acabou = false;
    c.bloco_entrada.reset(new unsigned char[console::tamanho_bloco]);
    int32_t valor = 0;
    escreve(c, "Valor: ");
    EXPECT_TRUE(le_valor(c, valor));
    EXPECT_EQ(saida, "Valor: ");
    escreve(c, "Valor: ");
    EXPECT_FALSE(le_valor(c, valor));
    EXPECT_EQ(saida, "Valor: Valor: ");
    escreve(c, "Valor: ");
    EXPECT_FALSE(le_valor(c, valor));
    EXPECT_EQ(saida, "Valor: Valor: ") << "a failed reader does not flush";
    descarrega_saida(c);
    EXPECT_EQ(saida, "Valor: Valor: Valor: ");
    close(tubo[0]);
}

// Input in memory is at hand: reading it never waits, so output stays in
// the buffer until whoever handed the input over flushes it.
TEST(leitura_descarga, input_in_memory_is_read_without_flushing)
{
    console c;
    std::string saida;
    usa_console_memoria(c, "1 2", saida);
    int32_t valor = 0;
    escreve(c, "Valor: ");
    EXPECT_TRUE(le_valor(c, valor));
    escreve(c, "Valor: ");
    EXPECT_TRUE(le_valor(c, valor));
    EXPECT_EQ(saida, "");
    descarrega_saida(c);
    EXPECT_EQ(saida, "Valor: Valor: ");
}

}  // namespace
