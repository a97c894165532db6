#include "disk/MyDos.h"

#include <algorithm>

#include "disk/Dos2Directory.h"
#include "disk/SectorUse.h"

namespace disk {
namespace {

constexpr std::size_t myDosBitmapStart = 10;
constexpr uint32_t wideLinkDisk = 1023;  // sectors a disk needs for 16-bit links

// The bitmap, one bit a sector from sector 0, across as many VTOC sectors
// downward from 360 as it takes.
VolumeBitmap ReadBitmap(const Image& image) {
  VolumeBitmap bitmap(image.sectorCount);
  std::size_t bytesLeft = (image.sectorCount + 1 + 7) / 8;
  uint32_t first = 0;
  std::size_t skip = myDosBitmapStart;
  for (uint32_t sector = vtocSector; sector > 0 && bytesLeft > 0; --sector) {
    const std::span<const uint8_t> bytes = image.Sector(sector).subspan(skip);
    const std::size_t count = std::min(bytes.size(), bytesLeft);
    bitmap.SetBits(first, bytes.data(), count);
    first += static_cast<uint32_t>(count * 8);
    bytesLeft -= count;
    skip = 0;
  }
  return bitmap;
}

}  // namespace

DiskListing ReadMyDos(const Image& image) {
  DiskListing listing;
  listing.fileSystem = "MyDOS";
  const std::span<const uint8_t> vtoc = image.Sector(vtocSector);
  listing.freeSectors = vtoc[3] | vtoc[4] << 8;
  SectorUse use(image.sectorCount, ReadBitmap(image), "VTOC");
  use.Take(vtocSector, use.AddStructure("the VTOC"), listing);
  const uint32_t diskSectors = Dos2DiskSectors(image, listing);
  ListDos2Files(image, {.subdirectories = true, .wideLinks = diskSectors >= wideLinkDisk}, diskSectors, use, listing);
  use.AddBitmapWarning(listing);
  return listing;
}

}  // namespace disk
