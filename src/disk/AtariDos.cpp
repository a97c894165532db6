/*
 * Builds the listing of an Atari DOS 2 disk. The bitmap and free count come from the VTOC, on an
 * enhanced disk also from sector 1024; then the structures and files are entered in one SectorUse,
 * which is asked last for its bitmap warning.
 */
#include "disk/AtariDos.h"

#include "disk/Dos2Directory.h"
#include "disk/SectorUse.h"

namespace disk {
namespace {

constexpr uint32_t vtoc2Sector = 1024;
constexpr uint32_t lowBitmapSectors = 720;  // sectors 0-719 in the VTOC
constexpr std::size_t bitmapStart = 10;
constexpr std::size_t vtoc2HighBitmap = 84;  // sectors 720-1023
// 38 bytes of 8 bits cover 304 sectors, so the bitmap ends before sector 1024 itself.
constexpr std::size_t vtoc2HighBytes = 38;
constexpr std::size_t vtoc2Free = 122;

}  // namespace

DiskListing ReadAtariDos(const Image& image, bool enhanced) {
  DiskListing listing;
  listing.fileSystem = enhanced ? "DOS 2.5" : image.sectorSize == 128 ? "DOS 2.0S" : "DOS 2.0D";
  const std::span<const uint8_t> vtoc = image.Sector(vtocSector);
  VolumeBitmap bitmap(image.sectorCount);
  bitmap.SetBits(0, vtoc.data() + bitmapStart, lowBitmapSectors / 8);
  // Low byte first: $C3 $02 gives 707.
  uint32_t free = vtoc[3] | vtoc[4] << 8;
  // VTOC2 is not there on an image cut short before it.
  const std::span<const uint8_t> vtoc2 = enhanced ? image.Sector(vtoc2Sector) : std::span<const uint8_t>();
  if (!vtoc2.empty()) {
    bitmap.SetBits(lowBitmapSectors, vtoc2.data() + vtoc2HighBitmap, vtoc2HighBytes);
    free += vtoc2[vtoc2Free] | vtoc2[vtoc2Free + 1] << 8;
  }
  listing.freeSectors = free;

  // The bitmap is moved away here, so both parts must be set before.
  SectorUse use(image.sectorCount, std::move(bitmap), "VTOC");
  const uint32_t vtocUser = use.AddStructure("the VTOC");
  use.Take(vtocSector, vtocUser, listing);
  if (!vtoc2.empty()) use.Take(vtoc2Sector, vtocUser, listing);
  ListDos2Files(image, {.highSectorFiles = enhanced}, Dos2DiskSectors(image, listing), use, listing);
  use.AddBitmapWarning(listing);
  return listing;
}

}  // namespace disk
