# The everyday commands.  `make run` builds the program alone, not its tests,
# and keeps every build message on standard error, so that the program's own
# output is all that reaches standard output: `printf 'i 5\nf\n' | make -s run`.
# `make web` builds the page into build/pagina/; `make test` builds everything,
# the page too where Emscripten is installed, so that the browser tests have a
# page to drive.  On Debian it first checks the packages of .ci/pacotes, the
# list `.ci/run` installs from: as root it installs what is missing, as
# another user it stops and prints the command that installs it.  `make deb` builds the Debian package avl_<version>_<arch>.deb
# into build/deb/, from a build of its own that has the program, the page and
# the manual but not the tests, which the package does not hold.  `make
# imagens` makes every picture of the README and the guide again.

.PHONY: run test web deb imagens

run:
	@cmake --preset release >&2 && cmake --build --preset release --target avl >&2
	@./build/release/avl

web:
	@test -d web/node_modules || (cd web && npm ci)
	cmake --preset web
	cmake --build --preset web

test:
	@bash .ci/prepara
	cmake --preset release
	cmake --build --preset release
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "emscripten is not installed: the page is not built and its tests are skipped"; fi
	ctest --preset release

# Every picture of the README and the guide, made again from the page as
# built, each from the state, screen and zoom web/testes/imagens_docs.mjs
# names; the test pagina_figuras_docs fails when one no longer matches.
imagens: web
	cmake --preset release
	cmake --build --preset release
	node web/testes/imagens_docs.mjs

# The package holds the page: without the tools that build it, `make deb`
# says so and stops, and makes no package.
deb:
	@for ferramenta in emcc node npm; do \
	  command -v $$ferramenta >/dev/null 2>&1 || { \
	    echo "make deb: $$ferramenta not found; the package holds the page, which needs Emscripten, Node.js and npm" \
	         "(Debian: apt-get install emscripten node-acorn nodejs, then apt-get install npm only if npm --version fails:" \
	         "a nodejs that brings its own npm, as NodeSource's does, conflicts with Debian's). No package was made." >&2; exit 1; }; \
	done
	$(MAKE) --no-print-directory web
	cmake --preset deb
	cmake --build --preset deb
	cd build/deb && cpack --config CPackConfig.cmake
