#pragma once
// MyDOS: the DOS 2 layout grown to disks of up to 65,535 sectors. Its bitmap
// starts at byte 10 of the VTOC, sector 360, and goes on through sectors 359,
// 358 and down as far as the disk needs; VTOC byte 0 is 2 plus the number of
// those extra sectors. A directory entry with flag $10 is a subdirectory of 8
// sectors from its first sector; on a disk of 1,023 sectors or more, flag $04
// marks a file whose links are 16-bit sector numbers (high byte first) with no
// file number.

#include "disk/DiskImage.h"
#include "disk/DiskListing.h"

namespace disk {

DiskListing ReadMyDos(const Image& image);

}  // namespace disk
