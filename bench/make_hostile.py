#!/usr/bin/env python3
"""Writes the load files of bench/hostile, each of about the same size.

plain        one-byte segments, all at $2000
fill         one-byte segments at every other address from $0002 to $FFFE,
             but for the vectors and the hardware registers, which leave
             31,741 blocks in the list; then one-byte segments at $FFFE,
             which only the last of those blocks takes
alternating  a one-byte code segment at $2000 and an init vector, in turn
walked       the longest list that is walked rather than indexed: one-byte
             segments at every other address from $2000, then one-byte
             segments that only the last of them takes
switching    groups of one-byte segments spread over memory, each group one
             block longer than a walked list and closed by an init vector,
             so that every group is indexed and the index cleared

usage: make_hostile.py DIR [MEGABYTES]
"""
import os
import re
import struct
import sys

HEADER = b"\xff\xff"
INIT_VECTOR = struct.pack("<HHH", 0x02E2, 0x02E3, 0x2000)


def walked_block_limit():
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "repair", "BlockGroup.h")
    with open(header) as text:
        return int(re.search(r"walkedBlockLimit = (\d+);", text.read()).group(1))


def segment(first, data):
    return struct.pack("<HH", first, first + len(data) - 1) + data


def garbage_like(first, offset, total):
    # A one-byte segment $XYXY whose first word lies less than $500 bytes
    # before the end reads as fill left by a disk tool. Earlier builds counted
    # the bytes in 16 bits: those are avoided too, so that an old and a new
    # build read the same files.
    rest = total - offset
    return (first >> 8) == (first & 0xFF) and first != 0 and (rest <= 0x4FF or rest & 0xFFFF <= 0x4FF)


def plain(size):
    one = segment(0x2000, b"\x60")
    return HEADER + one * ((size - len(HEADER)) // len(one))


def closes_group(address):
    # The vectors and the hardware registers would flush the list.
    return 0x02E0 <= address <= 0x02E3 or 0xD000 <= address <= 0xD7FF


def fill(size):
    # $0000-$0000 is no block.
    addresses = [a for a in range(0x0002, 0x10000, 2) if not closes_group(a)]
    fills = [segment(address, b"\xea") for address in addresses]
    taken = segment(0xFFFE, b"\x60")
    head = HEADER + b"".join(fills)
    count = (size - len(head)) // len(taken)
    # Keep the $XYXY segments of the first part clear of the garbage test.
    offsets = range(len(HEADER), len(head), len(taken))
    while True:
        total = len(head) + count * len(taken)
        if not any(garbage_like(address, offset, total) for address, offset in zip(addresses, offsets)):
            return head + taken * count
        count -= 1


def alternating(size):
    pair = segment(0x2000, b"\x60") + INIT_VECTOR
    return HEADER + pair * ((size - len(HEADER)) // len(pair))


def walked(size):
    head = HEADER + b"".join(segment(0x2000 + 2 * n, b"\xea") for n in range(walked_block_limit()))
    taken = segment(0x2000 + 2 * (walked_block_limit() - 1), b"\x60")
    return head + taken * ((size - len(head)) // len(taken))


def switching(size):
    # Far apart, so that they share few vertices of the index; clear of the
    # vectors and the hardware registers, and of the $XYXY segments that could
    # read as garbage fill at the end.
    count = walked_block_limit() + 1
    addresses = [0x1000 + n * (0xB000 // count) for n in range(count)]
    addresses = [a + 2 if (a >> 8) == (a & 0xFF) else a for a in addresses]
    group = b"".join(segment(address, b"\xea") for address in addresses) + INIT_VECTOR
    return HEADER + group * ((size - len(HEADER)) // len(group))


SHAPES = (("plain", plain), ("fill", fill), ("alternating", alternating), ("walked", walked), ("switching", switching))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[-1])
    directory = sys.argv[1]
    size = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) == 3 else 16 * 1024 * 1024
    for name, make in SHAPES:
        with open(os.path.join(directory, name + ".xex"), "wb") as out:
            out.write(make(size))


if __name__ == "__main__":
    main()
