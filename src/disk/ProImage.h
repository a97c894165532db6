#pragma once
// PRO (APE ProSystem) images of copy-protected disks: a 16-byte header, then
// records of 12 header bytes (the drive's status, the count of phantom
// copies and their numbers) and 128 data bytes, one a sector, the phantom
// copies after the sectors. Pure: bytes in, the image out.

#include <cstdint>
#include <span>

#include "disk/DiskImage.h"

namespace disk {

// Byte 2 'P', version '2' or '3', and the header's record count that of the file.
bool LooksLikePro(std::span<const uint8_t> bytes);

void ReadPro(Image& image, std::span<const uint8_t> bytes);

}  // namespace disk
