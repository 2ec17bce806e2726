#!/usr/bin/env python3
"""The Debian package, built by cpack from this build into a temporary folder.

- One file, avl_VERSION_ARCH.deb, whose control fields carry the project's
  version and the libraries dpkg-shlibdeps found.
- It holds the binary, both manual pages, the learners' guide and the
  pictures the guide links beside it, and nothing else.
- Unpacked: the binary is stripped and plays every golden transcript byte for
  byte with status 0; the pages and the guide are the sources' own; man -l
  renders both pages without a complaint.

Exits 77 (skipped) when a tool is missing, except under CI=true, where that
is a failure.

usage: pacote_teste.py CPACK CPACK_CONFIG BINARY VERSION SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

from ausencia import falta

FERRAMENTAS = [
    ("dpkg-deb", "dpkg"),
    ("dpkg-shlibdeps", "dpkg-dev"),
    ("file", "file"),
    ("man", "man-db"),
]


def executa(*comando, **opcoes):
    feito = subprocess.run(comando, capture_output=True, **opcoes)
    if feito.returncode != 0:
        saida = feito.stdout + feito.stderr
        if isinstance(saida, bytes):
            saida = saida.decode(errors="replace")
        sys.exit(f"{' '.join(comando)} ended {feito.returncode}:\n{saida}")
    return feito.stdout


def tem_tabela_de_simbolos(caminho, ambiente):
    """True when the ELF file at `caminho` still has a symbol table, as
    file(1) sees it (CPack itself runs file(1) to find the ELF files for
    dpkg-shlibdeps)."""
    return "not stripped" in executa("file", "-b", caminho, env=ambiente, text=True)


def figuras_do_guia(guia):
    """The pictures the guide links by a bare file name, beside itself."""
    with open(guia, encoding="utf-8") as arquivo:
        return set(re.findall(r"!\[[^\]]*\]\(([^/ ()]+\.png)\)", arquivo.read()))


def main():
    cpack, configuracao, binario, versao, fonte = sys.argv[1:6]
    for programa, pacote in FERRAMENTAS:
        if not shutil.which(programa):
            falta(programa, pacote)
    if not os.path.isfile(binario):
        sys.exit(f"{binario} is not built")

    ambiente = dict(os.environ, LC_ALL="C.UTF-8")
    arquitetura = executa("dpkg", "--print-architecture", text=True).strip()
    figuras = figuras_do_guia(os.path.join(fonte, "docs", "guia.md"))
    esperados = {
        "usr/bin/avl": None,
        "usr/share/man/man1/avl.1": "docs/avl.1",
        "usr/share/man/pt_BR/man1/avl.1": "docs/pt_BR/avl.1",
        "usr/share/doc/avl/guia.md": "docs/guia.md",
    }
    for figura in figuras:
        esperados[f"usr/share/doc/avl/{figura}"] = f"docs/{figura}"

    erros = []
    with tempfile.TemporaryDirectory(prefix="avl-pacote-") as pasta:
        saida = os.path.join(pasta, "saida")
        executa(cpack, "--config", configuracao, "-B", saida, env=ambiente)
        pacotes = sorted(nome for nome in os.listdir(saida) if nome.endswith(".deb"))
        nome = f"avl_{versao}_{arquitetura}.deb"
        if pacotes != [nome]:
            sys.exit(f"cpack made {pacotes}, expected [{nome!r}]")
        deb = os.path.join(saida, nome)

        campos = {}
        for campo in ("Package", "Version", "Architecture", "Depends"):
            campos[campo] = executa("dpkg-deb", "-f", deb, campo, env=ambiente, text=True).strip()
        for campo, valor in (("Package", "avl"), ("Version", versao),
                             ("Architecture", arquitetura)):
            if campos[campo] != valor:
                erros.append(f"{campo}: {campos[campo]!r}, expected {valor!r}")
        for biblioteca in ("libc6", "libstdc++6"):
            if not re.search(rf"(^|, ){re.escape(biblioteca)}\b", campos["Depends"]):
                erros.append(f"Depends: {campos['Depends']!r} lacks {biblioteca}")

        # Regular files must be exactly the expected ones; directories only
        # those that lead to them.
        arquivos, pastas = set(), set()
        for linha in executa("dpkg-deb", "-c", deb, env=ambiente, text=True).splitlines():
            modo, caminho = linha.split()[0], linha.split(None, 5)[5]
            caminho = caminho.removeprefix("./").rstrip("/")
            (pastas if modo.startswith("d") else arquivos).add(caminho)
        for caminho in sorted(arquivos - esperados.keys()):
            erros.append(f"unexpected in the package: {caminho}")
        for caminho in sorted(esperados.keys() - arquivos):
            erros.append(f"missing from the package: {caminho}")
        caminho_ate = {os.path.dirname(c) for c in esperados}
        for c in list(caminho_ate):
            while c:
                caminho_ate.add(c)
                c = os.path.dirname(c)
        for caminho in sorted(pastas - caminho_ate - {""}):
            erros.append(f"unexpected folder in the package: {caminho}")

        raiz = os.path.join(pasta, "raiz")
        executa("dpkg-deb", "-x", deb, raiz, env=ambiente)
        avl = os.path.join(raiz, "usr", "bin", "avl")
        if not os.access(avl, os.X_OK):
            sys.exit("the packaged binary is missing or not executable")
        if tem_tabela_de_simbolos(avl, ambiente):
            erros.append("the packaged binary is not stripped")

        for caminho, origem in sorted(esperados.items()):
            if origem is None or caminho not in arquivos:
                continue
            with open(os.path.join(raiz, caminho), "rb") as a, \
                 open(os.path.join(fonte, origem), "rb") as b:
                if a.read() != b.read():
                    erros.append(f"{caminho} differs from {origem}")

        transcricoes = os.path.join(fonte, "tests", "transcricoes")
        casos = sorted(n[:-len(".entrada")] for n in os.listdir(transcricoes)
                       if n.endswith(".entrada"))
        for caso in casos:
            with open(os.path.join(transcricoes, caso + ".entrada"), "rb") as entrada:
                feito = subprocess.run([avl], stdin=entrada, capture_output=True, timeout=60)
            with open(os.path.join(transcricoes, caso + ".saida"), "rb") as esperado:
                if feito.stdout != esperado.read() or feito.returncode != 0:
                    erros.append(f"transcript {caso}: the packaged binary ended "
                                 f"{feito.returncode} and printed something else")

        for pagina in ("usr/share/man/man1/avl.1", "usr/share/man/pt_BR/man1/avl.1"):
            feito = subprocess.run(["man", "-l", "-P", "cat", os.path.join(raiz, pagina)],
                                   env=dict(ambiente, MANWIDTH="80"),
                                   capture_output=True, text=True)
            if feito.returncode != 0 or feito.stderr or "AVL(1)" not in feito.stdout:
                erros.append(f"man -l {pagina} ended {feito.returncode}: "
                             f"{feito.stderr.strip() or 'no page rendered'}")

    for erro in erros:
        print(erro)
    print(f"{nome}: {len(esperados)} files expected, {len(casos)} transcripts, "
          f"{len(erros)} problems")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
