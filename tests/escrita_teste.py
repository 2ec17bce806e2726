#!/usr/bin/env python3
"""Standard output that cannot be written.

Each failure below must end the program with status 1 and exactly one line
on standard error, "avl: " and the error's text, and must leave in the
output nothing but a prefix of what the program prints on a sound one:

- /dev/full (ENOSPC);
- standard output closed (EBADF);
- a file that reaches RLIMIT_FSIZE in the middle of a view, with SIGXFSZ
  ignored (EFBIG): the file then holds the output's first bytes, up to the
  limit;
- a pipe whose reader has gone, with SIGPIPE ignored (EPIPE);
- /dev/full fed an endless input: the program must stop reading and end,
  not run every command to come for nobody.

Around them, what must not change: a pipe whose reader has gone with SIGPIPE
at its default still ends the program by that signal, as for any filter, and
so does RLIMIT_FSIZE with SIGXFSZ at its default (`ulimit -f` in a shell,
status 153 there), both with nothing on standard error; and a run whose
output all fits exits 0, silent on standard error.

usage: escrita_teste.py BINARY
"""

import errno
import os
import resource
import signal
import subprocess
import sys
import tempfile
import threading

# Against a hang only: every case ends in a fraction of a second on a sound
# program, however loaded the machine.
PRAZO = 300

# Enough output for several views and rotations, well past LIMITE_ARQUIVO.
COMANDOS = b"".join(b"i %d\n" % v for v in range(1, 40)) + b"m\nd 20\nm\nf\n"
LIMITE_ARQUIVO = 1000


def sem_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


def sem_sigxfsz():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMITE_ARQUIVO, LIMITE_ARQUIVO))


def limite_com_sigxfsz():
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMITE_ARQUIVO, LIMITE_ARQUIVO))


def fecha_saida():
    os.close(1)


def executa(binario, saida, entrada=COMANDOS, preparo=None):
    """Runs the program on `entrada` with standard output `saida` (a file
    descriptor) and returns its status and standard error."""
    feito = subprocess.run([binario], input=entrada, stdout=saida, stderr=subprocess.PIPE,
                           preexec_fn=preparo, timeout=PRAZO)
    return feito.returncode, feito.stderr


def cano_sem_leitor():
    leitura, escrita = os.pipe()
    os.close(leitura)
    return escrita


def executa_sem_fim(binario, saida):
    """Feeds the program `i 1` lines until it stops reading, and returns its
    status and standard error."""
    processo = subprocess.Popen([binario], stdin=subprocess.PIPE, stdout=saida,
                                stderr=subprocess.PIPE)

    def alimenta():
        try:
            while True:
                processo.stdin.write(b"i 1\n" * 4096)
        except (BrokenPipeError, ValueError):
            pass  # the program has stopped reading

    alimentador = threading.Thread(target=alimenta, daemon=True)
    alimentador.start()
    # Standard error holds a line at most, far less than its pipe takes.
    try:
        estado = processo.wait(timeout=PRAZO)
    except subprocess.TimeoutExpired:
        processo.kill()
        processo.wait()
        estado = None
    alimentador.join()
    processo.stdin.close()
    return estado, processo.stderr.read()


def linha_de_erro(numero):
    return f"avl: {os.strerror(numero)}\n".encode()


def main():
    binario = sys.argv[1]
    completa = subprocess.run([binario], input=COMANDOS, stdout=subprocess.PIPE,
                              check=True, timeout=PRAZO).stdout
    if len(completa) <= LIMITE_ARQUIVO:
        sys.exit(f"the commands print {len(completa)} bytes, no more than the file limit")

    erros = []

    def confere(caso, estado, erro, esperado_estado, esperado_erro):
        if estado != esperado_estado or erro != esperado_erro:
            erros.append(f"{caso}: ended {estado} with {erro!r} on standard error, "
                         f"expected {esperado_estado} with {esperado_erro!r}")

    # Each failure: how standard output is set up, what must stop the
    # program, and how to run it.
    with open(os.devnull, "wb") as nulo, open("/dev/full", "wb") as cheio, \
         tempfile.TemporaryFile() as arquivo:
        sem_leitor = cano_sem_leitor()
        try:
            falhas = [
                ("/dev/full", errno.ENOSPC, lambda: executa(binario, cheio)),
                ("standard output closed", errno.EBADF,
                 lambda: executa(binario, nulo, preparo=fecha_saida)),
                ("RLIMIT_FSIZE with SIGXFSZ ignored", errno.EFBIG,
                 lambda: executa(binario, arquivo, preparo=sem_sigxfsz)),
                ("reader gone with SIGPIPE ignored", errno.EPIPE,
                 lambda: executa(binario, sem_leitor, preparo=sem_sigpipe)),
                ("endless input into /dev/full", errno.ENOSPC,
                 lambda: executa_sem_fim(binario, cheio)),
            ]
            for caso, numero, roda in falhas:
                estado, erro = roda()
                confere(caso, estado, erro, 1, linha_de_erro(numero))

            arquivo.seek(0)
            escrito = arquivo.read()
            if escrito != completa[:LIMITE_ARQUIVO]:
                erros.append(f"RLIMIT_FSIZE: the file holds {len(escrito)} bytes that are not "
                             f"the first {LIMITE_ARQUIVO} of the output")

            # What stays as it was.
            estado, erro = executa(binario, sem_leitor)
            confere("reader gone, SIGPIPE at its default", estado, erro, -signal.SIGPIPE, b"")
            with tempfile.TemporaryFile() as limitado:
                estado, erro = executa(binario, limitado, preparo=limite_com_sigxfsz)
            confere("RLIMIT_FSIZE, SIGXFSZ at its default", estado, erro, -signal.SIGXFSZ, b"")
        finally:
            os.close(sem_leitor)

    with tempfile.TemporaryFile() as arquivo:
        estado, erro = executa(binario, arquivo)
        confere("output all written", estado, erro, 0, b"")
        arquivo.seek(0)
        if arquivo.read() != completa:
            erros.append("output all written: the file differs from the output on a pipe")

    for erro in erros:
        print(erro)
    print(f"8 runs, {len(erros)} problems")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
