#pragma once
// DiskCommunicator (DCM) archives: passes of packed sector records, read into
// the sectors of the disk they were made from. A split set (archive type $F9)
// is read from its parts joined in order. Pure: bytes in, the image out.

#include <cstdint>
#include <span>

#include "disk/DiskImage.h"

namespace disk {

// The first bytes look like a DCM archive: archive type $F9 or $FA, pass 1 of
// a known density, and the type of a first record.
bool LooksLikeDcm(std::span<const uint8_t> bytes);

// Fills image with the sectors (the boot sectors of a disk of 256-byte
// sectors 128 bytes each, then the others), or the faults that stop it.
void ReadDcm(Image& image, std::span<const uint8_t> bytes);

}  // namespace disk
