#pragma once
// Atari DOS 2.0S (128-byte sectors), 2.0D (256-byte sectors) and 2.5 (the
// enhanced density of 1040 sectors of 128 bytes). The VTOC, sector 360: byte
// 0 the version (2), bytes 1-2 the usable sectors, 3-4 the free ones, 10-99
// the bitmap of sectors 0-719 (a set bit is free, the top bit of byte 10 is
// sector 0). DOS 2.5 keeps the sectors above 719 in VTOC2, sector 1024: bytes
// 84-121 the bitmap of sectors 720-1023, 122-123 how many of them are free.

#include "disk/DiskImage.h"
#include "disk/DiskListing.h"

namespace disk {

// enhanced: the disk is DOS 2.5's (see Dos2KindOf).
DiskListing ReadAtariDos(const Image& image, bool enhanced);

}  // namespace disk
