#pragma once
// The copies of a sector that an ATX or PRO image stores, as the drive read
// them: which one the file system reads, and what the image's line says about
// the sectors that have no single sound copy.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/DiskImage.h"

namespace disk {

struct SectorCopy {
  bool sound = false;    // read without a CRC error, a deleted mark or missing data
  bool hasData = false;  // data is stored for it
  bool weak = false;     // some of its bits read back at random
  std::span<const uint8_t> data;
  uint8_t status = 0;
};

struct ChosenCopy {
  const SectorCopy* copy = nullptr;  // nothing: the sector reads as zeros
  SectorFlaw flaw = SectorFlaw::None;
};

// The first sound copy in the image's order; else the first with data.
// Copies that differ in status or data are a duplicate sector.
ChosenCopy ChooseCopy(std::span<const SectorCopy> copies);

// Sets image up for count sectors of size bytes, all zeros (the boot sectors
// of a disk of 256-byte sectors 128 bytes each), then takes each sector's
// chosen copy, its flaw noted. copiesOf(number) gives the copies of a sector.
template <typename CopiesOf>
void LaySectors(Image& image, uint16_t size, uint32_t count, CopiesOf copiesOf) {
  constexpr uint32_t bootSectors = 3;
  constexpr std::size_t shortSector = 128;
  image.sectorSize = size;
  image.sectorCount = count;
  const bool dual = size != shortSector;
  image.boot = dual ? BootLayout::Logical : BootLayout::None;
  image.unpacked.assign(std::size_t{count} * size - (dual ? bootSectors * (size - shortSector) : 0), 0);
  image.flaws.assign(count, SectorFlaw::None);
  std::size_t at = 0;
  for (uint32_t number = 1; number <= count; ++number) {
    const std::size_t length = dual && number <= bootSectors ? shortSector : size;
    const std::vector<SectorCopy> copies = copiesOf(number);
    const ChosenCopy chosen = ChooseCopy(copies);
    image.flaws[number - 1] = chosen.flaw;
    if (chosen.copy != nullptr && chosen.copy->hasData) {
      const std::size_t stored = std::min(length, chosen.copy->data.size());
      std::copy_n(chosen.copy->data.begin(), stored, image.unpacked.begin() + static_cast<std::ptrdiff_t>(at));
    }
    at += length;
  }
  image.data = image.unpacked;
}

// The image's faults for its flawed sectors, one a kind, each naming them.
void AddFlawFaults(Image& image);

}  // namespace disk
