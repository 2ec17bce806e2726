#!/usr/bin/env python3
"""What `make test` and `.ci/run` install, and how `.ci/prepara` asks for it.

- One list, .ci/pacotes, is the whole set of Debian packages: `.ci/run` and
  the Makefile's `test` target both run `.ci/prepara`, and name no package
  of their own; the README's install lines name exactly the list's packages
  for `make test` (those not marked `ci`), and npm on a line of its own.
- `.ci/prepara`, run from a copy with stand-ins for dpkg-query, id, npm and
  apt-get (nothing is installed, whoever runs the test):
  - as another user, with packages missing, it exits non-zero before
    anything is installed and prints the one command that installs them,
    npm included where no npm runs;
  - as root it runs apt-get update and apt-get install -y of exactly what
    is missing, and with --ci also of the packages only `.ci/run` needs;
  - with nothing missing it calls no apt-get, as any user;
  - away from Debian (no dpkg-query) it checks nothing and goes on;
  - it runs `npm ci` in web/ when web/node_modules is missing, and with
    --ci always.
- Every dependency that web/package-lock.json marks as having an install
  script is allowed or denied in web/package.json's allowScripts, so that
  `npm ci` has nothing to warn about.

usage: preparo_teste.py SOURCE_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def le_lista(fonte):
    """The list's packages: (for make test, for .ci/run alone)."""
    teste, ci = [], []
    with open(os.path.join(fonte, ".ci", "pacotes"), encoding="utf-8") as arquivo:
        for linha in arquivo:
            palavras = linha.split()
            if not palavras or palavras[0].startswith("#"):
                continue
            (ci if palavras[1:] == ["ci"] else teste).append(palavras[0])
    return teste, ci


def linhas_de_instalacao(readme):
    """The README's apt-get install lines, continuations joined, comments
    dropped, the local package left out, as `.ci/run` reads them."""
    with open(readme, encoding="utf-8") as arquivo:
        texto = arquivo.read()
    linhas = []
    for bloco in re.findall(r"^```sh\n(.*?)^```$", texto, re.S | re.M):
        for linha in bloco.replace("\\\n", " ").splitlines():
            linha = re.sub(r"\s#.*$", "", linha)
            if "apt-get install" in linha and "apt-get install ./" not in linha:
                linhas.append(linha)
    return linhas


def confere_uma_lista(fonte, erros):
    teste, ci = le_lista(fonte)
    if len(set(teste + ci)) != len(teste + ci):
        erros.append(".ci/pacotes names a package twice")
    with open(os.path.join(fonte, ".ci", "run"), encoding="utf-8") as arquivo:
        ci_run = arquivo.read()
    if not re.search(r"^bash \.ci/prepara --ci$", ci_run, re.M):
        erros.append(".ci/run does not run `.ci/prepara --ci`")
    # After its call of .ci/prepara, .ci/run only simulates the README's
    # lines (apt-get install -s).
    codigo = "\n".join(l for l in ci_run.split("linhas_de_instalacao")[0].splitlines()
                       if not l.lstrip().startswith("#"))
    for linha in codigo.splitlines():
        if re.search(r"apt-get install|\bdpkg(-query)? ", linha):
            erros.append(f".ci/run installs or checks packages of its own: {linha.strip()}")
    for pacote in teste + ci:
        if re.search(rf"(?<![\w.-]){re.escape(pacote)}(?![\w-])", codigo):
            erros.append(f".ci/run names the package {pacote} itself")
    with open(os.path.join(fonte, "Makefile"), encoding="utf-8") as arquivo:
        makefile = arquivo.read()
    alvo = re.search(r"^test:\n((?:\t.*\n)+)", makefile, re.M)
    if not alvo or not alvo.group(1).startswith("\t@bash .ci/prepara\n"):
        erros.append("the Makefile's test target does not start with `bash .ci/prepara`")

    linhas = linhas_de_instalacao(os.path.join(fonte, "README.md"))
    primeira = [l for l in linhas if "npm" not in l.split("apt-get install", 1)[1].split()]
    if not primeira:
        erros.append("the README has no install line")
        return
    nomeados = primeira[0].split("apt-get install", 1)[1].split()
    if sorted(nomeados) != sorted(teste):
        erros.append(f"the README's install line names {sorted(set(nomeados) - set(teste))} "
                     f"beyond .ci/pacotes and lacks {sorted(set(teste) - set(nomeados))}")
    if not any(re.search(r"npm --version \|\| (sudo )?apt-get install npm$", l.strip()) for l in linhas):
        erros.append("the README has no line `npm --version || sudo apt-get install npm`")


FALSO = """#!/bin/sh
printf '%s\\n' "{nome} $*" >> "{registro}"
{corpo}
"""


def prepara_copia(fonte, pasta, instalados, uid, npm, dpkg=True, modulos=True):
    """A copy of .ci/prepara and its list in `pasta`, with stand-ins on a
    PATH of their own; returns the environment to run it in."""
    os.makedirs(os.path.join(pasta, ".ci"))
    for nome in ("prepara", "pacotes"):
        shutil.copy(os.path.join(fonte, ".ci", nome), os.path.join(pasta, ".ci", nome))
    os.makedirs(os.path.join(pasta, "web", "node_modules" if modulos else ""), exist_ok=True)
    falsos = os.path.join(pasta, "falsos")
    os.makedirs(falsos)
    registro = os.path.join(pasta, "registro")
    open(registro, "w").close()
    corpos = {
        "apt-get": "exit 0",
        "id": f'[ "$1" = -u ] && echo {uid}',
        "sudo": "exit 0",
    }
    if dpkg:
        casos = " | ".join(instalados) or "nenhum-pacote"
        corpos["dpkg-query"] = (f'for p; do :; done\ncase "$p" in {casos}) printf installed ;; '
                                '*) exit 1 ;; esac')
    if npm:
        corpos["npm"] = '[ "$1" = --version ] && echo 9.2.0\nexit 0'
    for nome, corpo in corpos.items():
        caminho = os.path.join(falsos, nome)
        with open(caminho, "w", encoding="utf-8") as arquivo:
            arquivo.write(FALSO.format(nome=nome, registro=registro, corpo=corpo))
        os.chmod(caminho, 0o755)
    # Only what the script needs beside the stand-ins: never the machine's
    # own apt-get, dpkg-query, npm or sudo.
    basicos = os.path.join(pasta, "basicos")
    os.makedirs(basicos)
    for programa in ("bash", "awk", "cat", "dirname", "env"):
        origem = shutil.which(programa)
        if origem:
            os.symlink(origem, os.path.join(basicos, programa))
    return dict(PATH=f"{falsos}:{basicos}", LC_ALL="C.UTF-8", HOME=pasta), registro


def confere_prepara(fonte, erros):
    teste, ci = le_lista(fonte)
    todos = teste + ci
    sem = lambda *fora: [p for p in todos if p not in fora]
    bash = shutil.which("bash")
    # (what, installed, uid, npm runs, dpkg-query exists, node_modules exists,
    #  argument, exit status 0?, apt-get calls, the printed command or None,
    #  npm calls)
    casos = [
        ("a user, lintian missing", sem("lintian"), 1000, True, True, True, [],
         False, [], "sudo apt-get install lintian", []),
        ("a user, chromium and npm missing", sem("chromium"), 1000, False, True, True, [],
         False, [], "sudo apt-get install chromium npm", []),
        ("a user, only the fuzzer's compiler missing", sem("clang"), 1000, True, True, True, [],
         True, [], None, []),
        ("a user, nothing missing", todos, 1000, True, True, True, [], True, [], None, []),
        ("root, lintian and cmake missing", sem("lintian", "cmake"), 0, True, True, True, [],
         True, ["apt-get update", "apt-get install -y cmake lintian"], None, []),
        ("root with --ci, clang missing", sem("clang"), 0, True, True, True, ["--ci"],
         True, ["apt-get update", "apt-get install -y clang"], None, ["npm ci --no-audit --no-fund"]),
        ("root, nothing missing, no node_modules", todos, 0, True, True, False, [],
         True, [], None, ["npm ci --no-audit --no-fund"]),
        ("a user away from Debian", [], 1000, True, False, True, [], True, [], None, []),
    ]
    for (nome, instalados, uid, npm, dpkg, modulos, argumentos,
         passa, apt, comando, chamadas_npm) in casos:
        with tempfile.TemporaryDirectory(prefix="avl-preparo-") as pasta:
            ambiente, registro = prepara_copia(fonte, pasta, instalados, uid, npm, dpkg, modulos)
            feito = subprocess.run([bash, os.path.join(pasta, ".ci", "prepara"), *argumentos],
                                   capture_output=True, text=True, env=ambiente, timeout=60)
            with open(registro, encoding="utf-8") as arquivo:
                chamadas = arquivo.read().splitlines()
        if (feito.returncode == 0) != passa:
            erros.append(f"{nome}: .ci/prepara ended {feito.returncode}:\n{feito.stdout}{feito.stderr}")
        feitas_apt = [c for c in chamadas if c.startswith("apt-get ")]
        if feitas_apt != apt:
            erros.append(f"{nome}: apt-get was called as {feitas_apt}, not {apt}")
        if any(c.startswith("sudo") for c in chamadas):
            erros.append(f"{nome}: .ci/prepara ran sudo")
        feitas_npm = [c for c in chamadas if c.startswith("npm ") and c != "npm --version"]
        if feitas_npm != chamadas_npm:
            erros.append(f"{nome}: npm was called as {feitas_npm}, not {chamadas_npm}")
        impressos = [l.strip() for l in feito.stderr.splitlines() if "apt-get install" in l]
        if comando is None:
            if impressos:
                erros.append(f"{nome}: printed {impressos}")
        elif impressos != [comando]:
            erros.append(f"{nome}: printed {impressos}, not [{comando!r}]")


def confere_scripts_de_instalacao(fonte, erros):
    """npm 11 warns at `npm ci` of every dependency whose install script
    package.json's allowScripts neither allows nor denies: each one the lock
    file marks must be named there."""
    with open(os.path.join(fonte, "web", "package.json"), encoding="utf-8") as arquivo:
        decididos = json.load(arquivo).get("allowScripts", {})
    with open(os.path.join(fonte, "web", "package-lock.json"), encoding="utf-8") as arquivo:
        trava = json.load(arquivo)
    for caminho, pacote in trava.get("packages", {}).items():
        if pacote.get("hasInstallScript"):
            nome = caminho.rsplit("node_modules/", 1)[-1]
            if nome not in decididos and f"{nome}@{pacote.get('version')}" not in decididos:
                erros.append(f"web/package.json's allowScripts does not decide {nome}'s install script")


def main():
    fonte = sys.argv[1]
    erros = []
    confere_uma_lista(fonte, erros)
    confere_scripts_de_instalacao(fonte, erros)
    confere_prepara(fonte, erros)
    for erro in erros:
        print(erro)
    print(f"{len(erros)} problems")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
