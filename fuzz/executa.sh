#!/usr/bin/env bash
# Builds the fuzz target and runs it for SECONDS seconds.
#
#   bash fuzz/executa.sh SECONDS
#
# The corpus grows in fuzz/corpus-run/corpus (git-ignored; AVL_FUZZ_TRABALHO
# names another place), seeded from the golden transcript inputs and from
# fuzz/sementes.  Any crash, sanitizer report, failed invariant, timeout or
# memory blow-up is saved under corpus-run/achados and makes the script exit
# non-zero, so CI can run it as is.
set -euo pipefail

if [[ $# -ne 1 || ! $1 =~ ^[0-9]+$ || $1 -eq 0 ]]; then
    echo "usage: bash fuzz/executa.sh SECONDS" >&2
    exit 2
fi
segundos=$1

raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$raiz"

# The preset names clang++, but some systems only install it with its
# version as a suffix.  A candidate counts only if it can link a libFuzzer
# program, since the runtime ships in a package of its own.
acha_clang() {
    local teste candidato
    teste=$(mktemp -d)
    printf '%s\n' \
        '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' \
        > "$teste/t.cpp"
    for candidato in ${CXX:-} clang++ clang++-14 \
        $(compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -t- -k2 -rn); do
        if command -v "$candidato" > /dev/null 2>&1 &&
            [[ $("$candidato" --version 2>/dev/null) == *clang* ]] &&
            "$candidato" -fsanitize=fuzzer,address,undefined "$teste/t.cpp" \
                -o "$teste/t" > /dev/null 2>&1; then
            rm -rf "$teste"
            command -v "$candidato"
            return 0
        fi
    done
    rm -rf "$teste"
    return 1
}

if ! compilador=$(acha_clang); then
    echo "executa.sh: no clang++ that can link libFuzzer (install clang and libclang-rt-*-dev)" >&2
    exit 2
fi
echo "executa.sh: compiler $compilador"

# Given another compiler path, even one leading to the same clang, CMake
# throws away the whole cache, the preset's settings with it, and the build
# then lacks the fuzz target.  So a different path means a fresh directory.
cache=build/fuzz/CMakeCache.txt
if [[ -f $cache ]]; then
    anterior=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
    if [[ $anterior != "$compilador" ]]; then
        echo "executa.sh: build/fuzz was made with $anterior; starting it afresh"
        rm -rf build/fuzz
    fi
fi

cmake --preset fuzz -DCMAKE_CXX_COMPILER="$compilador"
cmake --build --preset fuzz
binario=build/fuzz/fuzz/avl_fuzz

trabalho=${AVL_FUZZ_TRABALHO:-fuzz/corpus-run}
corpus=$trabalho/corpus
sementes=$trabalho/sementes
achados=$trabalho/achados
mkdir -p "$corpus" "$achados"

# Seeds are copied afresh each time, so that transcripts added since the last
# run take part and removed ones do not linger; libFuzzer writes what it
# finds to the first directory only, the corpus.
rm -rf "$sementes"
mkdir -p "$sementes"
shopt -s nullglob
for f in tests/transcricoes/*.entrada; do
    cp -- "$f" "$sementes/transcricao-$(basename "$f" .entrada)"
done
for f in fuzz/sementes/*; do
    cp -- "$f" "$sementes/semente-$(basename "$f")"
done
shopt -u nullglob
echo "executa.sh: $(find "$sementes" -type f | wc -l) seeds, $(find "$corpus" -type f | wc -l) inputs already in the corpus"

antes=$(find "$achados" -type f | wc -l)
if [[ $antes -ne 0 ]]; then
    echo "executa.sh: note: $antes findings of earlier runs remain in $achados"
fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
set +e
"$binario" \
    -max_total_time="$segundos" \
    -max_len=4096 \
    -timeout=20 \
    -rss_limit_mb=2048 \
    -dict=fuzz/avl.dict \
    -artifact_prefix="$achados/" \
    -print_final_stats=1 \
    "$corpus" "$sementes"
estado=$?
set -e

depois=$(find "$achados" -type f | wc -l)
if [[ $estado -ne 0 || $depois -ne $antes ]]; then
    echo "executa.sh: the fuzzer found a fault (exit status $estado); inputs in $achados:" >&2
    ls -l "$achados" >&2
    exit $((estado != 0 ? estado : 1))
fi
echo "executa.sh: no findings in $segundos s; corpus: $(find "$corpus" -type f | wc -l) inputs"
