/*
 * Recognises a PRO disk image and turns its records into the sectors of an Image. The reader first
 * checks the header against the file's length, then settles how many records are sectors, the rest
 * being phantom copies. It checks each phantom number before it lays out any sector. A file that
 * breaks a rule gets one fault naming the reason, and reading stops there.
 */
#include "disk/ProImage.h"

#include <string>
#include <vector>

#include "disk/SectorCopies.h"

namespace disk {
// Named, not anonymous: the library compiles as one unit.
namespace pro {

constexpr std::size_t headerSize = 16;
constexpr std::size_t recordSize = 140;
constexpr std::size_t recordHeader = 12;
constexpr std::size_t sectorSize = 128;
constexpr uint32_t singleSectors = 720;
constexpr uint32_t enhancedSectors = 1040;
// Bytes 7-11 of a record name its phantom copies.
constexpr uint8_t mostPhantoms = 5;

// The drive's status, inverted: a clear bit is the error.
constexpr uint8_t statusCrc = 0x08;
constexpr uint8_t statusNotFound = 0x10;
constexpr uint8_t statusDeleted = 0x20;

// High byte first, unlike the low-first words of the DOS structures: 02 D0 is 720.
uint32_t BigWord(std::span<const uint8_t> bytes, std::size_t at) { return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]); }

}  // namespace pro

bool LooksLikePro(std::span<const uint8_t> bytes) {
  using namespace pro;
  return bytes.size() >= headerSize + recordSize && (bytes.size() - headerSize) % recordSize == 0 && bytes[2] == 'P' &&
         (bytes[3] == '2' || bytes[3] == '3') && BigWord(bytes, 0) == (bytes.size() - headerSize) / recordSize;
}

void ReadPro(Image& image, std::span<const uint8_t> bytes) {
  using namespace pro;
  image.format = "PRO";
  // Returns nothing, so that a check can record its fault and leave ReadPro in one statement.
  const auto refuse = [&image](std::string why) { image.faults.push_back(MakeFault(DiskFaultCode::ProStructure, {why})); };
  if (bytes.size() < headerSize) return refuse("the header is cut short at " + Decimal(bytes.size()) + " bytes");
  const std::size_t stored = bytes.size() - headerSize;
  // With 300 bytes after the header, two records are whole and the fault says 20 bytes into record
  // 3.
  if (stored % recordSize != 0)
    return refuse("the records end " + Decimal(stored % recordSize) + " bytes into record " + Decimal(stored / recordSize + 1));
  const uint32_t records = static_cast<uint32_t>(stored / recordSize);
  if (BigWord(bytes, 0) != records)
    return refuse("the header gives " + Decimal(BigWord(bytes, 0)) + " records, the file holds " + Decimal(records));
  // Version 3 gives the count of sectors before the phantom copies; for
  // version 2 it is the standard disk the records can hold.
  uint32_t sectors = records >= enhancedSectors ? enhancedSectors : std::min(records, singleSectors);
  // Any other version byte keeps the count worked out above: 800 records give 720 sectors and
  // leave 80 for phantom copies.
  if (bytes[3] == '3') {
    sectors = BigWord(bytes, 6);
    if (sectors > records || sectors > enhancedSectors)
      return refuse("the header gives " + Decimal(sectors) + " sectors, more than " +
                    (sectors > records ? "the " + Decimal(records) + " records" : std::string("the 1040 of a disk")));
  }
  // Reached by a bare header that counts 0 records, or a version 3 header that gives 0 sectors.
  if (sectors == 0) return image.faults.push_back(MakeFault(DiskFaultCode::NoSectors));
  const auto record = [&](uint32_t index) { return bytes.subspan(headerSize + index * recordSize, recordSize); };
  const auto copyOf = [](std::span<const uint8_t> at) {
    SectorCopy copy;
    copy.status = at[1];
    copy.hasData = (at[1] & statusNotFound) != 0;
    // All three bits must be set: status F7 has only the CRC bit clear, so the copy has data but
    // is not sound.
    copy.sound = (at[1] & (statusCrc | statusNotFound | statusDeleted)) == (statusCrc | statusNotFound | statusDeleted);
    copy.data = at.subspan(recordHeader, sectorSize);
    return copy;
  };
  // This pass comes before the layout because the callback below indexes records by these numbers
  // without checking them again.
  for (uint32_t number = 1; number <= sectors; ++number) {
    const std::span<const uint8_t> primary = record(number - 1);
    const uint8_t phantoms = primary[5];
    // A larger count would run past byte 11 and take data bytes for copy numbers.
    if (phantoms > mostPhantoms)
      return refuse("sector " + Decimal(number) + " gives " + Decimal(phantoms) + " phantom copies, more than the 5 a record names");
    for (uint8_t copy = 0; copy < phantoms; ++copy) {
      // Copy numbers start at 1 after the last sector: with 720 sectors, number 1 is the 721st
      // record, index 720.
      const uint32_t index = primary[7 + copy];
      if (index == 0 || sectors + index > records)
        return refuse("phantom copy " + Decimal(copy + 1) + " of sector " + Decimal(number) + " is numbered " + Decimal(index) +
                      ", which the image does not have");
    }
  }
  // The sector's own record goes first, then its phantom copies in the order the record names
  // them.
  LaySectors(image, sectorSize, sectors, [&](uint32_t number) {
    const std::span<const uint8_t> primary = record(number - 1);
    std::vector<SectorCopy> copies{copyOf(primary)};
    for (uint8_t copy = 0; copy < primary[5]; ++copy) copies.push_back(copyOf(record(sectors + primary[7 + copy] - 1)));
    return copies;
  });
  AddFlawFaults(image);
}

}  // namespace disk
