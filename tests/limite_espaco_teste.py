#!/usr/bin/env python3
"""A chain deeper than memory allows, under every small address-space limit.

For each limit from 6 MiB to 16 MiB, in steps of 0.5 MiB, the test builds a
chain deeper than the nodes that fit, then frees one node and uses it at the
bottom of the chain (an insertion and a removal that walk the whole depth),
clears the tree (one more walk) and shows a small one.

Each run must end with status 0, and must print exactly what the same core
prints, with no limit, when its store holds at most as many nodes as the run
held when its first insertion was refused with "Memoria insuficiente!".

usage: limite_espaco_teste.py BINARY CORE_WITH_CAP
  CORE_WITH_CAP runs the same session with the cap given as its argument.
"""

import os
import resource
import subprocess
import sys
import threading

PROMPT = b"[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: "
RECUSA = b"Valor: Memoria insuficiente!\n"

# A chain this deep is built first, so that the walks that follow the
# refusals go down a deep tree; building it costs the square of its depth.
NIVEIS = 20_000
# Each level is inserted, removed and inserted again: the removal leaves no
# node behind, so the chain grows one level deeper each time.
CADEIA = b"".join(b"i %d\nd %d\ni %d\n" % (-k, -k, -k) for k in range(NIVEIS))
# Then distinct values below the chain, which hang in a balanced subtree on
# the left of its top, in an order that keeps that subtree balanced, until
# memory runs out under every limit here.
ENCHIMENTO = 320_000
VALORES = b"".join(b"i %d\n" % -(NIVEIS + 1 + (k * 7919) % ENCHIMENTO)
                   for k in range(ENCHIMENTO))
# The top node is freed, so there is room for one more node even at the cap.
FIM = b"d 0\ni -1000000\nd -1000000\ni -1000000\nl\ni 2\ni 1\ni 3\nm\nf\n"
ENTRADA = CADEIA + VALORES + FIM

LIMITES_KIB = [6 * 1024, 6 * 1024 + 512] + list(range(7 * 1024, 16 * 1024 + 1, 1024))


def executa(argumentos, limite_kib=None):
    """Runs a program on ENTRADA; returns (status, output, standard error)."""
    def limita():
        if limite_kib is not None:
            bytes_ = limite_kib * 1024
            resource.setrlimit(resource.RLIMIT_AS, (bytes_, bytes_))

    processo = subprocess.Popen(argumentos, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=limita)
    erros = []

    def alimenta():
        try:
            processo.stdin.write(ENTRADA)
            processo.stdin.close()
        except BrokenPipeError:
            pass

    def le_erros():
        erros.append(processo.stderr.read())

    linhas = [threading.Thread(target=alimenta), threading.Thread(target=le_erros)]
    for linha in linhas:
        linha.start()
    saida = processo.stdout.read()
    for linha in linhas:
        linha.join()
    return processo.wait(), saida, erros[0]


def le_limite(saida):
    """The cap a run reports: the nodes held at the first refused insertion,
    or None when no insertion was refused."""
    partes = saida.split(PROMPT)[1:]
    primeira = next((i for i, p in enumerate(partes) if p == RECUSA), None)
    if primeira is None or primeira >= 3 * NIVEIS + ENCHIMENTO:
        return None
    # Before it, each level of the chain took three commands and left one
    # node, and each later command one node.
    if primeira < 3 * NIVEIS:
        return primeira // 3
    return NIVEIS + primeira - 3 * NIVEIS


def main():
    binario, nucleo = sys.argv[1:3]
    falhas = []
    print(f"{'limit KiB':>9}  {'exit':>4}  nodes held")
    for limite in LIMITES_KIB:
        estado, saida, erros = executa([binario], limite)
        limite_nodos = le_limite(saida)
        print(f"{limite:>9}  {estado:>4}  {limite_nodos}")
        caso = f"{limite} KiB"
        if estado != 0:
            falhas.append(f"{caso}: exit status {estado}; standard error {erros[-300:]!r}")
            continue
        if limite_nodos is None:
            falhas.append(f"{caso}: no insertion of the chain was refused; deepen it")
            continue
        esperada = executa([nucleo, str(limite_nodos)])[1]
        if saida != esperada:
            i = next((i for i, (a, b) in enumerate(zip(saida, esperada)) if a != b),
                     min(len(saida), len(esperada)))
            falhas.append(f"{caso}: output differs from the core's under a cap of "
                          f"{limite_nodos} at byte {i}:\n"
                          f"  got      {saida[max(i - 60, 0):i + 60]!r}\n"
                          f"  expected {esperada[max(i - 60, 0):i + 60]!r}")
    for falha in falhas:
        print("FAIL", falha)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
