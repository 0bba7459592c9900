#!/usr/bin/env python3
"""Generates the oracle fixtures of the number-parser tests, with Python's exact integers
and fractions (no floating-point arithmetic decides any expected value).

  bigint   tests/testthat/fixtures/bigint-ops.txt: big-integer operations and their exact
           results, one per line, hex values (FAIL when the result needs more than 62 limbs).
  halfway  tests/testthat/fixtures/parse-halfway.txt: decimal texts at and next to the exact
           midpoints between adjacent doubles and between adjacent floats, each line
           "<binary32 bits> <binary64 bits> <text>", the bits being the text's value
           rounded to nearest (ties to even) from the exact fraction.

  integers tests/testthat/fixtures/parse-integers.txt: integer texts in bases 2..36 around the
           limits of the four integer types, each line "<base> <text> <i32> <i64> <u32> <u64>"
           where each result is "ok:<value>", "range:<saturated value>" or "invalid".

Run: python3 tools/gen_number_fixtures.py bigint > tests/testthat/fixtures/bigint-ops.txt
     python3 tools/gen_number_fixtures.py halfway > tests/testthat/fixtures/parse-halfway.txt
     python3 tools/gen_number_fixtures.py integers > tests/testthat/fixtures/parse-integers.txt
"""
from fractions import Fraction
import random
import struct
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


# ---- exact rounding to binary formats ----

F64 = (52, 11)  # explicit mantissa bits, exponent bits
F32 = (23, 8)


def round_half_even(fr):
    """The integer nearest to a non-negative Fraction, ties to even."""
    q, r = divmod(fr.numerator, fr.denominator)
    twice = 2 * r
    if twice > fr.denominator or (twice == fr.denominator and q % 2 == 1):
        q += 1
    return q


def to_bits(fr, fmt):
    """Bits of the non-negative Fraction rounded to nearest in the format."""
    mbits, ebits = fmt
    bias = (1 << (ebits - 1)) - 1
    inf = ((1 << ebits) - 1) << mbits
    if fr == 0:
        return 0
    # e with 2^e <= fr < 2^(e+1)
    e = fr.numerator.bit_length() - fr.denominator.bit_length()
    if Fraction(2) ** e > fr:
        e -= 1
    elif Fraction(2) ** (e + 1) <= fr:
        e += 1
    e = max(e, 1 - bias)  # subnormals share the smallest normal scale
    m = round_half_even(fr * Fraction(2) ** (mbits - e))
    if m >= (1 << (mbits + 1)):
        m >>= 1
        e += 1
    if m < (1 << mbits):  # subnormal (or zero)
        return m
    field = e + bias
    if field >= (1 << ebits) - 1:
        return inf
    return (field << mbits) | (m - (1 << mbits))


def from_bits(bits, fmt):
    mbits, ebits = fmt
    bias = (1 << (ebits - 1)) - 1
    field, frac = bits >> mbits, bits & ((1 << mbits) - 1)
    if field == 0:
        return Fraction(frac) * Fraction(2) ** (1 - bias - mbits)
    return Fraction(frac | (1 << mbits)) * Fraction(2) ** (field - bias - mbits)


def decimal_digits(fr):
    """Exact decimal of a dyadic Fraction: (digit string without leading zeros, exponent)
    with value = int(digits) * 10^exponent."""
    n, d = fr.numerator, fr.denominator
    k = d.bit_length() - 1
    assert d == 1 << k
    digits = str(n * 5 ** k)
    exp = -k
    stripped = digits.rstrip("0")
    exp += len(digits) - len(stripped)
    return stripped, exp


def text_of(digits, exp, rng):
    """A decimal text for int(digits) * 10^exp, in a randomly chosen layout."""
    n = len(digits)
    sci = exp + n - 1
    style = rng.randrange(3)
    if style == 0 or abs(sci) > 40:
        return "%s.%se%d" % (digits[0], digits[1:] or "0", sci)
    if exp >= 0:
        return digits + "0" * exp + ("." if rng.randrange(2) else "")
    point = n + exp
    if point > 0:
        return digits[:point] + "." + digits[point:]
    return "0." + "0" * (-point) + digits


def exact_value(digits, exp):
    return Fraction(int(digits)) * Fraction(10) ** exp


def halfway_cases(out):
    rng = random.Random(7)
    seen = set()

    def emit(digits, exp):
        digits = digits.lstrip("0") or "0"
        t = text_of(digits, exp, rng)
        if t in seen:
            return
        seen.add(t)
        v = exact_value(digits, exp)
        # Python's own correctly rounded reader must agree with the exact rounding.
        assert struct.unpack("<Q", struct.pack("<d", float(t)))[0] == to_bits(v, F64), t
        out.write("%08X %016X %s\n" % (to_bits(v, F32), to_bits(v, F64), t))

    for fmt, count, long_share in ((F64, 2500, 6), (F32, 1500, 2)):
        mbits, ebits = fmt
        top = ((1 << ebits) - 1) << mbits
        for i in range(count):
            # Mostly uniform over exponents, some subnormal, some near the top.
            kind = rng.randrange(10)
            if kind == 0:
                bits = rng.randrange(0, 1 << mbits)
            elif kind == 1:
                bits = top - 1 - rng.randrange(0, 1 << 10)
            else:
                bits = rng.randrange(0, top - 1)
            lo, hi = from_bits(bits, fmt), from_bits(bits + 1, fmt)
            mid = (lo + hi) / 2
            digits, exp = decimal_digits(mid)
            if len(digits) > 60 and i % long_share != 0:
                # Keep a share of the very long expansions; cut the rest to 20..60 digits.
                n = rng.randrange(20, 61)
                cut, cexp = digits[:n], exp + len(digits) - n
                emit(cut, cexp)  # just below the midpoint
                emit(str(int(cut) + 1), cexp)  # just above
                continue
            emit(digits, exp)  # the exact tie
            z = rng.randrange(1, 30)
            emit(digits + "0" * z, exp - z)  # the tie with trailing zeros
            tail = rng.randrange(1, 30)
            emit(digits + "0" * tail + "1", exp - tail - 1)  # a hair above
            n = rng.randrange(max(1, len(digits) - 3), len(digits))
            emit(digits[:n], exp + len(digits) - n)  # a hair below
    # Ties and near-ties beyond the 769-digit window of the slow path.
    for i in range(40):
        bits = rng.randrange(0, 1 << 52)  # subnormal midpoints have the longest expansions
        mid = (from_bits(bits, F64) + from_bits(bits + 1, F64)) / 2
        digits, exp = decimal_digits(mid)
        pad = rng.randrange(780 - min(len(digits), 779), 900)
        emit(digits + "0" * pad, exp - pad)
        emit(digits + "0" * pad + "1", exp - pad - 1)


# ---- integers in bases 2..36 ----

DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"
TYPES = ((-(1 << 31), (1 << 31) - 1), (-(1 << 63), (1 << 63) - 1), (0, (1 << 32) - 1), (0, (1 << 64) - 1))


def to_base(v, base, rng):
    if v == 0:
        return "0"
    out = []
    while v:
        v, r = divmod(v, base)
        out.append(DIGITS[r])
    text = "".join(reversed(out))
    return text.upper() if rng.randrange(3) == 0 else text


def integer_cases(out):
    rng = random.Random(11)
    for base in range(2, 37):
        values = set()
        for lo, hi in TYPES:
            for v in (lo, hi):
                for d in (-1, 0, 1):
                    values.add(v + d)
        for k in (1, 2, 3, 10, 100):
            values.add(base ** (k * 3) if k < 100 else base ** 30)
            values.add((1 << 64) * k + rng.randrange(1 << 64))
        for _ in range(12):
            values.add(rng.randrange(-(1 << 70), 1 << 70))
        for v in sorted(values):
            text = ("-" if v < 0 else "") + to_base(abs(v), base, rng)
            if rng.randrange(4) == 0:
                text = text[:1].replace("-", "-0") + text[1:] if text.startswith("-") else "00" + text
            res = []
            for lo, hi in TYPES:
                if v < 0 and lo == 0:
                    res.append("invalid")
                elif v < lo:
                    res.append("range:%d" % lo)
                elif v > hi:
                    res.append("range:%d" % hi)
                else:
                    res.append("ok:%d" % v)
            out.write("%d %s %s\n" % (base, text, " ".join(res)))


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "bigint":
        bigint_cases(sys.stdout)
    elif what == "halfway":
        halfway_cases(sys.stdout)
    elif what == "integers":
        integer_cases(sys.stdout)
    else:
        sys.exit("usage: gen_number_fixtures.py bigint|halfway|integers")


if __name__ == "__main__":
    main()
