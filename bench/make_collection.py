#!/usr/bin/env python3
"""Makes the collection of bench/batch from load files that cl65 built.

  make_collection.py DIR COUNT PROGRAM.xex...

Writes COUNT files into 100 subdirectories of DIR, each one of the programs
as it is or broken the way copies break: cut off, with repeated headers
between its segments (files joined by copying), with a tail of garbage, sector
padding or $1A fill, and a few that are no load files or the header alone.
The same arguments give the same files. Prints how many of each kind.
"""

import os
import random
import struct
import sys


def segments(data):
    """(offset, end) of every segment of a well-formed load file."""
    at = 2
    while at + 4 <= len(data):
        first, last = struct.unpack_from("<HH", data, at)
        end = at + 4 + (last - first + 1)
        yield at, end
        at = end


def broken(program, kind, rng):
    if kind == "intact":
        return program
    if kind == "truncated":
        return program[:rng.randrange(3, len(program))]
    if kind == "repeated-headers":
        parts, previous = [program[:2]], 2
        for _, end in segments(program):
            parts.append(program[previous:end])
            if rng.random() < 0.5:
                parts.append(b"\xff\xff")
            previous = end
        return b"".join(parts)
    if kind == "garbage-tail":
        return program + bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200)))
    if kind == "sector-padding":
        return program + bytes(-len(program) % 128 or 125)
    if kind == "eof-fill":
        return program + b"\x1a" * rng.randrange(1, 128)
    if kind == "not-load-file":
        return bytes(rng.randrange(32, 127) for _ in range(rng.randrange(1, 4000)))
    if kind == "header-only":
        return b"\xff\xff"
    raise ValueError(kind)


KINDS = [("intact", 50), ("truncated", 15), ("repeated-headers", 10), ("garbage-tail", 8),
         ("sector-padding", 8), ("eof-fill", 5), ("not-load-file", 3), ("header-only", 1)]


def main():
    directory, count, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    images = []
    for path in programs:
        with open(path, "rb") as f:
            images.append(f.read())
    rng = random.Random(12)
    names = [kind for kind, _ in KINDS]
    weights = [weight for _, weight in KINDS]
    made = {kind: 0 for kind in names}
    for index in range(count):
        kind = rng.choices(names, weights)[0]
        made[kind] += 1
        folder = os.path.join(directory, "d%02d" % (index % 100))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%05d.xex" % index), "wb") as f:
            f.write(broken(rng.choice(images), kind, rng))
    print(", ".join("%s %d" % item for item in made.items()))


if __name__ == "__main__":
    main()
