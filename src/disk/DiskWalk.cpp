#include "disk/DiskWalk.h"

#include <utility>

#include "disk/AtariDos.h"
#include "disk/CasTape.h"
#include "disk/DcmImage.h"
#include "disk/Dos2Directory.h"
#include "disk/MyDos.h"
#include "disk/SectorUse.h"
#include "disk/SpartaDos.h"

namespace disk {
namespace {

// Bytes 1-5 of the first boot sector: how many sectors the OS loads, where,
// and the address it calls once they are in.
DiskListing BootDisk(const Image& image) {
  DiskListing listing;
  listing.fileSystem = "none";
  const std::span<const uint8_t> boot = image.Sector(1);
  // Sector 1 may come back empty, and then boot stays unset. The addresses are low byte first: $00
  // $07 is $0700.
  if (boot.size() >= 6) {
    listing.boot = BootRecord{boot[1], static_cast<uint16_t>(boot[2] | boot[3] << 8),
                              static_cast<uint16_t>(boot[4] | boot[5] << 8)};
  }
  return listing;
}

// The sectors the file system on a disk counts: its VTOC's, or the SpartaDOS
// boot sector's; the image's own where it has none.
uint32_t CountedSectors(const Image& image) {
  if (IsSpartaDos(image)) return WordAt(image.Sector(1), 11);
  if (Dos2KindOf(image) == Dos2Kind::None) return image.sectorCount;
  DiskListing unused;
  return Dos2DiskSectors(image, unused);
}

}  // namespace

DiskListing ListFiles(const Image& image) {
  // A later part of a DCM split set holds no sectors of its own.
  if (!image.Readable() || image.sectorCount == 0) {
    DiskListing none;
    none.fileSystem = "none";
    return none;
  }
  if (IsSpartaDos(image)) return ReadSpartaDos(image);
  switch (Dos2KindOf(image)) {
    case Dos2Kind::AtariDos2:
      return ReadAtariDos(image, false);
    case Dos2Kind::AtariDos25:
      return ReadAtariDos(image, true);
    case Dos2Kind::MyDos:
      return ReadMyDos(image);
    case Dos2Kind::None:
      break;
  }
  return BootDisk(image);
}

std::optional<Disk> ReadDisk(std::string_view name, std::span<const uint8_t> bytes) {
  if (IsCasTape(bytes)) {
    TapeReading tape = ReadCasTape(bytes);
    Image image;
    image.format = "CAS";
    image.faults = std::move(tape.faults);
    image.warnings = std::move(tape.warnings);
    image.data = bytes;
    return Disk{std::move(image), std::move(tape.listing)};
  }
  std::optional<Image> image = OpenImage(name, bytes);
  if (!image) return std::nullopt;
  // The zero sectors at the end of a disk are not in a DCM archive: the file
  // system on it tells how many there are.
  if (image->format == "DCM" && image->Readable() && image->sectorCount != 0) ExtendDcm(*image, CountedSectors(*image));
  DiskListing listing = ListFiles(*image);
  // An ATR header may give the wrong sector size: where no file system is
  // found at its size and a DOS 2 VTOC is at the other, the disk is read at
  // that one.
  if (listing.fileSystem == "none" && (image->sectorSize == 128 || image->sectorSize == 256)) {
    const uint16_t otherSize = image->sectorSize == 128 ? 256 : 128;
    std::optional<Image> other = AtrAtSectorSize(*image, otherSize);
    if (other && Dos2KindOf(*other) != Dos2Kind::None) {
      other->unpacked = std::move(image->unpacked);
      DiskListing there = ListFiles(*other);
      return Disk{std::move(*other), std::move(there)};
    }
  }
  return Disk{std::move(*image), std::move(listing)};
}

}  // namespace disk
