#pragma once
// Disk images as files: ATR (a 16-byte header, then the sectors), XFD (the
// sectors alone, known by the name's extension) and both packed with gzip;
// DCM archives, and the images of copy-protected disks (ATX, PRO), whose
// sectors are read into the form of an ATR's. An image gives its sectors by
// number, from 1.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/DiskFaults.h"

namespace disk {

// Where the first three sectors of a disk of 256-byte sectors lie in an image.
// They hold 128 bytes each, as the drive sends them.
enum class BootLayout : uint8_t {
  None,      // a disk of 128- or 512-byte sectors: every sector is whole
  Logical,   // 3 x 128 bytes, then the 256-byte sectors
  Physical,  // 3 x 256 bytes, the second half of each unused
  Sio2pc,    // 3 x 128 bytes, then 384 unused bytes
};

// "logical", "physical", "sio2pc"; empty for None.
std::string_view BootLayoutWord(BootLayout layout);

// What is wrong with a sector of an ATX or PRO image, which stores what the
// drive read: the copy read has weak bits; copies that differ; only copies
// read with an error; none at all.
enum class SectorFlaw : uint8_t { None, Weak, Duplicate, Damaged, Missing };

// The most an image may unpack to.
inline constexpr std::size_t unpackLimit = std::size_t{16} << 20;

class Image {
 public:
  Image() = default;
  Image(Image&&) = default;
  Image& operator=(Image&&) = default;
  // The sectors may lie in a buffer of its own, which a copy would not follow.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  std::string format;  // "ATR", "XFD", "ATR.gz", "XFD.gz", "DCM", "ATX", "PRO"
  uint16_t sectorSize = 0;
  uint32_t sectorCount = 0;
  BootLayout boot = BootLayout::None;
  // The whole sectors the ATR header gives where they are more than the image
  // holds (an image cut short), else 0.
  uint32_t headerSectors = 0;
  std::vector<DiskFault> faults;    // in the order found
  std::vector<DiskFault> warnings;

  // Its sectors can be read (though a partial last one may be left out).
  bool Readable() const;
  // Sector number (1 to sectorCount): 128 bytes for sectors 1-3 of a disk of
  // 256-byte sectors, sectorSize bytes for the others; empty for any other number.
  std::span<const uint8_t> Sector(uint32_t number) const;

  // Of a readable ATX or PRO image.
  SectorFlaw FlawOf(uint32_t number) const {
    return number >= 1 && number <= flaws.size() ? flaws[number - 1] : SectorFlaw::None;
  }
  // An image whose sectors were read out of another form (DCM, ATX, PRO).
  bool Converted() const { return format == "DCM" || format == "ATX" || format == "PRO"; }

  // Where the sectors are, as OpenImage finds them.
  std::vector<uint8_t> unpacked;  // the sectors of a packed image
  std::span<const uint8_t> data;  // the sector data, after any header
  std::span<const uint8_t> atr;   // an ATR image's header and data
  std::vector<SectorFlaw> flaws;  // by sector from 1; empty when no sector has a flaw
  // A file of a DCM split set after its first part: its number. It holds no
  // disk of its own; its sectors are read with the first part.
  uint32_t splitPart = 0;
};

// The image as an ATR that holds the same sectors (for a converted one, what
// an emulator can mount).
std::vector<uint8_t> AtrBytes(const Image& image);

// Whether the file looks like a disk image from its name and first bytes, as
// OpenImage decides it, without unpacking anything.
bool LooksLikeImage(std::string_view name, std::span<const uint8_t> bytes);

// The image in a file, or nothing when the file is no disk image. ATR is known
// by its header wherever it is found; XFD only by the extension .xfd, packed
// images by .atr.gz, .xfd.gz or .atz and the gzip header. ATX is known by its
// signature, PRO by its header and size, DCM by its first pass's header; the
// extensions .pro and .dcm take a damaged header too. The image may refer to
// bytes, which must outlive it.
std::optional<Image> OpenImage(std::string_view name, std::span<const uint8_t> bytes);

// The ATR image read with sectors of another size (128 or 256 bytes), for a
// header whose sector size the file system on the disk contradicts: with that
// fault first. Nothing for an image that is no readable ATR image, or not at
// that size. It refers to image's bytes: the caller that keeps it takes
// image.unpacked over, whose buffer a move keeps where it is.
std::optional<Image> AtrAtSectorSize(const Image& image, uint16_t sectorSize);

}  // namespace disk
