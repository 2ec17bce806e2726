#!/usr/bin/env python3
"""A chain deeper than the cap, under every small address-space limit.

Under `ulimit -v` the stack that the walks recurse on and the nodes share
what is left of the address space, and a cap that counts on more stack than
the limit lets it reach ends a deep walk with a crash.  For each limit from
6 MiB to 16 MiB, in steps of 0.5 MiB, the test builds a chain deeper than
any cap there can be, then frees one node and uses it at the bottom of the
chain (an insertion and a removal that walk the whole depth), clears the
tree (one more walk) and shows a small one.

Each run must end with status 0, and must print exactly what the same core
prints, with no limit, under the cap the run reports: the number of nodes
held when the first insertion was refused with "Memoria insuficiente!".
Every limit is tried twice: as the program runs, and with every thread
refused (sem_linhas, loaded with LD_PRELOAD), so that the session runs on the
main thread.

usage: limite_espaco_teste.py BINARY CORE_WITH_CAP SEM_LINHAS
  CORE_WITH_CAP runs the same session with the cap given as its argument.
"""

import os
import resource
import subprocess
import sys
import threading

PROMPT = b"[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: "
RECUSA = b"Valor: Memoria insuficiente!\n"
AVISO_SEM_LINHAS = b"sem_linhas: pthread_create recusado"

# Deeper than the cap under every limit here; a run whose cap reaches it is
# reported as a failure of the test itself.
NIVEIS = 70_000
# Each level is inserted, removed and inserted again: the removal leaves no
# node behind, so the chain grows one level deeper each time.
CADEIA = b"".join(b"i %d\nd %d\ni %d\n" % (-k, -k, -k) for k in range(NIVEIS))
# The top node is freed, so there is room for one more node even at the cap.
FIM = b"d 0\ni -1000000\nd -1000000\ni -1000000\nl\ni 2\ni 1\ni 3\nm\nf\n"
ENTRADA = CADEIA + FIM

LIMITES_KIB = range(6 * 1024, 16 * 1024 + 1, 512)


def executa(argumentos, limite_kib=None, ambiente=None):
    """Runs a program on ENTRADA; returns (status, output, standard error)."""
    def limita():
        if limite_kib is not None:
            bytes_ = limite_kib * 1024
            resource.setrlimit(resource.RLIMIT_AS, (bytes_, bytes_))

    processo = subprocess.Popen(argumentos, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=limita, env=ambiente)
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
    if primeira is None or primeira >= 3 * NIVEIS:
        return None
    # Before it, each level took three commands and left one node.
    return primeira // 3


def main():
    binario, nucleo, sem_linhas = sys.argv[1:4]
    modos = [
        ("thread", None),
        ("main thread", dict(os.environ, LD_PRELOAD=sem_linhas)),
    ]
    falhas = []
    # Without a limit the program always asks for a thread: this is where
    # the refusal shows that sem_linhas takes effect.
    if AVISO_SEM_LINHAS not in executa([binario], ambiente=modos[1][1])[2]:
        falhas.append("sem_linhas refused no thread: the main thread goes untested")
    print(f"{'limit KiB':>9}  {'runs on':<11}  {'exit':>4}  cap")
    for limite in LIMITES_KIB:
        for nome, ambiente in modos:
            estado, saida, erros = executa([binario], limite, ambiente)
            limite_nodos = le_limite(saida)
            print(f"{limite:>9}  {nome:<11}  {estado:>4}  {limite_nodos}")
            caso = f"{limite} KiB, {nome}"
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
