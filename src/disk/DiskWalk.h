#pragma once
// A disk image read whole: its format, then its file system, found in this
// order: SpartaDOS, the DOS 2 family, else none (a boot disk, or a game that
// reads its own sectors); an ATR image with none at its header's sector size
// is read at the other where the DOS 2 family is found there. A CAS tape
// image is read as a disk of the files on the tape (see CasTape.h), its file
// system "tape". Pure: bytes in, values out, safe in any thread. The
// work is linear in the size of the image whatever its links say, and the
// files' bytes together are at most about twice the image.

#include <optional>
#include <span>
#include <string_view>

#include "disk/DiskImage.h"
#include "disk/DiskListing.h"

namespace disk {

// The files of a readable image; an unreadable one has none ("none").
DiskListing ListFiles(const Image& image);

struct Disk {
  Image image;
  DiskListing listing;
};

// Nothing when the file is no disk image (see OpenImage). bytes must outlive the result.
std::optional<Disk> ReadDisk(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace disk
