#!/usr/bin/env python3
"""The Debian package, built by cpack from this build into a temporary folder.

- One file, avl_VERSION_ARCH.deb, whose control fields carry the project's
  version and the libraries dpkg-shlibdeps found.
- lintian reports no error and no warning, and cpack no CMake warning.
- It holds the binary, both manual pages (gzipped), the learners' guide and
  the pictures the guide links beside it, the copyright file and the
  changelog, the page as `make web` built it (every file of build/pagina, in
  /usr/share/avl/pagina), the launcher that opens it, the menu entry that
  runs the launcher and its icon, and nothing else.  Every file of the page
  and of the documentation is named by another file of the package (the
  page, the guide, the manual), except the copyright file and the changelog,
  which Debian requires.
- The description is not garbled by quotes (CMake once turned its spaces
  into semicolons), and the changelog's version is the project's.
- Unpacked: the binary is stripped and plays every golden transcript byte for
  byte with status 0; the manual pages, the guide, the icon, the copyright
  file, the changelog and the page's files are the sources' own, or the built
  page's; man -l renders both pages without a complaint;
  desktop-file-validate accepts the menu entry, which is "Árvore AVL" in
  Education and runs the launcher; the launcher opens the packaged page with
  xdg-open, or sensible-browser where there is no xdg-open; and the packaged
  page, opened from file:// in Chromium, plays a transcript as the program
  does (web/testes/pagina_instalada.mjs).

The page must have been built (`make web`): cpack refuses to package without
it.  Exits 77 (skipped) when a tool is missing, Emscripten included when the
page is not built, except under CI=true, where that is a failure.

usage: pacote_teste.py CPACK CPACK_CONFIG BINARY VERSION SOURCE_DIR
"""

import gzip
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
    ("desktop-file-validate", "desktop-file-utils"),
    ("dpkg-parsechangelog", "dpkg-dev"),
    ("lintian", "lintian"),
    ("node", "nodejs"),
]

# What the page's folder holds at the least, whatever else the bundler adds.
ESSENCIAIS_DA_PAGINA = ("index.html", "avl.js", "estilo.css", "guia.html")
PAGINA_INSTALADA = "usr/share/avl/pagina"
ENTRADA_DO_MENU = "usr/share/applications/avl.desktop"
ABRE_PAGINA = "usr/libexec/avl/abre_pagina"
DOCUMENTACAO = "usr/share/doc/avl"
# What Debian wants in every package's documentation, whether or not anything
# names it.
EXIGIDOS_PELO_DEBIAN = {f"{DOCUMENTACAO}/copyright", f"{DOCUMENTACAO}/changelog.gz"}
# The files that may name the others.
TEXTOS = (".html", ".js", ".css", ".md", ".desktop", ".1.gz")
TRANSCRICAO_NA_PAGINA = "quatro_rotacoes"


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


def arquivos_da_pagina(pasta):
    """Every file of the built page, relative to its folder."""
    return sorted(os.path.relpath(os.path.join(base, nome), pasta)
                  for base, _, nomes in os.walk(pasta) for nome in nomes)


def le_entrada_do_menu(caminho):
    """The keys of the [Desktop Entry] group."""
    chaves, grupo = {}, None
    with open(caminho, encoding="utf-8") as arquivo:
        for linha in arquivo.read().splitlines():
            if linha.startswith("["):
                grupo = linha
            elif grupo == "[Desktop Entry]" and "=" in linha and not linha.startswith("#"):
                chave, _, valor = linha.partition("=")
                chaves[chave.strip()] = valor.strip()
    return chaves


def confere_entrada_do_menu(raiz, arquivos, ambiente, erros):
    caminho = os.path.join(raiz, ENTRADA_DO_MENU)
    feito = subprocess.run(["desktop-file-validate", caminho], capture_output=True, text=True, env=ambiente)
    if feito.returncode != 0 or feito.stdout.strip() or feito.stderr.strip():
        erros.append(f"desktop-file-validate {ENTRADA_DO_MENU} ended {feito.returncode}: "
                     f"{(feito.stdout + feito.stderr).strip()}")
    chaves = le_entrada_do_menu(caminho)
    if chaves.get("Name") != "Árvore AVL":
        erros.append(f"the menu entry is named {chaves.get('Name')!r}, not 'Árvore AVL'")
    if "Education" not in chaves.get("Categories", "").split(";"):
        erros.append(f"the menu entry is not in Education: {chaves.get('Categories')!r}")
    if chaves.get("Exec") != f"/{ABRE_PAGINA}":
        erros.append(f"the menu entry runs {chaves.get('Exec')!r}, not /{ABRE_PAGINA}")
    pagina = f"{PAGINA_INSTALADA}/index.html"
    if pagina not in arquivos:
        erros.append(f"the launcher opens /{pagina}, which the package lacks")
    icone = f"usr/share/icons/hicolor/scalable/apps/{chaves.get('Icon')}.svg"
    if icone not in arquivos:
        erros.append(f"the menu entry's icon {chaves.get('Icon')!r} is not in the package ({icone})")


def confere_abre_pagina(raiz, pasta, erros):
    """Runs the packaged launcher with stand-ins for the browsers, once with
    xdg-open on the PATH and once with only sensible-browser: each must be
    given the packaged page, by the path it has once installed.  The PATH
    holds the stand-ins alone, so that the machine's own browsers stay out."""
    lancador = os.path.join(raiz, ABRE_PAGINA)
    if not os.access(lancador, os.X_OK):
        erros.append(f"{ABRE_PAGINA} is missing or not executable")
        return
    pagina = f"/{PAGINA_INSTALADA}/index.html"
    for disponiveis, esperado in ((("xdg-open", "sensible-browser"), "xdg-open"),
                                  (("sensible-browser",), "sensible-browser")):
        caminho = tempfile.mkdtemp(dir=pasta)
        for navegador in disponiveis:
            with open(os.path.join(caminho, navegador), "w", encoding="utf-8") as falso:
                falso.write(f'#!/bin/sh\nprintf "%s\\n" {navegador} "$@"\n')
            os.chmod(os.path.join(caminho, navegador), 0o755)
        feito = subprocess.run(["/bin/sh", lancador], capture_output=True, text=True, timeout=60,
                               env={"PATH": caminho, "LC_ALL": "C.UTF-8"})
        if feito.returncode != 0 or feito.stdout.split() != [esperado, pagina]:
            erros.append(f"with {' and '.join(disponiveis)}, the launcher ended "
                         f"{feito.returncode} having run {feito.stdout.split()}, "
                         f"not {esperado} {pagina}")


def le_texto(caminho):
    abre = gzip.open if caminho.endswith(".gz") else open
    with abre(caminho, "rb") as arquivo:
        return arquivo.read().decode("utf-8", errors="replace")


def confere_referenciados(raiz, arquivos, erros):
    """Every file of the page and of the documentation is named by some other
    file of the package, or required by Debian."""
    textos = {c: le_texto(os.path.join(raiz, c)) for c in arquivos if c.endswith(TEXTOS)}
    textos[ABRE_PAGINA] = le_texto(os.path.join(raiz, ABRE_PAGINA)) if ABRE_PAGINA in arquivos else ""
    for caminho in sorted(arquivos):
        if not caminho.startswith((PAGINA_INSTALADA + "/", DOCUMENTACAO + "/")):
            continue
        if caminho in EXIGIDOS_PELO_DEBIAN:
            continue
        nome = os.path.basename(caminho)
        if not any(nome in texto for outro, texto in textos.items() if outro != caminho):
            erros.append(f"{caminho}: nothing in the package names it")


def main():
    cpack, configuracao, binario, versao, fonte = sys.argv[1:6]
    for programa, pacote in FERRAMENTAS:
        if not shutil.which(programa):
            falta(programa, pacote)
    if not os.path.isfile(binario):
        sys.exit(f"{binario} is not built")
    pagina = os.path.join(fonte, "build", "pagina")
    if not os.path.isfile(os.path.join(pagina, "index.html")):
        if not shutil.which("emcc"):
            falta("emcc", "emscripten")
        sys.exit(f"the page was not built in {pagina}: run `make web` first")

    ambiente = dict(os.environ, LC_ALL="C.UTF-8")
    arquitetura = executa("dpkg", "--print-architecture", text=True).strip()
    figuras = figuras_do_guia(os.path.join(fonte, "docs", "guia.md"))
    esperados = {
        "usr/bin/avl": None,
        "usr/share/man/man1/avl.1.gz": "docs/avl.1",
        "usr/share/man/pt_BR/man1/avl.1.gz": "docs/pt_BR/avl.1",
        "usr/share/doc/avl/guia.md": "docs/guia.md",
        "usr/share/doc/avl/copyright": "pacote/copyright",
        "usr/share/doc/avl/changelog.gz": "pacote/changelog",
        ABRE_PAGINA: None,
    }
    for figura in figuras:
        esperados[f"usr/share/doc/avl/{figura}"] = f"docs/{figura}"
    da_pagina = arquivos_da_pagina(pagina)
    for essencial in ESSENCIAIS_DA_PAGINA:
        if essencial not in da_pagina:
            sys.exit(f"{pagina} lacks {essencial}: run `make web` again")
    for arquivo in da_pagina:
        esperados[f"{PAGINA_INSTALADA}/{arquivo}"] = os.path.relpath(os.path.join(pagina, arquivo), fonte)
    esperados[ENTRADA_DO_MENU] = None
    esperados["usr/share/icons/hicolor/scalable/apps/avl.svg"] = "pacote/avl.svg"

    erros = []
    with tempfile.TemporaryDirectory(prefix="avl-pacote-") as pasta:
        saida = os.path.join(pasta, "saida")
        empacotou = executa(cpack, "--config", configuracao, "-B", saida, env=ambiente, text=True)
        if "CMake Warning" in empacotou:
            erros.append(f"cpack warns:\n{empacotou}")
        pacotes = sorted(nome for nome in os.listdir(saida) if nome.endswith(".deb"))
        nome = f"avl_{versao}_{arquitetura}.deb"
        if pacotes != [nome]:
            sys.exit(f"cpack made {pacotes}, expected [{nome!r}]")
        deb = os.path.join(saida, nome)

        # Standard error is left out: as root, lintian says there that it
        # should not be run as root.
        verificado = subprocess.run(["lintian", "--fail-on", "error,warning", deb],
                                    capture_output=True, text=True, env=ambiente)
        if verificado.returncode != 0:
            erros.append(f"lintian ended {verificado.returncode}:\n{verificado.stdout.strip()}")

        campos = {}
        for campo in ("Package", "Version", "Architecture", "Depends", "Description"):
            campos[campo] = executa("dpkg-deb", "-f", deb, campo, env=ambiente, text=True).strip()
        for campo, valor in (("Package", "avl"), ("Version", versao),
                             ("Architecture", arquitetura)):
            if campos[campo] != valor:
                erros.append(f"{campo}: {campos[campo]!r}, expected {valor!r}")
        if re.search(r'[;"]', campos["Description"]):
            erros.append(f"the description is garbled: {campos['Description']!r}")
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
            abre = gzip.open if caminho.endswith(".gz") else open
            with abre(os.path.join(raiz, caminho), "rb") as a, \
                 open(os.path.join(fonte, origem), "rb") as b:
                if a.read() != b.read():
                    erros.append(f"{caminho} differs from {origem}")
        changelog = os.path.join(raiz, DOCUMENTACAO, "changelog.gz")
        if os.path.isfile(changelog):
            versao_changelog = executa("dpkg-parsechangelog", "-l", changelog, "-S", "Version",
                                       env=ambiente, text=True).strip()
            if versao_changelog != versao:
                erros.append(f"the changelog's latest version is {versao_changelog!r}, not {versao!r}")
        confere_referenciados(raiz, arquivos, erros)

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

        for pagina in ("usr/share/man/man1/avl.1.gz", "usr/share/man/pt_BR/man1/avl.1.gz"):
            feito = subprocess.run(["man", "-l", "-P", "cat", os.path.join(raiz, pagina)],
                                   env=dict(ambiente, MANWIDTH="80"),
                                   capture_output=True, text=True)
            if feito.returncode != 0 or feito.stderr or "AVL(1)" not in feito.stdout:
                erros.append(f"man -l {pagina} ended {feito.returncode}: "
                             f"{feito.stderr.strip() or 'no page rendered'}")

        if ENTRADA_DO_MENU in arquivos:
            confere_entrada_do_menu(raiz, arquivos, ambiente, erros)
        confere_abre_pagina(raiz, pasta, erros)

        # The packaged page, as the menu entry opens it.
        transcricao = os.path.join(transcricoes, TRANSCRICAO_NA_PAGINA)
        feito = subprocess.run(
            ["node", os.path.join(fonte, "web", "testes", "pagina_instalada.mjs"),
             os.path.join(raiz, PAGINA_INSTALADA), transcricao + ".entrada", transcricao + ".saida"],
            capture_output=True, text=True, timeout=600)
        navegador_ausente = feito.returncode == 77
        if feito.returncode not in (0, 77):
            erros.append(f"the packaged page in Chromium ended {feito.returncode}:\n"
                         f"{(feito.stdout + feito.stderr).strip()}")

    for erro in erros:
        print(erro)
    print(f"{nome}: {len(esperados)} files expected, {len(casos)} transcripts, "
          f"{len(erros)} problems")
    if erros:
        return 1
    if navegador_ausente:
        print(feito.stderr.strip())
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
