#!/usr/bin/env python3
"""A chain as deep as the script makes it, walked end to end.

Removal does not rebalance, so inserting ever smaller values, removing each
and inserting it again, makes the tree one level deeper every three commands.
The test builds such a chain, then inserts and removes at its bottom (each a
walk of the whole depth), clears it, shows a small tree and ends.  The
program runs with a stack of 256 KiB, so a walk that kept its path on the
stack would end the run with a crash long before the bottom.

usage: profundidade_teste.py BINARY [LEVELS]
"""

import resource
import subprocess
import sys
import threading

PROMPT = b"[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: "
ATUALIZA = b"Atualizando fb...\n"
PILHA = 256 * 1024


def pilha_pequena():
    resource.setrlimit(resource.RLIMIT_STACK, (PILHA, PILHA))


def main():
    binario = sys.argv[1]
    niveis = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000

    comandos = b"".join(b"i %d\nd %d\ni %d\n" % (-k, -k, -k) for k in range(niveis))
    # At the bottom lie 0 and, below it, -1.  Inserting 1 re-examines every
    # node on the way back up; removing 1 and 0, then inserting 0 again under
    # the stale balance factor of -1, makes a single rotation.
    comandos += b"i 1\nd 1\nd 0\ni 0\nl\ni 2\ni 1\ni 3\nm\nf\n"
    esperado = (
        b"Valor: " + ATUALIZA * niveis + PROMPT
        + b"Digite o valor a ser deletado: " + PROMPT
        + b"Digite o valor a ser deletado: " + PROMPT
        + b"Valor: " + ATUALIZA + b"Rotacao a esquerda...\nFinal do balanceamento...\n" + PROMPT
        + b"\nArvore Excluida!\n" + PROMPT
        + b"Valor: " + PROMPT + b"Valor: " + ATUALIZA + PROMPT + b"Valor: " + ATUALIZA + PROMPT
        + b"\nVisao em Arvore\n     3\n2\n     1\n\nPre-order\n2     1     3     \n"
        + b"In-order\n1     2     3     \nPost-order\n1     3     2     \n" + PROMPT
    )

    processo = subprocess.Popen([binario], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                preexec_fn=pilha_pequena)
    # Feed and drain at once; only the tail of the output is kept.
    def alimenta():
        processo.stdin.write(comandos)
        processo.stdin.close()

    escritor = threading.Thread(target=alimenta)
    escritor.start()
    cauda = b""
    while True:
        bloco = processo.stdout.read(1 << 20)
        if not bloco:
            break
        cauda = (cauda + bloco)[-(len(esperado) + 4096):]
    escritor.join()
    estado = processo.wait()

    falhas = []
    if estado != 0:
        falhas.append(f"{niveis} levels: exit status {estado}, expected 0")
    elif not cauda.endswith(esperado):
        i = 0
        fim_obtido, fim_esperado = cauda[::-1], esperado[::-1]
        while i < len(fim_esperado) and i < len(fim_obtido) and fim_obtido[i] == fim_esperado[i]:
            i += 1
        falhas.append(f"{niveis} levels: output differs {i} bytes before its end:\n"
                      f"  got      {cauda[-i - 80:-i or None]!r}\n"
                      f"  expected {esperado[-i - 80:-i or None]!r}")
    for falha in falhas:
        print("FAIL", falha)
    print(f"{1 - len(falhas)} passed, {len(falhas)} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
