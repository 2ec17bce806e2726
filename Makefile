# The two everyday commands.  `make run` keeps every build message on
# standard error, so that the program's own output is all that reaches
# standard output: `printf 'i 5\nf\n' | make -s run`.

.PHONY: run test

run:
	@cmake --preset release >&2 && cmake --build --preset release >&2
	@./build/release/avl

test:
	cmake --preset release
	cmake --build --preset release
	ctest --preset release
