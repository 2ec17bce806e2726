#!/usr/bin/env python3
"""The manual pages, English and Brazilian Portuguese, as groff and man see them.

- Plain groff -ww -man -Tutf8, with no preconv (-k), reports no warning on
  either page and renders it exactly as groff -k does: a page that needs
  preconv loses its accents, with a warning for each, wherever it is read
  without man.
- Rendered by man at 80 columns, no line ends in a word cut by a hyphen, and
  no message quoted in the middle of a sentence is followed by the double
  space groff puts after a full stop: both mean the page lost a .nh or a \\&.
- At 80 columns, every quoted message stands whole on one line, quotes
  included, as often as the page quotes it: a message broken at a line end
  does not read as the program prints it (the page writes the spaces inside
  a message as \\ , which groff never breaks).
- The Portuguese page renders with its accents, through man and through
  plain groff.
- Both .TH lines name the project's version.
- Every message the pages quote is one the program prints, byte for byte
  (its texts have no accents, also in the Portuguese page), and both pages
  quote the same ones.

Exits 77 (skipped) when groff or man is missing, except under CI=true,
where that is a failure.

usage: manual_teste.py VERSION BINARY PAGE...
"""

import os
import re
import shlex
import shutil
import subprocess
import sys

from ausencia import falta

LARGURA = 80
# A word, then a hyphen (ASCII, Unicode or soft) at the very end of the line.
PALAVRA_CORTADA = re.compile(r"\w[-\u2010\u00ad]$")
# Text, two or more spaces, then a lower-case letter: a sentence end where
# there is none.  Leading indentation is stripped before this is applied.
ESPACO_DE_FRASE = re.compile(r"\S {2,}[a-zà-ÿ]")
CITACAO = re.compile(r'\\\(lq "([^"]*)" \\\(rq')


def renderiza(pagina, erros):
    ambiente = dict(os.environ, MANWIDTH=str(LARGURA), LC_ALL="C.UTF-8")
    ambiente.pop("MANROFFOPT", None)
    ambiente.pop("MAN_KEEP_FORMATTING", None)
    feito = subprocess.run(["man", "-l", "-P", "cat", pagina], env=ambiente,
                           capture_output=True, text=True)
    if feito.returncode != 0 or feito.stderr:
        erros.append(f"{pagina}: man -l ended {feito.returncode}: {feito.stderr.strip()}")
    if not feito.stdout.strip():
        erros.append(f"{pagina}: man -l rendered nothing")
    return feito.stdout


def confere_texto(pagina, texto, erros):
    for numero, linha in enumerate(texto.splitlines(), 1):
        if len(linha) > LARGURA:
            erros.append(f"{pagina}:{numero} rendered wider than {LARGURA}: {linha!r}")
        if PALAVRA_CORTADA.search(linha.rstrip()):
            erros.append(f"{pagina}:{numero} a word is cut at the line end: {linha!r}")
        if ESPACO_DE_FRASE.search(linha.strip()):
            erros.append(f"{pagina}:{numero} a sentence space inside a sentence: {linha!r}")


def versao_th(fonte):
    for linha in fonte.splitlines():
        if linha.startswith(".TH "):
            campos = shlex.split(linha)
            return campos[4] if len(campos) > 4 else None
    return None


def citacoes(fonte):
    """Every message the page quotes, as the program prints it, once for
    each time it is quoted."""
    return [m.replace("\\-", "-").replace("\\ ", " ") for m in CITACAO.findall(fonte)]


def confere_citacoes_inteiras(pagina, texto, citadas, erros):
    """Each quoted message appears whole within one rendered line as many
    times as the source quotes it."""
    # groff may render \- as a Unicode hyphen or minus sign.
    linhas = texto.translate({0x2010: "-", 0x2212: "-"}).splitlines()
    for mensagem in sorted(set(citadas)):
        aspas = f"\u201c{mensagem}\u201d"
        inteiras = sum(linha.count(aspas) for linha in linhas)
        if inteiras != citadas.count(mensagem):
            erros.append(f"{pagina}: {aspas} is quoted {citadas.count(mensagem)} times, "
                         f"but stands whole on one line {inteiras} times at {LARGURA} columns")


def main():
    versao, binario, paginas = sys.argv[1], sys.argv[2], sys.argv[3:]
    if not shutil.which("groff") or not shutil.which("preconv"):
        falta("groff", "groff-base")
    if not shutil.which("man"):
        falta("man", "man-db")

    with open(binario, "rb") as arquivo:
        programa = arquivo.read()
    erros = []
    mensagens = {}
    for pagina in paginas:
        with open(pagina, encoding="utf-8") as arquivo:
            fonte = arquivo.read()

        simples = subprocess.run(["groff", "-ww", "-man", "-Tutf8", pagina],
                                 capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        if simples.returncode != 0 or simples.stderr:
            erros.append(f"{pagina}: groff -ww -man -Tutf8: {simples.stderr.decode(errors='replace').strip()}")
        com_preconv = subprocess.run(["groff", "-k", "-ww", "-man", "-Tutf8", pagina],
                                     capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        if simples.stdout != com_preconv.stdout:
            erros.append(f"{pagina}: plain groff renders it otherwise than groff -k (preconv)")

        texto = renderiza(pagina, erros)
        confere_texto(pagina, texto, erros)
        if os.path.basename(os.path.dirname(pagina)) == "pt_BR":
            for como, renderizado in (("man", texto), ("plain groff", simples.stdout.decode(errors="replace"))):
                if "árvore" not in renderizado:
                    erros.append(f"{pagina}: the accents are lost in the rendering by {como}")

        esperada = f"avl {versao}"
        if versao_th(fonte) != esperada:
            erros.append(f"{pagina}: .TH names {versao_th(fonte)!r}, the project is {esperada!r}")

        citadas = citacoes(fonte)
        confere_citacoes_inteiras(pagina, texto, citadas, erros)
        mensagens[pagina] = set(citadas)
        if not mensagens[pagina]:
            erros.append(f"{pagina}: no quoted message found")
        for mensagem in sorted(mensagens[pagina]):
            if mensagem.encode() not in programa:
                erros.append(f"{pagina}: quotes {mensagem!r}, which the program never prints")

    primeira = paginas[0]
    for pagina in paginas[1:]:
        if mensagens[pagina] != mensagens[primeira]:
            erros.append(f"{pagina} and {primeira} quote different messages: "
                         f"{sorted(mensagens[pagina] ^ mensagens[primeira])}")

    for erro in erros:
        print(erro)
    print(f"{len(paginas)} pages checked, {len(erros)} problems")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
