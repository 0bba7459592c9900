#!/usr/bin/env python3
"""Writes the test fixtures of the hex and base64 codecs, computed with
Python's own binascii and base64 modules (an implementation independent of
ours).

  tests/testthat/fixtures/encoding-codec.csv
      random byte strings (lengths 0..48, then longer ones) with their hex,
      standard base64 and URL base64 texts, padded.
  tests/testthat/fixtures/encoding-base64-texts.csv
      candidate base64 texts (every text of up to 4 characters over a small
      alphabet, plus one-character mutations of valid texts) and, for each of
      the four decoder modes, the decoded bytes in hex, or NA when the text is
      not the canonical encoding of any byte string in that mode.

Run: python3 tools/gen_encoding_fixtures.py
"""
import base64
import binascii
import csv
import itertools
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "testthat", "fixtures")
STD_ALT, URL_ALT = b"+/", b"-_"


def encode(data, url):
    return base64.b64encode(data, altchars=URL_ALT if url else STD_ALT)


def canonical_padded(text, url):
    """The bytes whose padded encoding is exactly `text`, or None."""
    other = STD_ALT if url else URL_ALT
    if any(c in text for c in other):
        return None
    try:
        data = base64.b64decode(text, altchars=URL_ALT if url else STD_ALT, validate=True)
    except (binascii.Error, ValueError):
        return None
    return data if encode(data, url) == text else None


def decode_mode(text, url, nopad):
    data = canonical_padded(text, url)
    if data is None and nopad and b"=" not in text and len(text) % 4 in (2, 3):
        data = canonical_padded(text + b"=" * (4 - len(text) % 4), url)
    return "NA" if data is None else binascii.hexlify(data).decode()


def codec_rows(rng):
    lengths = list(range(49)) + [rng.randrange(49, 1000) for _ in range(24)]
    rows = []
    for n in lengths:
        data = bytes(rng.randrange(256) for _ in range(n))
        rows.append([binascii.hexlify(data).decode(), encode(data, False).decode(),
                     encode(data, True).decode()])
    return rows


def candidate_texts(rng):
    # "A" (0) and "Q" (16) leave no stray bits in any final position, "8"
    # (60) none after 3 characters, "h" (33) some everywhere; "+" and "-" are
    # each in one alphabet only; "." is in neither.
    alphabet = [b"A", b"Q", b"h", b"8", b"+", b"-", b"=", b"."]
    texts = [b""]
    for n in range(1, 5):
        texts += [b"".join(t) for t in itertools.product(alphabet, repeat=n)]
    # Longer texts near valid ones: encodings of random bytes with one
    # character replaced, inserted or deleted.
    pool = b"AQgh8+/-_=. \n"
    seen = set(texts)
    while len(texts) < 6200:
        data = bytes(rng.randrange(256) for _ in range(rng.randrange(3, 10)))
        text = bytearray(encode(data, rng.random() < 0.5))
        if rng.random() < 0.3:
            text = text.rstrip(b"=")
        i = rng.randrange(len(text) + 1)
        op = rng.randrange(4)
        if op == 0 and i < len(text):
            text[i] = pool[rng.randrange(len(pool))]
        elif op == 1:
            text.insert(i, pool[rng.randrange(len(pool))])
        elif op == 2 and i < len(text):
            del text[i]
        text = bytes(text)
        if text not in seen:
            seen.add(text)
            texts.append(text)
    return texts


def main():
    rng = random.Random(20261216)
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "encoding-codec.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["hex", "base64", "base64url"])
        w.writerows(codec_rows(rng))
    with open(os.path.join(OUT, "encoding-base64-texts.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n", quoting=csv.QUOTE_NONNUMERIC)
        w.writerow(["text", "std", "url", "std_nopad", "url_nopad"])
        for text in candidate_texts(rng):
            w.writerow([text.decode()] + [decode_mode(text, url, nopad)
                                          for nopad in (False, True) for url in (False, True)])


if __name__ == "__main__":
    main()
