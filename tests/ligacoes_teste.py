#!/usr/bin/env python3
"""Every relative link in the documents, where they ship, leads somewhere.

- The guide as installed: the install component `avl`, which is exactly what
  the Debian package holds, is installed into a temporary prefix, and every
  Markdown and HTML file installed is checked there, beside the pictures
  that really ship with it.
- The page's folder, when it has been built: every HTML file in it, and
  every CSS file's url(...).
- The README, in the source tree.

A relative link (no scheme, not starting with //) must name a file inside
the folder checked, not one outside it, and its #fragment, if any, an id in
that file: an id or a[name] in HTML; in Markdown, a heading as GitHub
names it, or an HTML id.  A link to the demonstrator opened on a session
(index.html#aula=...&passo=k, index.html#digitado=...) carries the
session's input in its fragment instead: it resolves when that input reads
back as the page reads it (base64url of raw deflate, at most 16 MiB).  A link that is right in the source tree but not
beside the installed guide, such as ../README.md, fails here.

usage: ligacoes_teste.py CMAKE BUILD_DIR PAGE_FOLDER SOURCE_DIR
"""

import base64
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import zlib
from urllib.parse import unquote

ESQUEMA = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
CERCA = re.compile(r"^ {0,3}(```|~~~)")
CODIGO_EM_LINHA = re.compile(r"(`+)(?:(?!\1).)+?\1")
LIGACAO_MD = re.compile(r"\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
DEFINICAO_MD = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)", re.M)
ATRIBUTO_HTML = re.compile(r"""\b(?:href|src)\s*=\s*["']([^"']*)["']""", re.I)
ID_HTML = re.compile(r"""\b(?:id|name)\s*=\s*["']([^"']*)["']""", re.I)
TITULO_MD = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$", re.M)
URL_CSS = re.compile(r"""url\(\s*["']?([^"')]+)["']?\s*\)""")
SESSAO_NO_DEMONSTRADOR = re.compile(r"^(?:aula=([A-Za-z0-9_-]*)(?:&passo=(?:[0-9]+|fim))?|digitado=([A-Za-z0-9_-]*))$")
LIMITE_SESSAO = 16 * 1024 * 1024


def erro_da_sessao(fragmento):
    """Why the demonstrator cannot read the session in `fragmento`, or None."""
    casado = SESSAO_NO_DEMONSTRADOR.match(fragmento)
    if not casado:
        return "is not in the form of the page's links"
    dados = casado.group(1) if casado.group(1) is not None else casado.group(2)
    try:
        comprimido = base64.urlsafe_b64decode(dados + "=" * (-len(dados) % 4))
    except ValueError as e:
        return f"is not base64url ({e})"
    inflador = zlib.decompressobj(-15)
    try:
        entrada = inflador.decompress(comprimido, LIMITE_SESSAO + 1)
    except zlib.error as e:
        return f"does not inflate ({e})"
    if len(entrada) > LIMITE_SESSAO:
        return "inflates past 16 MiB"
    if not inflador.eof or inflador.unused_data:
        return "is not one whole deflate stream"
    return None


def sem_codigo(texto):
    """Markdown text with fenced blocks and code spans blanked out."""
    linhas, dentro = [], False
    for linha in texto.split("\n"):
        if CERCA.match(linha):
            dentro = not dentro
            linhas.append("")
        else:
            linhas.append("" if dentro else CODIGO_EM_LINHA.sub("", linha))
    return "\n".join(linhas)


def ancora_github(titulo, vistas):
    """The id GitHub gives a heading: lower case, punctuation dropped, spaces
    as hyphens, and -1, -2... on repeats."""
    titulo = CODIGO_EM_LINHA.sub(lambda m: m.group(0).strip("`"), titulo)
    base = re.sub(r"[^\w\- ]", "", titulo.lower()).replace(" ", "-")
    n = vistas.get(base, 0)
    vistas[base] = n + 1
    return base if n == 0 else f"{base}-{n}"


class LeitorHtml(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ligacoes, self.ids = [], set()

    def handle_starttag(self, tag, atributos):
        for nome, valor in atributos:
            if valor is None:
                continue
            if nome in ("href", "src"):
                self.ligacoes.append(valor)
            elif nome == "id" or (nome == "name" and tag == "a"):
                self.ids.add(valor)


def le(caminho):
    with open(caminho, encoding="utf-8") as arquivo:
        return arquivo.read()


def ligacoes_e_ids(caminho):
    """(links, ids) of one document, by its kind; None for other files."""
    extensao = os.path.splitext(caminho)[1].lower()
    if extensao == ".md":
        texto = sem_codigo(le(caminho))
        vistas = {}
        ids = {ancora_github(t, vistas) for t in TITULO_MD.findall(texto)}
        ids |= set(ID_HTML.findall(texto))
        ligacoes = LIGACAO_MD.findall(texto) + DEFINICAO_MD.findall(texto) \
            + ATRIBUTO_HTML.findall(texto)
        return ligacoes, ids
    if extensao in (".html", ".htm"):
        leitor = LeitorHtml()
        leitor.feed(le(caminho))
        return leitor.ligacoes, leitor.ids
    if extensao == ".css":
        return URL_CSS.findall(le(caminho)), set()
    return None


def confere_pasta(raiz, arquivos, erros):
    """Checks every link of `arquivos`, which lie under `raiz`, against the
    files under `raiz`; returns how many relative links were followed."""
    raiz = os.path.realpath(raiz)
    seguidas = 0
    ids_de = {}
    for arquivo in arquivos:
        lidos = ligacoes_e_ids(arquivo)
        if lidos is None:
            continue
        for ligacao in lidos[0]:
            if not ligacao or ESQUEMA.match(ligacao) or ligacao.startswith("//"):
                continue
            seguidas += 1
            caminho, _, fragmento = ligacao.partition("#")
            caminho = unquote(caminho.partition("?")[0])
            alvo = os.path.realpath(os.path.join(os.path.dirname(arquivo), caminho)) \
                if caminho else os.path.realpath(arquivo)
            quem = f"{os.path.relpath(arquivo, raiz)}: {ligacao!r}"
            if os.path.commonpath([raiz, alvo]) != raiz:
                erros.append(f"{quem} leads out of {raiz}, to a file that does not ship there")
                continue
            if not os.path.isfile(alvo):
                erros.append(f"{quem}: no file {os.path.relpath(alvo, raiz)}")
                continue
            if fragmento and re.match(r"(?:aula|digitado)=", fragmento) \
                    and os.path.basename(alvo) == "index.html":
                erro = erro_da_sessao(fragmento)
                if erro:
                    erros.append(f"{quem}: the session it opens {erro}")
            elif fragmento:
                if alvo not in ids_de:
                    lidos_alvo = ligacoes_e_ids(alvo)
                    ids_de[alvo] = lidos_alvo[1] if lidos_alvo else set()
                if unquote(fragmento) not in ids_de[alvo]:
                    erros.append(f"{quem}: {os.path.relpath(alvo, raiz)} has no id {fragmento!r}")
    return seguidas


def arvore(pasta):
    return sorted(os.path.join(base, nome)
                  for base, _, nomes in os.walk(pasta) for nome in nomes)


def main():
    cmake, construcao, pagina, fonte = sys.argv[1:5]
    erros = []

    with tempfile.TemporaryDirectory(prefix="avl-ligacoes-") as prefixo:
        feito = subprocess.run([cmake, "--install", construcao, "--component", "avl",
                                "--prefix", prefixo], capture_output=True, text=True)
        if feito.returncode != 0:
            sys.exit(f"cmake --install ended {feito.returncode}:\n{feito.stdout}{feito.stderr}")
        instalados = arvore(prefixo)
        documentos = [a for a in instalados if a.endswith(".md")]
        if not documentos:
            erros.append("the install component holds no Markdown document to check")
        for documento in documentos:
            # The folder the document is installed in is all that ships
            # beside it.
            n = confere_pasta(os.path.dirname(documento), [documento], erros)
            print(f"installed {os.path.relpath(documento, prefixo)}: {n} relative links")

    if os.path.isdir(pagina):
        arquivos = arvore(pagina)
        paginas = [a for a in arquivos if a.endswith(".html")]
        for esperado in ("index.html", "guia.html"):
            if os.path.join(pagina, esperado) not in arquivos:
                erros.append(f"{pagina} lacks {esperado}")
        n = confere_pasta(pagina, arquivos, erros)
        print(f"{pagina}: {len(paginas)} pages, {n} relative links")
    else:
        print(f"{pagina} is not built (make web): its links are not checked")

    leia_me = os.path.join(fonte, "README.md")
    n = confere_pasta(fonte, [leia_me], erros)
    print(f"README.md: {n} relative links")

    for erro in erros:
        print(erro)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
