#pragma once
// ATX (VAPI) images of copy-protected disks: track records whose chunks hold
// the sector headers the drive found (numbers may repeat), their status and
// data, and weak bits. Read into logical sectors by the standard geometry:
// 18 sectors a track in single and double density, 26 in enhanced. Pure:
// bytes in, the image out.

#include <cstdint>
#include <span>

#include "disk/DiskImage.h"

namespace disk {

bool LooksLikeAtx(std::span<const uint8_t> bytes);

void ReadAtx(Image& image, std::span<const uint8_t> bytes);

}  // namespace disk
