#!/usr/bin/env python3
"""Makes the inputs of bench/load_queries: load files whose segments or init
calls run into the millions, and one of a single 64 KiB segment.

  make_load_queries.py DIR

segments.xex    3,000,000 one-byte segments spread over $2000-$9FFF
init-calls.xex  3,000,000 one-byte segments, every second one the high byte
                of INITAD: 1,500,000 init calls, each after one byte stored
init-only.xex   1,500,000 segments of INITAD alone: as many init calls, with
                nothing stored between them
whole.xex       one segment $0000-$FFFF: a register store and an init call

Each also as NAME-changed.xex, its last byte inverted: the last byte loaded,
so that a comparison finds everything else equal first. The same arguments
give the same files.
"""

import os
import random
import sys


def word(value):
    return bytes([value & 0xFF, value >> 8])


def segment(first, data):
    return word(first) + word(first + len(data) - 1) + bytes(data)


def spread_address(rng):
    address = 0x2000 + rng.randrange(0x8000)
    # $2020 and the like, first = last with both bytes equal, read as garbage
    # fill near the end of a file.
    return address + 1 if address >> 8 == address & 0xFF else address


def main():
    directory = sys.argv[1]
    rng = random.Random(23)
    files = {}
    out = bytearray(b"\xff\xff")
    for _ in range(3_000_000):
        out += segment(spread_address(rng), [rng.randrange(256)])
    files["segments"] = out
    out = bytearray(b"\xff\xff")
    for i in range(1_500_000):
        out += segment(spread_address(rng), [rng.randrange(256)])
        out += segment(0x02E3, [0x20 + (i & 0x1F)])
    files["init-calls"] = out
    out = bytearray(b"\xff\xff")
    for i in range(1_500_000):
        out += segment(0x02E2, word(0x2000 + (i & 0xFFF)))
    files["init-only"] = out
    files["whole"] = bytearray(b"\xff\xff") + segment(0x0000, [rng.randrange(256) for _ in range(0x10000)])
    for name, content in files.items():
        with open(os.path.join(directory, name + ".xex"), "wb") as f:
            f.write(content)
        content[-1] ^= 0xFF
        with open(os.path.join(directory, name + "-changed.xex"), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
