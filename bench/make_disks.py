#!/usr/bin/env python3
"""Makes the disk images of bench/disks from load files that cl65 built.

  make_disks.py DIR COUNT PROGRAM.xex...

Writes COUNT disk images into 20 subdirectories of DIR, each a disk of one of
the file systems Tolvane reads, laid out as its DOS lays it out: Atari DOS
2.0S, 2.0D and 2.5, MyDOS (with a subdirectory) and SpartaDOS (with a
subdirectory), each holding 5 to 20 of the programs, as many as fit, some of
them cut short. Most are ATR; of the others, a mix of DCM archives, ATX
images (of 40-track disks, some sectors in two copies) and PRO images (of
128-byte sectors, some with a phantom copy), and for one disk in 10 a CAS
tape of its files too. The same arguments give the same images. Prints how
many of each file system and each format.
"""

import os
import random
import struct
import sys


class Disk:
    def __init__(self, sector_size, sectors):
        self.sector_size = sector_size
        self.sectors = [None] + [bytearray(128 if n <= 3 and sector_size == 256 else sector_size)
                                 for n in range(1, sectors + 1)]
        self.count = sectors

    def atr(self):
        data = b"".join(self.sectors[1:])
        paragraphs = len(data) // 16
        header = struct.pack("<BBHHB9x", 0x96, 0x02, paragraphs & 0xFFFF, self.sector_size, paragraphs >> 16)
        return header + data


def dcm(disk):
    """A DiskCommunicator archive, as Diskcomm packs it: zero sectors left out,
    the same sector again as $46, runs as $43, the rest raw ($47)."""
    size = disk.sector_size
    density = 1 if size == 256 else 2 if disk.count == 1040 else 0
    stored = [n for n in range(1, disk.count + 1) if any(disk.sectors[n])]
    passes, before, at = [], bytes(size), 0
    while True:
        records = bytearray()
        first = stored[at] if at < len(stored) else 1
        while at < len(stored) and len(records) < 0x5F00:
            number = stored[at]
            sector = bytes(disk.sectors[number]).ljust(size, b"\0")
            at += 1
            last = at == len(stored) or len(records) >= 0x5E00
            follows = last or stored[at] == number + 1
            if sector == before:
                body, kind = b"", 0x46
            else:
                body, kind = runs(sector), 0x43
                if body is None or len(body) >= size:
                    body, kind = sector, 0x47
            records += bytes([kind | (0x80 if follows else 0)]) + body
            if not follows:
                records += struct.pack("<H", stored[at])
            before = sector
            if last:
                break
        records.append(0x45)
        passes.append(bytearray([0xFA, (len(passes) + 1) & 0x1F | density << 5]) + struct.pack("<H", first) + records)
        if at >= len(stored):
            break
    passes[-1][1] |= 0x80
    return b"".join(passes)


def cas(programs):
    """A CAS tape of the programs, each a tape file as the OS writes it:
    full records, a partial last one, the end-of-file record."""
    def chunk(kind, aux, data):
        return kind + struct.pack("<HH", len(data), aux) + data

    def record(control, data):
        body = bytes([0x55, 0x55, control]) + data.ljust(128, b"\0")
        total = 0
        for byte in body:
            total += byte
            if total > 0xFF:
                total = (total & 0xFF) + 1
        return chunk(b"data", 250, body + bytes([total]))

    tape = chunk(b"FUJI", 0, b"bench tape") + chunk(b"baud", 600, b"")
    for program in programs:
        for at in range(0, len(program) - len(program) % 128, 128):
            tape += record(0xFC, program[at:at + 128])
        rest = program[len(program) - len(program) % 128:]
        if rest:
            tape += record(0xFA, rest.ljust(127, b"\0") + bytes([len(rest)]))
        tape += record(0xFE, b"")
    return tape


def runs(sector):
    """The $43 record of a sector: literal and fill runs by turns, each given by
    the offset where it ends; None when it has no fill run."""
    size, at, out, filled = len(sector), 0, bytearray(), False
    while at < size:
        fill = at
        while fill < size:
            same = fill
            while same < size and sector[same] == sector[fill]:
                same += 1
            if same - fill >= 4:
                break
            fill = same
        if at == 0 and fill == 256:
            return None
        out.append(fill & 0xFF)
        out += sector[at:fill]
        at = fill
        if at >= size:
            break
        same = at
        while same < size and sector[same] == sector[at]:
            same += 1
        out += bytes([same & 0xFF, sector[at]])
        filled = True
        at = same
    return bytes(out) if filled else None


def atx(disk, rng):
    """An ATX image of a 40-track disk: a track record each, a few sectors stored twice."""
    size = disk.sector_size
    per_track = 26 if disk.count == 1040 else 18
    image = bytearray(b"AT8X" + struct.pack("<HH", 1, 1) + bytes(40))
    image[18] = 2 if size == 256 else 1 if per_track == 26 else 0
    struct.pack_into("<I", image, 28, 48)
    for track in range(40):
        copies = []
        for index in range(per_track):
            sector = bytes(disk.sectors[track * per_track + index + 1]).ljust(size, b"\0")
            copies.append((index + 1, sector))
            if rng.random() < 0.01:
                copies.append((index + 1, bytes(size)))
        data_at = 32 + 8 + 8 * len(copies) + 8
        headers, data = bytearray(), bytearray()
        for entry, (number, sector) in enumerate(copies):
            headers += struct.pack("<BBHI", number, 0, entry * 26042 // len(copies), data_at + len(data))
            data += sector
        chunks = (struct.pack("<IBBH", 8 + len(headers), 1, 0, 0) + headers +
                  struct.pack("<IBBH", 8 + len(data), 0, 0, 0) + data + bytes(8))
        record = bytearray(32)
        record[8] = track
        struct.pack_into("<H", record, 10, len(copies))
        if size == 256:
            record[14] = 1
            struct.pack_into("<I", record, 16, 2)
        struct.pack_into("<I", record, 20, 32)
        record += chunks
        struct.pack_into("<I", record, 0, len(record))
        image += record
    struct.pack_into("<I", image, 32, len(image))
    return bytes(image)


def pro(disk, rng):
    """A PRO image (version 3) of a disk of 128-byte sectors, a few with a phantom copy."""
    records, phantoms = [], []
    for number in range(1, disk.count + 1):
        record = bytearray([0x18, 0xFF, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + disk.sectors[number]
        if rng.random() < 0.01:
            phantoms.append(bytes([0x18, 0xFF, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + bytes(128))
            record[5], record[7] = 1, len(phantoms)
        records.append(bytes(record))
    count = len(records) + len(phantoms)
    header = struct.pack(">H", count) + b"P3" + bytes([2 if phantoms else 0, 0]) + struct.pack(">H", disk.count) + bytes(8)
    return header + b"".join(records) + b"".join(phantoms)


def set_bits(target, at, first, count, free):
    for bit in range(count):
        sector = first + bit
        mask = 0x80 >> (bit % 8)
        if sector < len(free) and free[sector]:
            target[at + bit // 8] |= mask
        else:
            target[at + bit // 8] &= ~mask & 0xFF


def dos2(kind, sector_size, count, files, subdirectory):
    """kind: "dos2", "dos25" or "mydos"; files: (name, bytes); those that do not fit are left out."""
    disk = Disk(sector_size, count)
    used = [False] * (count + 1)

    def reserved(n):
        # DOS 2.5 keeps no bitmap above sector 1023, DOS 2.0 none above 719.
        return (n <= 3 or 360 <= n <= 368 or (kind == "dos25" and n >= 1024)
                or (kind == "dos2" and n >= 720))

    free_list = [n for n in range(4, count + 1) if not reserved(n)]
    area = sector_size - 3
    # MyDOS links the sectors of a large disk by 16-bit numbers (flag $04).
    wide = kind == "mydos" and count >= 1023
    directories = [[361, 0]]
    if subdirectory:
        first = free_list[0]
        del free_list[:8]
        for n in range(first, first + 8):
            used[n] = True
        directories.append([first, 0])
        write_entry(disk, directories[0], 0x10, 8, first, b"SUB        ")
    placed = 0
    for index, (name, data) in enumerate(files):
        needed = max(1, -(-len(data) // area))
        if needed > len(free_list):
            continue
        directory = directories[-1] if subdirectory and index % 2 else directories[0]
        if directory[1] == 64:
            continue
        chain = free_list[:needed]
        del free_list[:needed]
        number = directory[1]
        for link, sector in enumerate(chain):
            used[sector] = True
            piece = data[link * area:(link + 1) * area]
            block = disk.sectors[sector]
            block[:len(piece)] = piece
            following = chain[link + 1] if link + 1 < len(chain) else 0
            block[area] = following >> 8 if wide else (number << 2) | (following >> 8)
            block[area + 1] = following & 0xFF
            block[area + 2] = len(piece)
        write_entry(disk, directory, 0x46 if wide else 0x42, len(chain), chain[0], name)
        placed += 1
    vtoc = disk.sectors[360]
    free = [False] * (count + 1)
    usable = 0
    for n in range(1, count + 1):
        if not reserved(n):
            usable += 1
            free[n] = not used[n]
    vtoc[0] = 2
    if kind == "dos25":
        low = sum(free[1:720])
        struct.pack_into("<HH", vtoc, 1, 1010, low)
        set_bits(vtoc, 10, 0, 720, free)
        vtoc2 = disk.sectors[1024]
        set_bits(vtoc2, 0, 48, 976, free)
        struct.pack_into("<H", vtoc2, 122, sum(free) - low)
    else:
        struct.pack_into("<HH", vtoc, 1, 708 if kind == "mydos" and count == 720 else usable, sum(free))
        set_bits(vtoc, 10, 0, count + 1 if kind == "mydos" else 720, free)
    return disk, placed


def write_entry(disk, directory, flags, count, first, name):
    first_sector, index = directory
    block = disk.sectors[first_sector + index // 8]
    at = index % 8 * 16
    struct.pack_into("<BHH", block, at, flags, count, first)
    block[at + 5:at + 16] = name
    directory[1] += 1


def sparta(sector_size, count, files):
    disk = Disk(sector_size, count)
    bitmap_sectors = -(-(count + 1) // (sector_size * 8))
    next_free = [4 + bitmap_sectors]

    def allocate():
        sector = next_free[0]
        if sector > count:
            raise OverflowError
        next_free[0] += 1
        return sector

    per_map = (sector_size - 4) // 2

    def lay(data):
        maps, sectors = [allocate()], []
        for index in range(-(-len(data) // sector_size)):
            if index and index % per_map == 0:
                maps.append(allocate())
            sectors.append(allocate())
        for index, map_sector in enumerate(maps):
            struct.pack_into("<HH", disk.sectors[map_sector], 0, maps[index + 1] if index + 1 < len(maps) else 0,
                             maps[index - 1] if index else 0)
        for index, sector in enumerate(sectors):
            struct.pack_into("<H", disk.sectors[maps[index // per_map]], 4 + index % per_map * 2, sector)
            piece = data[index * sector_size:(index + 1) * sector_size]
            disk.sectors[sector][:len(piece)] = piece
        return maps[0]

    def entry(status, map_sector, size, name):
        return struct.pack("<BHHB", status, map_sector, size & 0xFFFF, size >> 16) + name + bytes(6)

    root, sub = [], []
    placed = 0
    for index, (name, data) in enumerate(files):
        needed = -(-len(data) // sector_size)
        if next_free[0] + needed + needed // per_map + 8 > count:
            continue
        (sub if index % 2 else root).append(entry(0x08, lay(data), len(data), name))
        placed += 1

    def directory(entries, parent, name):
        size = 23 * (len(entries) + 1)
        header = struct.pack("<BHHB", 0x28, parent, size & 0xFFFF, size >> 16) + name + bytes(6)
        return header + b"".join(entries)

    # The subdirectory first, then the root that names it.
    sub_bytes = directory(sub, 0, b"SUB        ")
    sub_map = lay(sub_bytes)
    root.append(entry(0x28, sub_map, len(sub_bytes), b"SUB        "))
    root_map = lay(directory(root, 0, b"MAIN       "))
    boot = disk.sectors[1]
    boot[7] = 0x80
    struct.pack_into("<HHH", boot, 9, root_map, count, count - next_free[0] + 1)
    boot[15] = bitmap_sectors
    struct.pack_into("<H", boot, 16, 4)
    boot[22:30] = b"BENCH   "
    boot[32] = 0x21
    free = [False] * next_free[0] + [True] * (count + 1 - next_free[0])
    for index in range(bitmap_sectors):
        set_bits(disk.sectors[4 + index], 0, index * sector_size * 8, sector_size * 8, free)
    return disk, placed


SYSTEMS = [("DOS 2.0S", lambda files: dos2("dos2", 128, 720, files, False)),
           ("DOS 2.0D", lambda files: dos2("dos2", 256, 720, files, False)),
           ("DOS 2.5", lambda files: dos2("dos25", 128, 1040, files, False)),
           ("MyDOS", lambda files: dos2("mydos", 256, 1440, files, True)),
           ("SpartaDOS", lambda files: sparta(256, 1440, files))]


def main():
    directory, count, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    programs = []
    for path in paths:
        with open(path, "rb") as f:
            programs.append(f.read())
    rng = random.Random(18)
    made = {name: 0 for name, _ in SYSTEMS}
    formats = {"atr": 0, "dcm": 0, "atx": 0, "pro": 0, "cas": 0}
    files_placed = 0
    for index in range(count):
        name, build = SYSTEMS[index % len(SYSTEMS)]
        files = []
        for number in range(rng.randrange(5, 21)):
            program = rng.choice(programs)
            if rng.random() < 0.15:
                program = program[:rng.randrange(3, len(program))]
            files.append((b"F%05d" % number + b"  COM", program))
        disk, placed = build(files)
        made[name] += 1
        files_placed += placed
        folder = os.path.join(directory, "d%02d" % (index % 20))
        os.makedirs(folder, exist_ok=True)
        # One image in 8 of each other format, where the disk fits it (ATX
        # holds 40 tracks, PRO 128-byte sectors).
        kind = ["atr", "atr", "atr", "atr", "atr", "dcm", "atx", "pro"][index * 7 // 5 % 8]
        if (kind == "pro" and disk.sector_size != 128) or (kind == "atx" and disk.count > 1040):
            kind = "dcm"
        image = {"atr": disk.atr, "dcm": lambda: dcm(disk), "atx": lambda: atx(disk, rng), "pro": lambda: pro(disk, rng)}[kind]()
        formats[kind] += 1
        with open(os.path.join(folder, "i%05d.%s" % (index, kind)), "wb") as f:
            f.write(image)
        # And one tape in 10 of the disks' files.
        if index % 10 == 9:
            formats["cas"] += 1
            with open(os.path.join(folder, "t%05d.cas" % index), "wb") as f:
                f.write(cas([program for _, program in files]))
    print(", ".join("%s %d" % item for item in made.items()) + "; %d files on them; " % files_placed +
          ", ".join("%s %d" % item for item in formats.items()))


if __name__ == "__main__":
    main()
