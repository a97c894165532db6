#pragma once
// SpartaDOS and BW-DOS, known by byte 7 of the boot sector ($80, or $40 on a
// disk of 512-byte sectors). The boot sector gives the root directory's first
// sector map (bytes 9-10), the sectors (11-12) and the free ones (13-14), the
// bitmap's sector count (15) and first sector (16-17), the volume name (22-29)
// and the version (32: $11 for 1.x, $2x for 2.x). A file is reached through
// its sector maps: the next map and the previous one (2 bytes each), then the
// data sectors in order, 0 for a hole of zeros. A directory is a file of
// 23-byte entries; the first is its header (bytes 3-5 its length), each other
// one a status, the first map, the size (3 bytes), the name (8), the extension
// (3), the date and the time.

#include <optional>

#include "disk/DiskImage.h"
#include "disk/DiskListing.h"

namespace disk {

// Whether the boot sector is SpartaDOS's.
bool IsSpartaDos(const Image& image);

DiskListing ReadSpartaDos(const Image& image);

}  // namespace disk
