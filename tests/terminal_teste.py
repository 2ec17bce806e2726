#!/usr/bin/env python3
"""Drives the real binary on a pseudo-terminal, one line at a time.

Each step types a line only after everything the program printed so far has
arrived, exactly.  A prompt that sat in a buffer while the program waited for
input would never arrive, and the step would time out naming what it was
waiting for.
"""

import os
import pty
import select
import signal
import sys
import termios
import time

PROMPT = b"[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: "
VALOR = b"Valor: "
DELETA = b"Digite o valor a ser deletado: "
ATUALIZA = b"Atualizando fb...\n"
PRAZO = 10.0

# (what to type, exactly what must then arrive before anything else is typed)
PASSOS = [
    (None, b"Arvore Binaria - Balanceamento AVL\n" + PROMPT),
    (b"i\n", VALOR),
    (b"10\n", PROMPT),
    (b"x y 5\n", b""),  # not commands: nothing at all, the program keeps waiting
    (b"I\n", VALOR),
    (b"20\n", ATUALIZA + PROMPT),
    (b"i 30\n", VALOR + ATUALIZA + ATUALIZA + b"Rotacao a esquerda...\n"
     + b"Final do balanceamento...\n" + PROMPT),
    (b"d\n", DELETA),
    (b"30\n", PROMPT),
    (b"m\n", b"\nVisao em Arvore\n20\n     10\n\nPre-order\n20     10     \n"
     b"In-order\n10     20     \nPost-order\n10     20     \n" + PROMPT),
    (b"i\n", VALOR),
    # A failed read goes on with the value read last, the 30 just deleted.
    (b"x\n", ATUALIZA + PROMPT),
    # From now on the reader has failed: the insert goes on without waiting,
    # and its prompt and message still show while the scan waits.
    (b"i\n", VALOR + b"Dado ja foi inserido!\n" + PROMPT),
    (b"l\n", b"\nArvore Excluida!\n" + PROMPT),
    (b"f\n", b""),
]


def main():
    binario = sys.argv[1]
    pid, mestre = pty.fork()
    if pid == 0:
        # Plain lines on the terminal: no echo of what is typed, and no
        # translation of the program's line ends.
        atributos = termios.tcgetattr(0)
        atributos[1] &= ~termios.OPOST
        atributos[3] &= ~termios.ECHO
        termios.tcsetattr(0, termios.TCSANOW, atributos)
        os.execv(binario, [binario])

    falhas = []
    for numero, (linha, esperado) in enumerate(PASSOS):
        if linha is not None:
            os.write(mestre, linha)
        recebido = b""
        limite = time.monotonic() + (0.3 if esperado == b"" else PRAZO)
        while len(recebido) < len(esperado) or esperado == b"":
            resta = limite - time.monotonic()
            if resta <= 0:
                break
            prontos, _, _ = select.select([mestre], [], [], resta)
            if not prontos:
                break
            try:
                bloco = os.read(mestre, 4096)
            except OSError:
                break
            if not bloco:
                break
            recebido += bloco
        if recebido != esperado:
            falhas.append(f"step {numero}, after typing {linha!r}:\n"
                          f"  expected {esperado!r}\n  got      {recebido!r}")
            break

    if falhas:
        os.kill(pid, signal.SIGKILL)
    _, estado = os.waitpid(pid, 0)
    if not falhas and not (os.WIFEXITED(estado) and os.WEXITSTATUS(estado) == 0):
        falhas.append(f"exit status {estado}, expected 0")
    for falha in falhas:
        print("FAIL", falha)
    print(f"{len(PASSOS) - (1 if falhas else 0)} passed, {1 if falhas else 0} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
