#!/usr/bin/env python3
"""Makes the inputs of bench/speed from load files that cl65 built.

  make_speed_inputs.py image OUT.bin OUT.xex PROGRAM.xex...
      The data of the programs' segments (their vectors left out), laid one
      after another and repeated until they fill the 64 KiB address space:
      OUT.bin holds the 65,536 bytes, OUT.xex the same as one segment
      $0000-$FFFF.
  make_speed_inputs.py many OUT.xex SIZE IMAGE.bin
      A load file of about SIZE bytes: segments of 256 bytes of the image's
      code, their addresses walking through $2000-$BFFF.
"""

import struct
import sys

VECTORS = range(0x02E0, 0x02E4)


def segments(data):
    """(first, last, bytes) of every segment of a well-formed load file."""
    at = 0
    while at + 4 <= len(data):
        first, = struct.unpack_from("<H", data, at)
        if first == 0xFFFF:
            at += 2
            continue
        last, = struct.unpack_from("<H", data, at + 2)
        at += 4
        size = last - first + 1
        yield first, last, data[at:at + size]
        at += size


def make_image(bin_path, xex_path, programs):
    code = bytearray()
    for program in programs:
        with open(program, "rb") as f:
            for first, last, data in segments(f.read()):
                if first in VECTORS and last in VECTORS:
                    continue
                code += data
    if not code:
        sys.exit("make_speed_inputs.py: no segment data in the programs")
    image = (code * (0x10000 // len(code) + 1))[:0x10000]
    with open(bin_path, "wb") as f:
        f.write(image)
    with open(xex_path, "wb") as f:
        f.write(struct.pack("<HHH", 0xFFFF, 0x0000, 0xFFFF) + image)


def make_many(xex_path, size, image_path):
    with open(image_path, "rb") as f:
        image = f.read()
    out = bytearray(struct.pack("<H", 0xFFFF))
    first = 0x2000
    while len(out) < size:
        out += struct.pack("<HH", first, first + 0xFF) + image[first:first + 0x100]
        first = 0x2000 if first >= 0xBF00 else first + 0x100
    with open(xex_path, "wb") as f:
        f.write(out)


def main(argv):
    if len(argv) >= 5 and argv[1] == "image":
        make_image(argv[2], argv[3], argv[4:])
    elif len(argv) == 5 and argv[1] == "many":
        make_many(argv[2], int(argv[3]), argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
