#!/usr/bin/env python3
"""Figures for -compare and the load model; asserts nothing.

  compare_loads.py TOLVANE WORKDIR RUNS EXAMPLES

1. Time and peak memory of -compare on two 16 MB files against -silent of one.
2. Each program and fixture against its repaired file, its -xa round trip and
   its -split blocks joined again: how many load the same.
3. Mutations of each sound program: one loaded byte, one init address, the
   order of two overlapping segments: how many are found with the right first
   difference.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import time

tolvane, work, runs, examples_dir = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
os.chdir(work)


def word(value):
    return bytes([value & 0xFF, value >> 8])


def segment(first, data):
    return word(first) + word(first + len(data) - 1) + bytes(data)


def run(args, **kwargs):
    return subprocess.run([tolvane] + args, capture_output=True, **kwargs)


def median_ms(args):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([tolvane] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def peak_kib(args):
    peaks = []
    for _ in range(3):
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "peak.txt", tolvane] + args,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peaks.append(int(open("peak.txt").read().split()[-1]))
    return sorted(peaks)[1]


# --- 1. Large files ---------------------------------------------------------
size = 16 << 20
rng = random.Random(13)

# 3 million one-byte segments, every second one the high byte of INITAD: 1.5
# million init calls, each after one byte of memory.
many = bytearray(b"\xff\xff")
for i in range(1_500_000):
    address = 0x2000 + rng.randrange(0x8000)
    if address >> 8 == address & 0xFF:
        address += 1  # $2020 and the like would read as garbage fill
    many += segment(address, [rng.randrange(256)])
    many += segment(0x02E3, [0x20 + (i & 0x1F)])
while len(many) < size:
    many += segment(0xA000, bytes(min(0x4000, size - len(many) - 4)))
# 256 segments of 64 KiB - 2: the whole memory over and over, one register store each.
large = bytearray(b"\xff\xff")
block = bytes(rng.randrange(256) for _ in range(0xFFFE))
while len(large) + 4 + len(block) <= size:
    large += segment(0x0000, block)
for name, content in (("many", many), ("large", large)):
    open(name + ".xex", "wb").write(content)
    changed = bytearray(content)
    changed[-1] ^= 0xFF  # the last byte loaded: every event compares equal first
    open(name + "-changed.xex", "wb").write(changed)
    shutil.copy(name + ".xex", name + "-copy.xex")

print("== -compare of two 16 MB files against -silent of one (median of %d runs, ms; peak KiB)" % runs)
print("%-46s %10s %10s" % ("command", "ms", "peak KiB"))
for name, what in (("many", "3M one-byte segments, 1.5M init calls"), ("large", "256 segments of 64 KiB")):
    print("-- %s.xex: %d bytes, %s" % (name, os.path.getsize(name + ".xex"), what))
    silent = median_ms(["-silent", name + ".xex"])
    print("%-46s %10.1f %10d" % ("-silent " + name + ".xex", silent, peak_kib(["-silent", name + ".xex"])))
    for args in (["-compare", name + ".xex", name + "-copy.xex"],
                 ["-compare", name + ".xex", name + "-changed.xex"],
                 ["-fingerprint", name + ".xex"],
                 [name + ".xex", "repaired.xex"]):
        ms = median_ms(args)
        print("%-46s %10.1f %10d   %.2f x -silent" % (" ".join(args), ms, peak_kib(args), ms / silent))
for name in ("many", "large"):
    for suffix in ("", "-copy", "-changed"):
        os.remove(name + suffix + ".xex")


# --- 2. Programs and fixtures: repaired, round trip, split and joined ---------
def build_samples():
    samples = "/usr/share/cc65/samples"
    built = []
    if shutil.which("cl65") is None or not os.path.isdir(samples):
        return built
    for target in ("atari", "atarixl"):
        for program in ("hello", "ascii", "sieve", "mandelbrot", "tgidemo", "mousedemo", "gunzip65"):
            source = os.path.join(samples, program + ".c")
            if not os.path.exists(source):
                continue
            shutil.copy(source, program + ".c")
            out = "%s.%s.xex" % (program, target)
            if subprocess.run(["cl65", "-t", target, "-O", "-o", out, program + ".c"],
                              capture_output=True).returncode == 0:
                built.append(out)
    return built


def fixtures():
    code = [0xA9, 0x00, 0x8D, 0x0A, 0xD4, 0x85, 0x12, 0x20, 0x5C, 0xE4, 0x4C, 0x00, 0x20, 0x60]
    shapes = {
        "one-segment": segment(0x2000, code) + segment(0x02E0, word(0x2000)),
        "repeated-headers": segment(0x2000, [0xEA] * 64) + b"\xff\xff" + segment(0x2040, code),
        "init-groups": segment(0x3000, code) + segment(0x02E2, word(0x3000)) + segment(0x4000, code)
        + segment(0x02E2, word(0x4000)) + segment(0x02E0, word(0x3000)),
        "second-run": segment(0x02E0, word(0x2000)) + segment(0x2000, code) + segment(0x02E0, word(0x2001)),
        "partial-vectors": segment(0x02E1, [0x20]) + segment(0x02E3, [0x30]) + segment(0x02E0, [0x00]),
        "across-vectors": segment(0x0200, [0x20] * 256),
        "hardware": segment(0x2000, code) + segment(0xD301, [0xFE]) + segment(0x2000, [0x60])
        + segment(0x02E2, word(0x2000)),
        "hardware-across": segment(0xCF00, [0] * 0x200) + segment(0xD7FF, [1, 2]),
        "overlapping": segment(0x2000, [0xEA] * 64) + segment(0x2010, [0x60] * 16) + segment(0x1FF0, [0] * 0x90),
        "zero-zero": segment(0x0000, [0]) + segment(0x2000, code),
        "top-of-memory": segment(0xFFFE, [0x00, 0x20]) + segment(0x0001, [0x01, 0x02]),
        "truncated": segment(0x2000, code) + word(0x3000) + word(0x30FF) + bytes(16),
    }
    names = []
    for name, body in shapes.items():
        open(name + ".xex", "wb").write(b"\xff\xff" + body)
        names.append(name + ".xex")
    return names


def join_split_blocks(source):
    blocks = "blocks"
    shutil.rmtree(blocks, ignore_errors=True)
    os.mkdir(blocks)
    subprocess.run([tolvane, "-split", os.path.join("..", source)], cwd=blocks, capture_output=True)
    joined = bytearray(b"\xff\xff")
    for name in sorted(os.listdir(blocks)):
        joined += open(os.path.join(blocks, name), "rb").read()[2:]
    open("joined.xex", "wb").write(joined)
    shutil.rmtree(blocks)
    return "joined.xex"


def xa_round_trip(source):
    listing = run(["-xa", "-dumps", source])
    open("trip.s", "wb").write(listing.stdout)
    if subprocess.run(["xa", "-M", "-o", "trip.xex", "trip.s"], capture_output=True).returncode != 0:
        return None
    return "trip.xex"


def compare_status(a, b):
    return {0: "same", 2: "differ", 255: "stops"}.get(run(["-compare", a, b]).returncode, "?")


programs = build_samples() + [os.path.join(examples_dir, "hello.xex")]
files = programs + [os.path.join(examples_dir, "broken.xex")] + fixtures()
print()
print("== Each program and fixture against its repaired file, its -xa round trip and its -split blocks joined")
print("%-22s %10s %12s %10s %10s" % ("file", "repair", "repaired", "xa trip", "split"))
tally = {}
for source in files:
    sound = b"Ok!" in run(["-silent", source]).stdout
    repair = run([source, "repaired.xex"])
    check = "quiet" if b"does not load the same" not in repair.stderr else "fires"
    # A faulty source is the same load as its repair only as far as it loads,
    # which the repair's own check tells; -compare says that it stops.
    repaired = compare_status(source, "repaired.xex")
    trip = xa_round_trip(source) if shutil.which("xa") else None
    tripped = compare_status(source, trip) if trip else "n/a"
    split = compare_status(source, join_split_blocks(source))
    print("%-22s %10s %12s %10s %10s%s" % (os.path.basename(source)[:22], check, repaired, tripped, split,
                                           "" if sound else "   (source stops at a fault)"))
    for column, value in (("repair check", check), ("repaired", repaired), ("xa", tripped), ("split", split)):
        tally.setdefault(column, {}).setdefault(value, 0)
        tally[column][value] += 1
for column, counts in tally.items():
    print("%-14s %s" % (column, ", ".join("%s %d" % item for item in sorted(counts.items()))))


# --- 3. Mutations -----------------------------------------------------------
def scan(content):
    """The whole segments of a sound file: (data offset, first, last)."""
    at, found = 2, []
    while at + 4 <= len(content):
        first = content[at] | content[at + 1] << 8
        if first == 0xFFFF:
            at += 2
            continue
        last = content[at + 2] | content[at + 3] << 8
        found.append((at + 4, first, last))
        at += 4 + last - first + 1
    return found


def events_after(segments, index):
    """Label of the first event after segment index, as -compare names it."""
    init_calls = stores = 0
    for position, (_, first, last) in enumerate(segments):
        touches_init = first <= 0x02E3 and last >= 0x02E2
        touches_hardware = first <= 0xD7FF and last >= 0xD000
        stores += touches_hardware
        if position > index and touches_hardware:
            return "memory before hardware store %d" % stores
        init_calls += touches_init
        if position > index and touches_init:
            return "memory before init call %d" % init_calls
    return "final memory"


def difference(a, b):
    lines = run(["-compare", a, b]).stdout.decode().splitlines()
    return lines[3].strip() if len(lines) > 3 and lines[2] == "Not the same load" else None


def plain_memory(first, last):
    return all(not (0x02E0 <= address <= 0x02E3 or 0xD000 <= address <= 0xD7FF) for address in (first, last))


mutations = {"loaded byte": [0, 0], "init address": [0, 0], "overlap order": [0, 0]}
print()
print("== Mutations of the sound programs: found with the right first difference")
for source in programs:
    content = open(source, "rb").read()
    segments = scan(content)
    # One loaded byte: the last byte of the last plain segment no later one covers.
    for index in range(len(segments) - 1, -1, -1):
        offset, first, last = segments[index]
        covered = any(f <= last <= l for _, f, l in segments[index + 1:])
        if plain_memory(first, last) and not covered and not (first == 0 and last == 0):
            changed = bytearray(content)
            changed[offset + last - first] ^= 0x01
            open("mutated.xex", "wb").write(changed)
            expected = "%s $%04X: $%02X in A, $%02X in B" % (events_after(segments, index), last,
                                                             content[offset + last - first],
                                                             changed[offset + last - first])
            mutations["loaded byte"][0] += 1
            mutations["loaded byte"][1] += difference(source, "mutated.xex") == expected
            break
    # One init address: the first segment that holds INITAD whole.
    init_calls = 0
    for offset, first, last in segments:
        init_calls += first <= 0x02E3 and last >= 0x02E2
        if first <= 0x02E2 and last >= 0x02E3:
            at = offset + 0x02E2 - first
            old = content[at] | content[at + 1] << 8
            changed = bytearray(content)
            changed[at + 1] ^= 0x10
            open("mutated.xex", "wb").write(changed)
            new = changed[at] | changed[at + 1] << 8
            mutations["init address"][0] += 1
            mutations["init address"][1] += (difference(source, "mutated.xex")
                                             == "init call %d: $%04X in A, $%04X in B" % (init_calls, old, new))
            break
    # Two overlapping segments appended, in one order and the other.
    one, two = segment(0x9000, [0x11] * 0x100), segment(0x9080, [0x22] * 0x100)
    open("order-a.xex", "wb").write(content + one + two)
    open("order-b.xex", "wb").write(content + two + one)
    mutations["overlap order"][0] += 1
    mutations["overlap order"][1] += (difference("order-a.xex", "order-b.xex")
                                      == "final memory $9080: $22 in A, $11 in B (and 127 more bytes in $9080-$90FF)")
for kind, (tried, right) in mutations.items():
    print("%-14s %d of %d" % (kind, right, tried))
