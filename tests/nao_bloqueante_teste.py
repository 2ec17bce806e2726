#!/usr/bin/env python3
"""Standard input and output left non-blocking (O_NONBLOCK) by whoever holds
their other end.

- Input: the commands come through a pipe whose read end is non-blocking, in
  pieces, one of them cut inside a value.  Each piece is written only once
  the program has taken the previous one and is waiting for more, so every
  read after the first piece finds the pipe empty.  The program must carry
  out every command, end at the end of the input with status 0, and the
  writer must never get EPIPE.
- Output: a view far larger than a pipe holds goes to a pipe whose write end
  is non-blocking, and the reader reads nothing until the program has filled
  the pipe and is waiting.  Not a byte may be lost.

Both must print exactly what the program prints on ordinary pipes.

usage: nao_bloqueante_teste.py BINARY
"""

import fcntl
import glob
import os
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

# Against a hang only; a sound program needs a small fraction of it.
PRAZO = 300

PEDACOS = [b"i 10\n", b"i 2", b"0\ni 30\n", b"d 20\nm\ni -", b"5\n", b"m\n"]


def dorme(pid):
    """True when every thread of the process is asleep, or it has ended."""
    estados = []
    for caminho in glob.glob(f"/proc/{pid}/task/*/stat"):
        try:
            with open(caminho) as stat:
                estados.append(stat.read().rpartition(")")[2].split()[0])
        except OSError:
            pass  # the thread is gone
    return all(estado in "SZX" for estado in estados)


def espera(condicao, o_que):
    """Waits until `condicao()` holds; fails the test after PRAZO seconds."""
    limite = time.monotonic() + PRAZO
    while not condicao():
        if time.monotonic() > limite:
            raise TimeoutError(f"waited {PRAZO} s for {o_que}")
        time.sleep(0.001)


def no_cano(fd):
    """How many bytes wait in the pipe of `fd`."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def esperada(binario, entrada):
    return subprocess.run([binario], input=entrada, stdout=subprocess.PIPE, check=True).stdout


def compara(caso, estado, saida, esperado):
    if estado != 0:
        return f"{caso}: exit status {estado}"
    if saida != esperado:
        i = next((i for i, (a, b) in enumerate(zip(saida, esperado)) if a != b),
                 min(len(saida), len(esperado)))
        return (f"{caso}: output differs at byte {i} of {len(esperado)}:\n"
                f"  got      {saida[max(i - 60, 0):i + 60]!r}\n"
                f"  expected {esperado[max(i - 60, 0):i + 60]!r}")
    return None


def entrada_nao_bloqueante(binario):
    leitura, escrita = os.pipe()
    os.set_blocking(leitura, False)
    processo = subprocess.Popen([binario], stdin=leitura, stdout=subprocess.PIPE)
    os.close(leitura)
    partes = []
    leitor = threading.Thread(target=lambda: partes.append(processo.stdout.read()))
    leitor.start()
    falha = None
    try:
        for n, pedaco in enumerate(PEDACOS):
            espera(lambda: no_cano(escrita) == 0 and dorme(processo.pid),
                   f"the program to take piece {n} and wait")
            try:
                os.write(escrita, pedaco)
            except BrokenPipeError:
                falha = f"non-blocking input: the writer got EPIPE at piece {n} of {len(PEDACOS)}"
                break
    finally:
        os.close(escrita)
        leitor.join()
        estado = processo.wait()
    return falha or compara("non-blocking input", estado, partes[0],
                            esperada(binario, b"".join(PEDACOS)))


def saida_nao_bloqueante(binario):
    # A chain 500 levels deep: its sideways view is over half a megabyte.
    comandos = b"".join(b"i %d\nd %d\ni %d\n" % (-k, -k, -k) for k in range(500)) + b"m\nf\n"
    with tempfile.TemporaryFile() as entrada:
        entrada.write(comandos)
        entrada.seek(0)
        leitura, escrita = os.pipe()
        os.set_blocking(escrita, False)
        processo = subprocess.Popen([binario], stdin=entrada, stdout=escrita)
        os.close(escrita)
        with os.fdopen(leitura, "rb") as cano:
            espera(lambda: dorme(processo.pid), "the program to fill the pipe")
            saida = cano.read()
        estado = processo.wait()
    return compara("non-blocking output", estado, saida, esperada(binario, comandos))


def main():
    binario = sys.argv[1]
    casos = [entrada_nao_bloqueante, saida_nao_bloqueante]
    falhas = [f for f in (caso(binario) for caso in casos) if f]
    for falha in falhas:
        print("FAIL", falha)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
