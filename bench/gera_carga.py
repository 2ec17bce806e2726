#!/usr/bin/env python3
"""Writes a command script for the avl program to standard output.

Workloads (N is the size):

  inserts N  N distinct random 32-bit values, one `i V` line each, then `f`.
  mixed N    N random inserts, three shows (`m`), N/2 deletes of inserted
             values in random order, one show, then `f`.
  chain N    a chain N levels deep: for k = 0, 1, ..., N-1 the lines
             `i -k`, `d -k`, `i -k`.  Removal does not rebalance, so every
             three commands make the tree one level deeper, each command
             touching only the top of the tree.  Value 0 ends up at the
             bottom of the right-most path.  Then a little work down there
             (`i 1`, `d 1`, `d 0`, `i 0`) and `f`.  No show: the sideways
             view of a deep chain is quadratic in its depth.

The output depends only on the workload, N and the seed (--semente, default
20240601), so the same script can be regenerated anywhere.
"""

import argparse
import random
import sys

MENOR = -(2**31)
MAIOR = 2**31 - 1
SEMENTE_PADRAO = 20240601


def valores_distintos(rng, n):
    """n distinct values drawn uniformly from the int32 range, in random order."""
    return rng.sample(range(MENOR, MAIOR + 1), n)


def escreve_linhas(saida, linhas, lote=1 << 16):
    buf = []
    for linha in linhas:
        buf.append(linha)
        if len(buf) >= lote:
            saida.write("".join(buf))
            buf.clear()
    if buf:
        saida.write("".join(buf))


def inserts(rng, n):
    for v in valores_distintos(rng, n):
        yield f"i {v}\n"
    yield "f\n"


def mixed(rng, n):
    valores = valores_distintos(rng, n)
    for v in valores:
        yield f"i {v}\n"
    yield "m\nm\nm\n"
    for v in rng.sample(valores, n // 2):
        yield f"d {v}\n"
    yield "m\n"
    yield "f\n"


def chain(_rng, n):
    for k in range(n):
        yield f"i {-k}\nd {-k}\ni {-k}\n"
    yield "i 1\nd 1\nd 0\ni 0\n"
    yield "f\n"


CARGAS = {"inserts": inserts, "mixed": mixed, "chain": chain}


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("carga", choices=sorted(CARGAS))
    p.add_argument("n", type=int)
    p.add_argument("--semente", type=int, default=SEMENTE_PADRAO)
    args = p.parse_args()
    if args.n < 0:
        p.error("N must be >= 0")
    if args.carga == "chain" and args.n > 2**31:
        p.error("chain N must be <= 2^31 (values -k must fit in int32)")
    rng = random.Random(args.semente)
    escreve_linhas(sys.stdout, CARGAS[args.carga](rng, args.n))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
