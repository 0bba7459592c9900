#!/usr/bin/env python3
"""Generates the oracle fixtures of the number-parser tests, with Python's exact integers
and fractions (no floating-point arithmetic decides any expected value).

  bigint   tests/testthat/fixtures/bigint-ops.txt: big-integer operations and their exact
           results, one per line, hex values (FAIL when the result needs more than 62 limbs).

Run: python3 tools/gen_number_fixtures.py bigint > tests/testthat/fixtures/bigint-ops.txt
"""
import random
import sys

LIMBS = 62
CAP_BITS = 64 * LIMBS
M64 = (1 << 64) - 1


def hx(v):
    return "%x" % v


def rand_big(rng, max_bits=CAP_BITS):
    kind = rng.randrange(6)
    bits = rng.randrange(0, max_bits + 1)
    if kind == 0:
        return 0 if rng.randrange(4) == 0 else rng.getrandbits(rng.randrange(1, 65))
    if kind == 1:
        return (1 << bits) - 1  # all ones
    if kind == 2:
        return 1 << max(bits - 1, 0)
    if kind == 3:  # limbs that are all zero or all ones
        v = 0
        for _ in range(max(bits // 64, 1)):
            v = (v << 64) | rng.choice([0, M64, 1, 1 << 63])
        return v
    return rng.getrandbits(bits) if bits else 0


def fits(v):
    return v.bit_length() <= CAP_BITS


def res(v):
    return hx(v) if fits(v) else "FAIL"


def bigint_cases(out):
    rng = random.Random(20261216)
    w = out.write
    specials_n = [0, 1, 26, 27, 28, 134, 135, 136, 162, 270, 1111, 3967, 3968]
    for i in range(1800):
        op = i % 9
        a = rand_big(rng, rng.choice([256, 1024, CAP_BITS]))
        if op == 0:
            y = rng.choice([0, 1, 10, M64, rng.getrandbits(64), 5 ** 27])
            w("mul_u64 %s %s %s\n" % (hx(a), hx(y), res(a * y)))
        elif op == 1:
            y = rng.choice([0, 1, 10, M64, rng.getrandbits(64), 10 ** 19])
            z = rng.choice([0, 1, M64, rng.getrandbits(64)])
            w("muladd %s %s %s %s\n" % (hx(a), hx(y), hx(z), res(a * y + z)))
        elif op in (2, 3, 4):
            a = rand_big(rng, rng.choice([64, 640, CAP_BITS]))
            n = rng.choice(specials_n) if rng.randrange(3) == 0 else rng.randrange(0, 1300)
            name, f = [("pow5", 5 ** n), ("pow2", 2 ** n), ("pow10", 10 ** n)][op - 2]
            w("%s %s %d %s\n" % (name, hx(a), n, res(a * f)))
        elif op == 5:
            b = rand_big(rng, rng.choice([320, 2000]))
            w("mulbig %s %s %s\n" % (hx(a), hx(b), res(a * b)))
        elif op == 6:
            b = a + rng.choice([-1, 0, 1, 1 << rng.randrange(0, 4000)]) if a else rand_big(rng)
            b = max(b, 0)
            if not fits(b):
                b = a
            c = (a > b) - (a < b)
            w("cmp %s %s %d\n" % (hx(a), hx(b), c))
        else:
            n = a.bit_length()
            if n <= 64:
                bits, trunc = (a << (64 - n)) if n else 0, 0
            else:
                bits, trunc = a >> (n - 64), int(a & ((1 << (n - 64)) - 1) != 0)
            w("hi64 %s %s %d %d\n" % (hx(a), hx(bits), trunc, n))
    # Fixed points of the capacity: 1 * 2^3967 fits exactly, 2^3968 does not.
    w("pow2 1 3967 %s\n" % res(1 << 3967))
    w("pow2 1 3968 FAIL\n")
    w("pow5 1 1111 %s\n" % res(5 ** 1111))


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "bigint":
        bigint_cases(sys.stdout)
    else:
        sys.exit("usage: gen_number_fixtures.py bigint")


if __name__ == "__main__":
    main()
