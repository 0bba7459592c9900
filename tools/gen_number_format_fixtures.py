#!/usr/bin/env python3
"""Generates the reference fixtures of the number-formatting tests from
Python's own conversions, independent of the C++ code:

  shortest_f64_random.txt.gz  "sign mantissa exponent" of 100000 doubles made by
                              the word generator below (read back in R by
                              helper-number-format.R), from repr().
  shortest_f64_cases.csv.gz   bits and expected record and texts (flags 0, 1, 2)
                              of powers of two and ten with their neighbours,
                              integers near 2^53, integers with trailing zeros
                              and short decimals; every text is checked here to
                              read back to its double with float().
  shortest_f32.txt.gz         texts (flags 0) of 85536 floats: every pattern
                              (i << 16) | i and 20000 generated ones, from an
                              exact search of the float's rounding interval
                              (Fraction), each checked to read back exactly.
  fixed.csv.gz                bits, precision and exact fixed-point text
                              (Decimal, rounded half to even).

Word generator (mirrored in R): 1000 LCG streams, stream j starting at
(j * 40503 + seed) mod 2^32; each step s = (s * 69069 + 1) mod 2^32 emits
s >> 16; words are taken step by step, streams in order within a step.

Run: python3 tools/gen_number_format_fixtures.py tests/testthat/fixtures
"""
import gzip
import math
import os
import struct
import sys
from decimal import Decimal, getcontext, ROUND_HALF_EVEN
from fractions import Fraction

STREAMS = 1000


def words(count, seed):
    assert count % STREAMS == 0
    state = [(j * 40503 + seed) % 2**32 for j in range(STREAMS)]
    out = []
    for _ in range(count // STREAMS):
        for j in range(STREAMS):
            state[j] = (state[j] * 69069 + 1) % 2**32
            out.append(state[j] >> 16)
    return out


def random_f64_bits(n, seed=1):
    w = words(4 * n, seed)
    bits = []
    for i in range(n):
        w0, w1, w2, w3 = w[4 * i:4 * i + 4]
        if i % 4 == 3:
            w0 &= 0x800F  # subnormal (or zero)
        bits.append(w0 << 48 | w1 << 32 | w2 << 16 | w3)
    return bits


def random_f32_bits(n, seed=2):
    w = words(2 * n, seed)
    return [w[2 * i] << 16 | w[2 * i + 1] for i in range(n)]


def f64(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def f64_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


# ---- records and texts -------------------------------------------------------

def record_from_repr(x):
    """(negative, kind, mantissa, exponent) with the digits of repr()."""
    neg = math.copysign(1.0, x) < 0
    if math.isnan(x):
        return neg, "nan", 0, 0
    if math.isinf(x):
        return neg, "inf", 0, 0
    if x == 0:
        return neg, "finite", 0, 0
    t = Decimal(repr(abs(x))).as_tuple()
    digits = "".join(map(str, t.digits)).lstrip("0")
    exp = t.exponent
    stripped = digits.rstrip("0")
    exp += len(digits) - len(stripped)
    return neg, "finite", int(stripped), exp


def record_text(rec):
    neg, kind, m, e = rec
    return "%d %d %d" % (neg, m, e)


def write_text(rec, flags):
    """Plain form for up to 21 integer digits and down to 0.000001, else
    d.ddde+x; flag 1 forces the exponent form, flag 2 adds ".0" to plain
    integers; "NaN", "Inf", signed zero."""
    neg, kind, m, e = rec
    if kind == "nan":
        return "NaN"
    s = "-" if neg else ""
    if kind == "inf":
        return s + "Inf"
    if m == 0:
        return s + ("0e+0" if flags & 1 else "0.0" if flags & 2 else "0")
    d = str(m)
    n = len(d)
    p = n + e
    if not flags & 1:
        if n <= p <= 21:
            return s + d + "0" * (p - n) + (".0" if flags & 2 else "")
        if 1 <= p <= 21:
            return s + d[:p] + "." + d[p:]
        if -5 <= p <= 0:
            return s + "0." + "0" * -p + d
    x = p - 1
    return s + d[0] + ("." + d[1:] if n > 1 else "") + "e" + ("+" if x >= 0 else "-") + str(abs(x))


# ---- exact shortest search (used for floats, and checked against repr) ------

def shortest_exact(m2, e2, lower_closer):
    """Shortest decimal in the rounding interval of m2 * 2^e2, the closest to it,
    ties to even. Returns (mantissa, exponent)."""
    value = Fraction(m2) * Fraction(2) ** e2
    half = Fraction(2) ** (e2 - 1)
    hi = value + half
    lo = value - (half / 2 if lower_closer else half)
    inclusive = m2 % 2 == 0
    k = math.floor(math.log10(float(hi - lo))) + 2
    while True:
        step = Fraction(10) ** k
        cmin = math.ceil(lo / step)
        if cmin * step == lo and not inclusive:
            cmin += 1
        cmax = math.floor(hi / step)
        if cmax * step == hi and not inclusive:
            cmax -= 1
        if cmin <= cmax:
            # The nearest multiple (half to even), or the end of the range
            # nearest to it when it falls outside.
            c = min(max(round(value / step), cmin), cmax)
            while c % 10 == 0:
                c //= 10
                k += 1
            return c, k
        k -= 1


def f32_record(bits):
    neg = bits >> 31 == 1
    e = (bits >> 23) & 0xFF
    m = bits & 0x7FFFFF
    if e == 0xFF:
        return neg, "nan" if m else "inf", 0, 0
    if e == 0 and m == 0:
        return neg, "finite", 0, 0
    if e == 0:
        m2, e2 = m, -149
    else:
        m2, e2 = m | 1 << 23, e - 150
    c, k = shortest_exact(m2, e2, m == 0 and e > 1)
    return neg, "finite", c, k


def f64_record_exact(bits):
    e = (bits >> 52) & 0x7FF
    m = bits & (2**52 - 1)
    if e == 0:
        m2, e2 = m, -1074
    else:
        m2, e2 = m | 1 << 52, e - 1075
    return shortest_exact(m2, e2, m == 0 and e > 1)


def nearest_f32_bits(frac):
    """The float nearest a positive Fraction, ties to even (0x7F800000 beyond range)."""
    if frac == 0:
        return 0
    e = frac.numerator.bit_length() - frac.denominator.bit_length()
    while Fraction(2) ** e > frac:
        e -= 1
    while Fraction(2) ** (e + 1) <= frac:
        e += 1
    e = max(e, -126)
    scaled = frac / Fraction(2) ** (e - 23)
    m = round(scaled)  # half to even
    if m == 1 << 24:
        m >>= 1
        e += 1
    if e > 127:
        return 0x7F800000
    if m < 1 << 23:
        return m  # subnormal (e == -126)
    return (e + 127) << 23 | (m - (1 << 23))


# ---- fixtures ----------------------------------------------------------------

def write_gz(path, lines):
    with open(path, "wb") as raw:
        with gzip.GzipFile(fileobj=raw, mode="wb", mtime=0, filename="") as f:
            f.write(("\n".join(lines) + "\n").encode("ascii"))


def f64_cases():
    cases = []
    one = f64_bits(1.0)
    for k in range(-1074, 1024):
        b = f64_bits(math.ldexp(1.0, k))
        cases += [b - 1, b, b + 1]
    for k in range(-323, 309):
        b = f64_bits(float("1e%d" % k))
        cases += [b - 1, b, b + 1]
    b53 = f64_bits(2.0**53)
    cases += [b53 + d for d in range(-300, 301)]
    cases += [f64_bits(2.0**54) + d for d in range(-50, 51)]
    cases += [f64_bits(float(v)) for v in range(0, 1001)]
    w = words(8000, 3)
    for i in range(2000):
        a, b, c, d = w[4 * i:4 * i + 4]
        n = (a << 16 | b) % 10**((c % 9) + 1)
        z = d % 17
        v = n * 10**z
        if 0 < v < 2**53:
            cases.append(f64_bits(float(v)))
        digits = (a << 32 | b << 16 | c) % 10**((d % 17) + 1)
        cases.append(f64_bits(float("%de%d" % (digits, (d % 600) - 320))))
    cases += [f64_bits(x) for x in (0.1, 0.3, 1.5, 4.35, 5e-324, 2.2250738585072014e-308,
                                   1.7976931348623157e308, 100.0, 2.0**63, 1e23,
                                   1.2345678901234568e17, -0.0, 0.0, 1e21, 1e-6, 1e-7,
                                   -1.2345678901234567e-6, 123.456, -12.5)]
    cases += [0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000001]
    cases = [c for c in cases if 0 <= c < 2**64]
    seen = set()
    unique = []
    for c in cases:
        if c not in seen:
            seen.add(c)
            unique.append(c)
    return unique


def main(outdir):
    os.makedirs(outdir, exist_ok=True)

    # Random doubles: records only (the R helper regenerates the inputs).
    lines = []
    for i, b in enumerate(random_f64_bits(100000)):
        rec = record_from_repr(f64(b))
        if i % 10 == 0 and rec[1] == "finite" and rec[2] != 0:
            assert f64_record_exact(b & (2**63 - 1)) == (rec[2], rec[3]), hex(b)
        lines.append(record_text(rec))
    write_gz(os.path.join(outdir, "shortest_f64_random.txt.gz"), lines)

    lines = ["bits,record,text0,text1,text2"]
    for b in f64_cases():
        x = f64(b)
        rec = record_from_repr(x)
        texts = [write_text(rec, f) for f in (0, 1, 2)]
        for t in texts:
            if rec[1] == "finite":
                back = float(t.replace("Inf", "inf"))
                assert back == x and math.copysign(1, back) == math.copysign(1, x), (t, x)
        lines.append("%016x,%s,%s,%s,%s" % (b, record_text(rec), *texts))
    write_gz(os.path.join(outdir, "shortest_f64_cases.csv.gz"), lines)

    lines = []
    for b in [(i << 16) | i for i in range(65536)] + random_f32_bits(20000):
        rec = f32_record(b)
        text = write_text(rec, 0)
        if rec[1] == "finite":
            back = Fraction(Decimal(text.lstrip("-")))
            assert nearest_f32_bits(back) == b & 0x7FFFFFFF, (hex(b), text)
        lines.append(text)
    write_gz(os.path.join(outdir, "shortest_f32.txt.gz"), lines)

    # Exact fixed-point texts: half to even on the exact binary value.
    getcontext().prec = 5000
    lines = ["bits,precision,text"]
    w = words(2000, 4)
    values = [0.125, 0.375, 0.25, 0.5, 1.5, 2.5, 3.5, 0.9, -0.5, -0.0, -0.001, 9.995,
              1.005, 0.35, 123.456, 0.1, 2.0**53, 1e21, 1.7976931348623157e308, 5e-324,
              2.2250738585072014e-308, 1e-300, 1e300, 0.0]
    for i in range(300):
        a, b, c, d = w[4 * i:4 * i + 4]
        values.append(f64(a << 48 | b << 32 | c << 16 | d))
    values = [v for v in values if math.isfinite(v)]
    precisions = [0, 1, 2, 3, 7, 17, 20, 30, 60, 340, 1074, 1100]
    for j, v in enumerate(values):
        for p in precisions if j < 24 else precisions[(j % 4)::4]:
            q = Decimal(v).quantize(Decimal(1).scaleb(-p), rounding=ROUND_HALF_EVEN)
            text = "{:f}".format(q)
            if math.copysign(1, v) < 0 and not text.startswith("-"):
                text = "-" + text
            lines.append("%016x,%d,%s" % (f64_bits(v), p, text))
    write_gz(os.path.join(outdir, "fixed.csv.gz"), lines)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/testthat/fixtures")
