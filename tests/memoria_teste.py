#!/usr/bin/env python3
"""Memory: released nodes are reused, and running out is survived.

- One million insert and delete pairs of distinct values stay small: every
  removed node is reused by the next insertion.
- Five rounds of inserting 300,000 values and clearing peak no higher than
  one round does, give or take half.
- Under an address-space limit of about 100 MB, insertions eventually get
  "Memoria insuficiente!", the tree is left as it was, and after a removal a
  fresh insertion succeeds again; F still ends with status 0.

usage: memoria_teste.py BINARY
"""

import os
import resource
import subprocess
import sys
import tempfile
import threading

PROMPT = b"[I]nserir, [D]eletar, [M]ostrar, [L]impar ou [F]im: "
SEM_MEMORIA = b"Memoria insuficiente!\n"


def executa(binario, comandos, limite_kib=None):
    """Runs the binary on the commands; returns (status, output, peak RSS in KiB).

    The peak comes from GNU time, which starts the binary from its own small
    image: a child forked straight from this script would be charged with the
    script's memory, command scripts included, up to its exec.
    """
    def limita():
        if limite_kib is not None:
            bytes_ = limite_kib * 1024
            resource.setrlimit(resource.RLIMIT_AS, (bytes_, bytes_))

    relatorio = tempfile.NamedTemporaryFile(prefix="avl-memoria-")
    processo = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", relatorio.name, binario],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                preexec_fn=limita)

    def alimenta():
        try:
            processo.stdin.write(comandos)
            processo.stdin.close()
        except BrokenPipeError:
            pass

    escritor = threading.Thread(target=alimenta)
    escritor.start()
    saida = processo.stdout.read()
    escritor.join()
    estado = processo.wait()
    with open(relatorio.name) as texto:
        linhas = texto.read().split()
    return estado, saida, int(linhas[-1])


def pares_distintos(binario):
    comandos = b"".join(b"i %d\nd %d\n" % (v, v) for v in range(1, 1_000_001)) + b"f\n"
    estado, _, pico = executa(binario, comandos)
    limite = 16 * 1024
    if estado != 0:
        return f"insert/delete pairs: exit status {estado}"
    print(f"1,000,000 insert/delete pairs: peak {pico} KiB")
    if pico > limite:
        return f"insert/delete pairs: peak {pico} KiB, over {limite} KiB"
    return None


def rodadas_de_limpeza(binario):
    rodada = b"".join(b"i %d\n" % (v * 7919 % 1_000_003) for v in range(300_000)) + b"l\n"
    estado_1, _, pico_1 = executa(binario, rodada + b"f\n")
    estado_5, _, pico_5 = executa(binario, rodada * 5 + b"f\n")
    print(f"insert 300,000 and clear: one round peaks at {pico_1} KiB, five at {pico_5} KiB")
    if estado_1 != 0 or estado_5 != 0:
        return f"clear rounds: exit status {estado_1} and {estado_5}"
    if pico_5 > 1.5 * pico_1:
        return f"clear rounds: five rounds peak at {pico_5} KiB, one at {pico_1} KiB"
    return None


def sem_memoria(binario):
    total = 3_000_000
    comandos = b"".join(b"i %d\n" % v for v in range(1, total + 1))
    # Free one node, take it again with a value never seen, then ask for one
    # more than there is room for.
    comandos += b"d 1\ni 0\ni -1\nf\n"
    estado, saida, pico = executa(binario, comandos, limite_kib=100_000)
    if estado != 0:
        return f"out of memory: exit status {estado}"
    partes = saida.split(PROMPT)
    # Banner, then one part per insertion, then the last four commands.
    insercoes = partes[1:total + 1]
    recusadas = sum(1 for p in insercoes if p.endswith(SEM_MEMORIA))
    primeira = next((i for i, p in enumerate(insercoes) if p.endswith(SEM_MEMORIA)), None)
    print(f"under a 100,000 KiB address space: {primeira} nodes, then refused; peak {pico} KiB")
    if primeira is None:
        return "out of memory: no insertion was refused"
    if recusadas != total - primeira:
        return f"out of memory: {recusadas} refusals, expected every insertion from {primeira + 1} on"
    if any(p != b"Valor: " + SEM_MEMORIA for p in insercoes[primeira:]):
        return "out of memory: a refused insertion printed more than the message"
    final = partes[total + 1:]
    if len(final) != 4 or final[0] != b"Digite o valor a ser deletado: " \
            or SEM_MEMORIA in final[1] or final[2] != b"Valor: " + SEM_MEMORIA or final[3] != b"":
        return f"out of memory: after the removal got {final!r}"
    return None


def main():
    binario = sys.argv[1]
    casos = [pares_distintos, rodadas_de_limpeza, sem_memoria]
    falhas = [f for f in (caso(binario) for caso in casos) if f]
    for falha in falhas:
        print("FAIL", falha)
    print(f"{len(casos) - len(falhas)} passed, {len(falhas)} failed")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
