#!/usr/bin/env bash
# Times the avl program on the workloads of bench/gera_carga.py.
#
# Usage:
#   bench/mede.sh [options] [BINARY]
#
#   BINARY           the program to time; by default the Release build is
#                    made in build/bench and that binary is used.
#   --runs N         runs per workload and binary (default 5); medians shown.
#   --cargas "L"     workloads as "name:N" words (default
#                    "inserts:1000000 mixed:300000 chain:1000000").
#   --baseline REV   also builds git revision REV (in a temporary worktree,
#                    removed afterwards) and runs the two binaries alternately
#                    on each workload; prints the ratio of the medians.
#   --outro BIN      the same comparison against an already built binary.
#   --escala         the scaling run instead: inserts at 1e5, 1e6 and 1e7,
#                    ns per insert; writes bench/escala.dat and bench/escala.png
#                    (with --baseline/--outro, both binaries are plotted).
#   --sem-grafico    with --escala: write the data file only.
#   --so-grafico     redraw bench/escala.png from bench/escala.dat, no runs.
#   --rotulo NAME    label of the other binary in tables and plot.
#
# Each run reads its workload from a file and writes to /dev/null, under
# /usr/bin/time (user, sys, peak RSS); wall time is taken around it with
# nanosecond resolution.  The output size is measured once per workload and
# binary, with wc -c, and gives the MB/s column.  Figures only: nothing here
# passes or fails on a time.
set -euo pipefail

RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH="$RAIZ/bench"
RUNS=5
CARGAS="inserts:1000000 mixed:300000 chain:1000000"
BASELINE=""
OUTRO=""
ESCALA=0
GRAFICO=1
SO_GRAFICO=0
ROTULO=""
BINARIO=""

while [ $# -gt 0 ]; do
    case "$1" in
        --runs) RUNS=$2; shift 2 ;;
        --cargas) CARGAS=$2; shift 2 ;;
        --baseline) BASELINE=$2; shift 2 ;;
        --outro) OUTRO=$2; shift 2 ;;
        --escala) ESCALA=1; shift ;;
        --sem-grafico) GRAFICO=0; shift ;;
        --so-grafico) SO_GRAFICO=1; ESCALA=1; shift ;;
        --rotulo) ROTULO=$2; shift 2 ;;
        -h|--help) sed -n '2,28p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "unknown option: $1" >&2; exit 2 ;;
        *) BINARIO=$1; shift ;;
    esac
done
if [ -n "$BASELINE" ] && [ -n "$OUTRO" ]; then
    echo "--baseline and --outro exclude each other" >&2; exit 2
fi

# ---------------------------------------------------------------- tools

instala() {  # package...
    echo "installing: $*" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y "$@" >&2 || {
        $sudo apt-get update >&2 && $sudo apt-get install -y "$@" >&2
    }
}

[ -x /usr/bin/time ] || instala time
if [ "$ESCALA" -eq 1 ] && [ "$GRAFICO" -eq 1 ] && ! command -v gnuplot >/dev/null; then
    instala gnuplot-nox
fi

TMP=$(mktemp -d "${TMPDIR:-/tmp}/avl-mede.XXXXXX")
WORKTREE=""
limpa() {
    if [ -n "$WORKTREE" ]; then
        git -C "$RAIZ" worktree remove --force "$WORKTREE" >/dev/null 2>&1 || true
    fi
    rm -rf "$TMP"
}
trap limpa EXIT

# Draws bench/escala.png from bench/escala.dat (two curves when the data file
# has the other binary's columns).
desenha() {
    local dados="$BENCH/escala.dat" curvas rotulo
    command -v gnuplot >/dev/null || instala gnuplot-nox
    rotulo=${ROTULO:-$(sed -n 's/^# other: //p' "$dados")}
    curvas="'$dados' using 1:2 with linespoints lw 2 pt 7 title 'avl'"
    if awk '!/^#/ && NF >= 5 { ok = 1 } END { exit !ok }' "$dados"; then
        curvas="$curvas, '$dados' using 1:4 with linespoints lw 2 pt 5 title '${rotulo:-other}'"
    fi
    gnuplot <<EOF
set terminal pngcairo size 640,400 font ",10"
set output '$BENCH/escala.png'
set title 'inserts workload: time per insert'
set logscale x
set xrange [50000:20000000]
set format x '10^{%L}'
set xlabel 'N (values inserted)'
set ylabel 'ns per insert (median wall / N)'
set yrange [0:*]
set grid
set key top left
plot $curvas
EOF
    echo "plot: $BENCH/escala.png"
}

if [ "$SO_GRAFICO" -eq 1 ]; then
    desenha
    exit 0
fi

constroi() {  # source dir, build dir -> prints the binary's path
    local gerador=()
    command -v ninja >/dev/null && gerador=(-G Ninja)
    cmake -S "$1" -B "$2" "${gerador[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >"$TMP/cmake.log" 2>&1 &&
        cmake --build "$2" --target avl >>"$TMP/cmake.log" 2>&1 || {
            cat "$TMP/cmake.log" >&2; echo "build of $1 failed" >&2; exit 1; }
    echo "$2/avl"
}

if [ -z "$BINARIO" ]; then
    echo "building Release in build/bench ..." >&2
    BINARIO=$(constroi "$RAIZ" "$RAIZ/build/bench")
fi
BINARIO=$(readlink -f "$BINARIO")
[ -x "$BINARIO" ] || { echo "not executable: $BINARIO" >&2; exit 1; }

OUTRO_NOME=""
if [ -n "$BASELINE" ]; then
    rev=$(git -C "$RAIZ" rev-parse --verify "$BASELINE^{commit}")
    WORKTREE="$TMP/baseline"
    echo "building baseline $BASELINE (${rev:0:12}) in a temporary worktree ..." >&2
    git -C "$RAIZ" worktree add --detach "$WORKTREE" "$rev" >/dev/null 2>&1
    OUTRO=$(constroi "$WORKTREE" "$TMP/baseline-build")
    OUTRO_NOME="baseline ${BASELINE}"
elif [ -n "$OUTRO" ]; then
    OUTRO=$(readlink -f "$OUTRO")
    [ -x "$OUTRO" ] || { echo "not executable: $OUTRO" >&2; exit 1; }
    OUTRO_NOME="$OUTRO"
fi
[ -z "$ROTULO" ] || OUTRO_NOME="$ROTULO"

# ---------------------------------------------------------------- measuring

carga() {  # name N -> path of the workload file (generated once)
    local f="$TMP/$1-$2.txt"
    [ -f "$f" ] || python3 "$BENCH/gera_carga.py" "$1" "$2" >"$f"
    echo "$f"
}

# One run: appends "wall_s user_s sys_s rss_kib status" to file $3.
uma_vez() {  # binary workload results
    local t0 t1 st=0
    t0=$(date +%s%N)
    /usr/bin/time -f "%U %S %M %x" -o "$TMP/time.txt" "$1" <"$2" >/dev/null 2>&1 || st=$?
    t1=$(date +%s%N)
    # GNU time writes "Command exited with non-zero status" first on failure.
    local ultima
    ultima=$(tail -n 1 "$TMP/time.txt")
    read -r u s m x <<<"$ultima"
    [ "$st" -eq 0 ] || x=$st
    awk -v a="$t0" -v b="$t1" -v u="$u" -v s="$s" -v m="$m" -v x="$x" \
        'BEGIN { printf "%.4f %s %s %s %s\n", (b - a) / 1e9, u, s, m, x }' >>"$3"
}

# Median of column $2 of file $1.
mediana() {
    awk -v c="$2" '{ print $c }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

falhas() {  # results file -> number of runs with a non-zero status
    awk '$5 != 0 { n++ } END { print n + 0 }' "$1"
}

# Output bytes and checksum of one run, measured once.
saida_de() {  # binary workload -> "bytes md5"
    "$1" <"$2" >"$TMP/saida.bin" 2>/dev/null || true
    echo "$(wc -c <"$TMP/saida.bin") $(md5sum <"$TMP/saida.bin" | cut -c1-32)"
    rm -f "$TMP/saida.bin"
}

cabecalho() {
    printf '%-16s %-8s %9s %8s %8s %9s %10s %9s\n' \
        workload binary "wall(s)" "user(s)" "sys(s)" "RSS(MiB)" "ns/cmd" "out MB/s"
}

linha() {  # workload label results commands bytes
    local w u s m fal
    w=$(mediana "$3" 1); u=$(mediana "$3" 2); s=$(mediana "$3" 3); m=$(mediana "$3" 4)
    fal=$(falhas "$3")
    awk -v c="$1" -v l="$2" -v w="$w" -v u="$u" -v s="$s" -v m="$m" -v n="$4" -v b="$5" -v f="$fal" \
        'BEGIN { printf "%-16s %-8s %9.3f %8.2f %8.2f %9.1f %10.1f %9.1f%s\n",
                 c, l, w, u, s, m / 1024, w * 1e9 / n, b / w / 1e6,
                 (f > 0 ? "   (" f " runs FAILED)" : "") }'
}

razao() {  # results ours, results other -> ratio line
    local wa wb ua ub ma mb
    wa=$(mediana "$1" 1); wb=$(mediana "$2" 1)
    ua=$(mediana "$1" 2); ub=$(mediana "$2" 2)
    ma=$(mediana "$1" 4); mb=$(mediana "$2" 4)
    awk -v wa="$wa" -v wb="$wb" -v ua="$ua" -v ub="$ub" -v ma="$ma" -v mb="$mb" \
        'function r(a, b) { return b > 0 ? sprintf("%.3f", a / b) : "n/a" }
         BEGIN { printf "%-16s %-8s wall %s   user %s   RSS %s\n", "", "ratio", r(wa, wb), r(ua, ub), r(ma, mb) }'
}


# ---------------------------------------------------------------- runs

echo "binary: $BINARIO" >&2
[ -z "$OUTRO" ] || echo "other:  $OUTRO_NOME ($OUTRO)" >&2
echo "runs: $RUNS, machine: $(nproc) cores, $(uname -m)" >&2

if [ "$ESCALA" -eq 1 ]; then
    DADOS="$BENCH/escala.dat"
    {
        echo "# ns per insert (median wall / N) on the inserts workload, $RUNS runs"
        echo "# machine: $(nproc) cores; binary: $BINARIO"
        [ -z "$OUTRO" ] || echo "# other: ${ROTULO:-$OUTRO_NOME}"
        if [ -n "$OUTRO" ]; then
            echo "# N  ns_per_insert  rss_mib  other_ns_per_insert  other_rss_mib"
        else
            echo "# N  ns_per_insert  rss_mib"
        fi
    } >"$DADOS"
    printf '%-10s %10s %14s %10s' N "wall(s)" "ns/insert" "RSS(MiB)"
    [ -z "$OUTRO" ] || printf ' %14s %10s %8s' "other ns/ins" "other MiB" ratio
    printf '\n'
    for n in 100000 1000000 10000000; do
        f=$(carga inserts "$n")
        : >"$TMP/a.txt"; : >"$TMP/b.txt"
        for ((r = 0; r < RUNS; r++)); do
            uma_vez "$BINARIO" "$f" "$TMP/a.txt"
            [ -z "$OUTRO" ] || uma_vez "$OUTRO" "$f" "$TMP/b.txt"
        done
        wa=$(mediana "$TMP/a.txt" 1); ma=$(mediana "$TMP/a.txt" 4)
        if [ -n "$OUTRO" ]; then
            wb=$(mediana "$TMP/b.txt" 1); mb=$(mediana "$TMP/b.txt" 4)
            awk -v n="$n" -v wa="$wa" -v ma="$ma" -v wb="$wb" -v mb="$mb" 'BEGIN {
                printf "%-10d %10.3f %14.1f %10.1f %14.1f %10.1f %8.3f\n", n, wa, wa*1e9/n, ma/1024, wb*1e9/n, mb/1024, wa/wb
                printf "%d %.1f %.1f %.1f %.1f\n", n, wa*1e9/n, ma/1024, wb*1e9/n, mb/1024 >> "'"$DADOS"'" }'
        else
            awk -v n="$n" -v wa="$wa" -v ma="$ma" 'BEGIN {
                printf "%-10d %10.3f %14.1f %10.1f\n", n, wa, wa*1e9/n, ma/1024
                printf "%d %.1f %.1f\n", n, wa*1e9/n, ma/1024 >> "'"$DADOS"'" }'
        fi
        rm -f "$f"
    done
    echo "data: $DADOS"
    [ "$GRAFICO" -eq 0 ] || desenha
    exit 0
fi

cabecalho
for item in $CARGAS; do
    nome=${item%%:*}; n=${item##*:}
    f=$(carga "$nome" "$n")
    comandos=$(wc -l <"$f")
    rotulo="$nome $n"
    read -r bytes_a md5_a <<<"$(saida_de "$BINARIO" "$f")"
    : >"$TMP/a.txt"; : >"$TMP/b.txt"
    if [ -n "$OUTRO" ]; then
        read -r bytes_b md5_b <<<"$(saida_de "$OUTRO" "$f")"
        # Alternate, swapping which goes first every other round.
        for ((r = 0; r < RUNS; r++)); do
            if ((r % 2 == 0)); then
                uma_vez "$BINARIO" "$f" "$TMP/a.txt"; uma_vez "$OUTRO" "$f" "$TMP/b.txt"
            else
                uma_vez "$OUTRO" "$f" "$TMP/b.txt"; uma_vez "$BINARIO" "$f" "$TMP/a.txt"
            fi
        done
        linha "$rotulo" ours "$TMP/a.txt" "$comandos" "$bytes_a"
        linha "" "${ROTULO:-other}" "$TMP/b.txt" "$comandos" "$bytes_b"
        razao "$TMP/a.txt" "$TMP/b.txt"
        if [ "$md5_a" = "$md5_b" ]; then
            echo "                          output identical ($bytes_a bytes)"
        else
            echo "                          OUTPUT DIFFERS ($bytes_a vs $bytes_b bytes)"
        fi
    else
        for ((r = 0; r < RUNS; r++)); do
            uma_vez "$BINARIO" "$f" "$TMP/a.txt"
        done
        linha "$rotulo" ours "$TMP/a.txt" "$comandos" "$bytes_a"
    fi
    rm -f "$f"
done
