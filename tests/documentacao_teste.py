#!/usr/bin/env python3
"""Runs every session shown in the documentation, and every ready lesson,
through the real program.

Usage:  documentacao_teste.py BINARY FILE...
        documentacao_teste.py --reescreve BINARY FILE...

FILE is a Markdown document (its sessions are checked) or a lesson, a file
ending in ".txt" (see the end of this text).

A session is written in a Markdown file as two fenced blocks, the input and
then the output, with nothing but empty lines between them:

    ```avl-entrada
    i 10
    m
    f
    ```

    ```avl-saida
    Arvore Binaria - Balanceamento AVL
    [I]nserir, ... [F]im: Valor: ...
    ```

The fences are lines of exactly three backquotes, the opening ones followed
at once by "avl-entrada" or "avl-saida" and nothing else.  The input is every
byte between the opening and the closing fence, line ends included, and it
is given to the program as its whole standard input, with one exception: a
terminal's editing keys send the control byte ESC, which a Markdown file
cannot show, so in an input block the two characters "^[" stand for that
byte, in the caret notation that a terminal uses when it echoes the key.
The left arrow, ESC [ D, is written "^[[D", as the terminal shows it.

The output block is the program's whole standard output followed by one line
end, the one that the closing fence needs: the program always ends on a
prompt, which has no line end of its own, so the block's last line is that
prompt with its final space.

Lines of the output end in spaces (every listing item is followed by five
spaces, every prompt by one), and they count: an editor that strips trailing
white space from these files breaks them, and this test says so.  A session
passes only if the output is byte for byte the same and the program exits
with status 0.  On failure the test names the file, the session's number and
line, and shows the first line that differs, quoted so that spaces show.

With --reescreve, each output block is replaced by what the program really
printed, and the file is written back; use it after a deliberate change of
the program's texts, then read the difference before committing it.

A lesson (docs/licoes/*.txt, which the page offers in its library) is what
a teacher feeds the program, with captions: every line that starts with "#"
is a caption, shown by the page and never read by the program.  The lesson
is run with its caption lines taken out, each with its line end, which is
what `grep -v '^#' lesson.txt | avl` gives the program.  Its expected output
sits beside it, in a file of the same name ending in ".saida": the program's
whole standard output, byte for byte, with exit status 0.  A lesson must be
UTF-8 with LF line ends (it goes into the page's text area, which would
change a CR) and must start with a caption, its title in the library.  With
--reescreve, the ".saida" file is written from the real program.
"""

import os
import re

import subprocess
import sys

ABRE_ENTRADA = b"```avl-entrada"
ABRE_SAIDA = b"```avl-saida"
FECHA = b"```"
# How an input block writes the ESC byte (see above).
SIMBOLO_ESC = b"^["


class ErroDeFormato(Exception):
    pass


def le_bloco(linhas, i, nome, abertura):
    """Returns (content, index after the closing fence) of the block whose
    opening fence is linhas[i]."""
    j = i + 1
    while j < len(linhas) and linhas[j] != FECHA:
        j += 1
    if j == len(linhas):
        raise ErroDeFormato(f"{nome}:{i + 1}: the {abertura.decode()} block is never closed")
    return b"".join(l + b"\n" for l in linhas[i + 1:j]), j + 1


def traduz_entrada(entrada):
    """The bytes that an input block stands for."""
    return entrada.replace(SIMBOLO_ESC, b"\x1b")


def extrai_sessoes(texto, nome):
    """Returns a list of (line of the input fence, input, line of the output
    fence, index of the first and of the closing line of the output block)."""
    linhas = texto.split(b"\n")
    sessoes = []
    i = 0
    while i < len(linhas):
        linha = linhas[i]
        if linha == ABRE_SAIDA:
            raise ErroDeFormato(f"{nome}:{i + 1}: avl-saida block without an avl-entrada block before it")
        if linha.startswith(b"```avl") and linha != ABRE_ENTRADA:
            raise ErroDeFormato(f"{nome}:{i + 1}: unknown fence {linha.decode(errors='replace')!r}")
        if linha != ABRE_ENTRADA:
            i += 1
            continue
        inicio_entrada = i
        entrada, i = le_bloco(linhas, i, nome, ABRE_ENTRADA)
        entrada = traduz_entrada(entrada)
        while i < len(linhas) and linhas[i] == b"":
            i += 1
        if i == len(linhas) or linhas[i] != ABRE_SAIDA:
            raise ErroDeFormato(
                f"{nome}:{inicio_entrada + 1}: avl-entrada block not followed by an avl-saida block")
        inicio_saida = i
        _, i = le_bloco(linhas, i, nome, ABRE_SAIDA)
        sessoes.append((inicio_entrada + 1, entrada, inicio_saida + 1, inicio_saida + 1, i - 1))
    return linhas, sessoes


def executa(binario, entrada):
    proc = subprocess.run([binario], input=entrada, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300)
    return proc.returncode, proc.stdout, proc.stderr


def primeira_diferenca(esperada, obtida):
    a = esperada.split(b"\n")
    b = obtida.split(b"\n")
    for n in range(max(len(a), len(b))):
        la = a[n] if n < len(a) else None
        lb = b[n] if n < len(b) else None
        if la != lb:
            def mostra(l):
                return "(nothing: the output ends before this line)" if l is None else repr(l.decode(errors="replace"))
            return n + 1, mostra(la), mostra(lb)
    return None


def confere(binario, nome, reescreve):
    with open(nome, "rb") as f:
        texto = f.read()
    linhas, sessoes = extrai_sessoes(texto, nome)
    if not sessoes:
        return [f"{nome}: no avl-entrada/avl-saida session found"]
    falhas = []
    novas = list(linhas)
    # From the last session to the first, so that replacing a block does not
    # move the blocks still to be replaced.
    for numero, (linha_entrada, entrada, linha_saida, ini, fim) in reversed(list(enumerate(sessoes, 1))):
        esperada = b"".join(l + b"\n" for l in linhas[ini:fim])
        status, saida, erros = executa(binario, entrada)
        quem = f"{nome}: session {numero} (input at line {linha_entrada}, output at line {linha_saida})"
        if status != 0:
            falhas.append(f"{quem}: the program exited with status {status}\n{erros.decode(errors='replace')}")
            continue
        if reescreve:
            novas[ini:fim] = (saida + b"\n").split(b"\n")[:-1]
            continue
        if saida + b"\n" != esperada:
            dif = primeira_diferenca(esperada[:-1], saida)
            if dif is None:
                falhas.append(f"{quem}: the output block is empty")
            else:
                n, la, lb = dif
                falhas.append(f"{quem}: line {n} of the output differs "
                              f"(file line {linha_saida + n})\n"
                              f"  documented: {la}\n"
                              f"  printed:    {lb}")
    if reescreve:
        novo = b"\n".join(novas)
        if novo != texto:
            with open(nome, "wb") as f:
                f.write(novo)
            print(f"{nome}: rewritten")
    falhas.reverse()
    if not reescreve:
        print(f"{nome}: {len(sessoes) - len(falhas)} of {len(sessoes)} sessions agree")
    return falhas


# A caption line, with its line end if it has one.
LINHA_DE_LEGENDA = re.compile(rb"^#[^\n]*(?:\n|\Z)", re.M)


def sem_legendas(licao):
    """The bytes that the program reads from a lesson."""
    return LINHA_DE_LEGENDA.sub(b"", licao)


def confere_licao(binario, nome, reescreve):
    with open(nome, "rb") as f:
        licao = f.read()
    falhas = []
    try:
        licao.decode("utf-8")
    except UnicodeDecodeError as e:
        falhas.append(f"{nome}: not UTF-8 ({e})")
    if b"\r" in licao:
        falhas.append(f"{nome}: a CR byte; lessons have LF line ends")
    if not licao.startswith(b"#"):
        falhas.append(f"{nome}: the first line must be a caption, the lesson's title")
    status, saida, erros = executa(binario, sem_legendas(licao))
    if status != 0:
        return falhas + [f"{nome}: the program exited with status {status}\n{erros.decode(errors='replace')}"]
    arquivo_saida = os.path.splitext(nome)[0] + ".saida"
    if reescreve:
        if not os.path.exists(arquivo_saida) or open(arquivo_saida, "rb").read() != saida:
            with open(arquivo_saida, "wb") as f:
                f.write(saida)
            print(f"{arquivo_saida}: rewritten")
        return falhas
    if not os.path.exists(arquivo_saida):
        return falhas + [f"{nome}: no {arquivo_saida} with its expected output (--reescreve writes it)"]
    with open(arquivo_saida, "rb") as f:
        esperada = f.read()
    if saida != esperada:
        dif = primeira_diferenca(esperada, saida)
        n, la, lb = dif if dif else (0, "?", "?")
        falhas.append(f"{nome}: line {n} of the output differs from {arquivo_saida}\n"
                      f"  expected: {la}\n  printed:  {lb}")
    if not falhas:
        print(f"{nome}: agrees")
    return falhas


def main(argumentos):
    reescreve = bool(argumentos) and argumentos[0] == "--reescreve"
    if reescreve:
        argumentos = argumentos[1:]
    if len(argumentos) < 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    binario, nomes = argumentos[0], argumentos[1:]
    falhas = []
    for nome in nomes:
        try:
            if nome.endswith(".txt"):
                falhas += confere_licao(binario, nome, reescreve)
            else:
                falhas += confere(binario, nome, reescreve)
        except ErroDeFormato as e:
            falhas.append(str(e))
    for f in falhas:
        print("FAIL " + f, file=sys.stderr)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
