#!/usr/bin/env python3
"""`cmake --install` into prefixes other than the package's.

For each case (a prefix like /usr/local, a home's ~/.local with a space in
its path, and /usr/local staged under DESTDIR, as a packager does), in a
temporary folder:
- the binary, the menu entry, its launcher and its icon are installed
  under the prefix;
- desktop-file-validate accepts the entry, whose Exec names the installed
  launcher by its path once installed (DESTDIR left out);
- the launcher, run with a stand-in for xdg-open, and again with only
  sensible-browser, opens the installed page's index.html by that path,
  and where the page was built (`make web`), that file is the built page's.

Exits 77 (skipped) when desktop-file-validate is missing, or when the page
is not built, except under CI=true, where that is a failure.

usage: instalacao_teste.py CMAKE BUILD_DIR SOURCE_DIR
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

from ausencia import falta

ENTRADA = "share/applications/avl.desktop"
LANCADOR = "libexec/avl/abre_pagina"
PAGINA = "share/avl/pagina/index.html"


def le_exec(caminho):
    """The Exec key of the [Desktop Entry] group, unquoted as the
    desktop entry format has it (a quoted argument's quotes removed)."""
    grupo = None
    with open(caminho, encoding="utf-8") as arquivo:
        for linha in arquivo.read().splitlines():
            if linha.startswith("["):
                grupo = linha
            elif grupo == "[Desktop Entry]" and linha.startswith("Exec="):
                return shlex.split(linha[len("Exec="):])
    return None


def abre_com_falsos(lancador, pasta, disponiveis):
    """What the launcher runs, with stand-ins for the browsers alone on its
    PATH."""
    caminho = tempfile.mkdtemp(dir=pasta)
    for navegador in disponiveis:
        with open(os.path.join(caminho, navegador), "w", encoding="utf-8") as falso:
            falso.write(f'#!/bin/sh\nprintf "%s\\n" {navegador} "$@"\n')
        os.chmod(os.path.join(caminho, navegador), 0o755)
    feito = subprocess.run(["/bin/sh", lancador], capture_output=True, text=True, timeout=60,
                           env={"PATH": caminho, "LC_ALL": "C.UTF-8"})
    return feito.returncode, feito.stdout.splitlines()


def confere(cmake, construcao, pagina_feita, pasta, nome, prefixo, destdir, erros):
    ambiente = dict(os.environ, LC_ALL="C.UTF-8")
    ambiente.pop("DESTDIR", None)
    if destdir:
        ambiente["DESTDIR"] = destdir
    feito = subprocess.run([cmake, "--install", construcao, "--prefix", prefixo],
                           capture_output=True, text=True, env=ambiente, timeout=300)
    if feito.returncode != 0:
        erros.append(f"{nome}: cmake --install ended {feito.returncode}:\n{feito.stdout}{feito.stderr}")
        return
    raiz = (destdir or "") + prefixo
    for relativo in ("bin/avl", ENTRADA, LANCADOR, "share/icons/hicolor/scalable/apps/avl.svg"):
        if not os.path.isfile(os.path.join(raiz, relativo)):
            erros.append(f"{nome}: {relativo} is not installed under the prefix")
    entrada = os.path.join(raiz, ENTRADA)
    if not os.path.isfile(entrada):
        return
    validado = subprocess.run(["desktop-file-validate", entrada], capture_output=True, text=True)
    if validado.returncode != 0 or validado.stdout.strip() or validado.stderr.strip():
        erros.append(f"{nome}: desktop-file-validate: {(validado.stdout + validado.stderr).strip()}")
    lancador = f"{prefixo}/{LANCADOR}"
    if le_exec(entrada) != [lancador]:
        erros.append(f"{nome}: the menu entry runs {le_exec(entrada)}, not [{lancador!r}]")
    instalado = os.path.join(raiz, LANCADOR)
    if not os.access(instalado, os.X_OK):
        erros.append(f"{nome}: the launcher is not executable")
        return
    pagina = f"{prefixo}/{PAGINA}"
    for disponiveis in (("xdg-open", "sensible-browser"), ("sensible-browser",)):
        status, abertos = abre_com_falsos(instalado, pasta, disponiveis)
        if status != 0 or abertos != [disponiveis[0], pagina]:
            erros.append(f"{nome}: with {' and '.join(disponiveis)}, the launcher ended {status} "
                         f"having run {abertos}, not {[disponiveis[0], pagina]}")
    if pagina_feita:
        with open(os.path.join(raiz, PAGINA), "rb") as a, open(pagina_feita, "rb") as b:
            if a.read() != b.read():
                erros.append(f"{nome}: {PAGINA} is not the built page's index.html")


def main():
    cmake, construcao, fonte = sys.argv[1:4]
    if not shutil.which("desktop-file-validate"):
        falta("desktop-file-validate", "desktop-file-utils")
    pagina_feita = os.path.join(fonte, "build", "pagina", "index.html")
    if not os.path.isfile(pagina_feita):
        pagina_feita = None
    erros = []
    with tempfile.TemporaryDirectory(prefix="avl-instalacao-") as pasta:
        casos = (
            ("a prefix like /usr/local", os.path.join(pasta, "usr", "local"), None),
            ("a home's ~/.local", os.path.join(pasta, "casa de alguem", ".local"), None),
            ("/usr/local staged under DESTDIR", "/usr/local", os.path.join(pasta, "raiz")),
        )
        for nome, prefixo, destdir in casos:
            confere(cmake, construcao, pagina_feita, pasta, nome, prefixo, destdir, erros)
    for erro in erros:
        print(erro)
    print(f"{len(casos)} installs, {len(erros)} problems")
    if erros:
        return 1
    if not pagina_feita:
        falta("emcc (the page is not built: run `make web`)", "emscripten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
