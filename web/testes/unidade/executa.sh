#!/bin/sh
# Runs the unit tests with Node.js ($1).  Without the engine built (no
# Emscripten), they are skipped, except under CI=true.
if [ ! -f "$AVL_MOTOR" ]; then
  echo "the engine $AVL_MOTOR is not built (make web)"
  [ "$CI" = true ] && exit 1
  exit 77
fi
cd "$(dirname "$0")/../.." && exec "$1" --import ./testes/unidade/registra.mjs --test testes/unidade/
