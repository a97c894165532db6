#pragma once
// DiskCommunicator (DCM) archives: passes of packed sector records, read into
// the sectors of the disk they were made from. A split set (archive type $F9)
// is read from its parts joined in order. Pure: bytes in, the image out.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "disk/DiskImage.h"

namespace disk {

// The first bytes look like a DCM archive: archive type $F9 or $FA, pass 1 of
// a known density, and the type of a first record.
bool LooksLikeDcm(std::span<const uint8_t> bytes);

// Fills image with the sectors (the boot sectors of a disk of 256-byte
// sectors 128 bytes each, then the others), or the faults that stop it; a
// later part of a split set holds none (splitPart). name names a missing part.
void ReadDcm(Image& image, std::span<const uint8_t> bytes, std::string_view name);

// A DCM archive keeps no sector count, and leaves out the zero sectors at
// the end of a disk: extends a read image with zero sectors to sectors.
void ExtendDcm(Image& image, uint32_t sectors);

// Whether the bytes are the first part of a split set without its last pass.
bool IsOpenSplitSet(std::span<const uint8_t> bytes);

// The name of part number part (from 2) of a split set whose first part is
// named first: the last run of digits before the extension counts up, in as
// many digits ("GAME1.DCM", "GAME2.DCM"; "DISK01.DCM", "DISK02.DCM"); empty
// when the name has no digits there.
std::string SplitPartName(std::string_view first, uint32_t part);

}  // namespace disk
