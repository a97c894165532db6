/*
 * Unpacks a Diskcomm archive into a plain run of sectors. Decode reads it pass by pass through a
 * Cursor, and DecodeRecord applies each record to one buffer that still holds the sector stored
 * before, so records make sense only in their order in the archive. Store copies the buffer to its
 * sector's place after each record. ReadDcm chooses the density, may decode a second time with the
 * other one, and moves the result into the image. The remaining functions lengthen an unpacked
 * image, and tell whether a split set needs more parts and what the next is called.
 */
#include "disk/DcmImage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "disk/SectorUse.h"
#include "text/Hex.h"

namespace disk {
// Named, not anonymous: the library compiles as one unit.
namespace dcm {

constexpr uint8_t singleArchive = 0xFA;
constexpr uint8_t splitArchive = 0xF9;
constexpr uint8_t endOfPass = 0x45;
// The same bit as lastPass but in another byte: this one is in a record's type, lastPass in the
// pass information.
constexpr uint8_t sequential = 0x80;
constexpr uint8_t lastPass = 0x80;
constexpr uint32_t bootSectors = 3;
constexpr std::size_t shortSector = 128;
// Diskcomm numbers sectors from 1 to 9999.
constexpr uint32_t highestSector = 9999;

struct Density {
  uint16_t sectorSize;
  uint32_t sectors;
  std::string_view name;
};

// By bits 5-6 of the pass-information byte; 3 is no density.
constexpr std::array<Density, 3> densities{{{128, 720, "single"}, {256, 720, "double"}, {128, 1040, "enhanced"}}};

// The pass-information byte holds the last-pass flag in bit 7, the density in bits 5-6 and the
// pass number in bits 0-4. So $A1 is the last pass, density 1 (double), number 1.
uint8_t DensityBits(uint8_t passInfo) { return passInfo >> 5 & 3; }

bool IsRecordType(uint8_t type) { return (type & 0x7F) >= 0x41 && (type & 0x7F) <= 0x47 && (type & 0x7F) != 0x45; }

// The bytes of the archive, read forward; a read past the end fails.
struct Cursor {
  std::span<const uint8_t> bytes;
  std::size_t at = 0;
  bool Byte(uint8_t& value) {
    if (at >= bytes.size()) return false;
    value = bytes[at++];
    return true;
  }
  bool Word(uint32_t& value) {
    // No read moves at past the end, so this unsigned subtraction cannot wrap. A read that fails
    // leaves at where it was.
    if (bytes.size() - at < 2) return false;
    value = WordAt(bytes, at);
    at += 2;
    return true;
  }
  bool Take(uint8_t* out, std::size_t count) {
    if (bytes.size() - at < count) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, out);
    at += count;
    return true;
  }
};

// The archive decoded: every sector's buffer, or the fault that stopped it.
struct Decoded {
  uint16_t sectorSize = 0;
  uint32_t standardSectors = 0;
  std::vector<uint8_t> buffers;  // sectorSize bytes a sector, from sector 1
  // Set after each Store, so buffers is highest * sectorSize bytes long; sectors skipped on the
  // way are zeros.
  uint32_t highest = 0;
  std::optional<DiskFault> fault;
  std::vector<DiskFault> warnings;
  uint32_t partsEnded = 0;  // a split set that stops before its last pass: the parts read
};

// Cut means that the archive ended inside the record, Bad that the record contradicts the sector
// size or has an unknown type.
enum class Record : uint8_t { Done, Cut, Bad };

// One record's payload applied to the buffer of the previous stored sector.
// why says what is wrong with a Bad one.
Record DecodeRecord(uint8_t type, Cursor& in, std::array<uint8_t, 256>& buffer, std::size_t size, std::string& why) {
  uint8_t offset = 0;
  switch (type & 0x7F) {
    case 0x41:  // the sector's first bytes, last first
      if (!in.Byte(offset)) return Record::Cut;
      if (offset >= size) {
        why = "changes its beginning up to byte " + Decimal(offset) + ", past its " + Decimal(size) + " bytes";
        return Record::Bad;
      }
      // An offset of 2 is followed by three bytes, for positions 2, 1 and 0. The index is a signed
      // int so that the loop can end below 0.
      for (int index = offset; index >= 0; --index) {
        if (!in.Byte(buffer[static_cast<std::size_t>(index)])) return Record::Cut;
      }
      return Record::Done;
    case 0x42: {  // one byte for the first 124, then four
      std::array<uint8_t, 5> stored{};
      if (!in.Take(stored.data(), stored.size())) return Record::Cut;
      // Writes 128 bytes whatever the sector size; in a 256-byte sector the second half stays as
      // the previous record left it.
      std::fill_n(buffer.begin(), 124, stored[0]);
      std::copy(stored.begin() + 1, stored.end(), buffer.begin() + 124);
      return Record::Done;
    }
    case 0x43: {  // runs, literal and fill by turns, each up to the offset where it ends
      // For 128 bytes, an end of 2 with two literal bytes, an end of 100 with one byte to fill 2
      // to 99, and an end of 128 with 28 literal bytes make a whole sector.
      std::size_t at = 0;
      bool literal = true;
      bool first = true;
      while (at < size) {
        if (!in.Byte(offset)) return Record::Cut;
        // An end of 0 is the end of a 256-byte buffer, but an empty run as the first.
        const std::size_t end = offset == 0 && !first ? 256 : offset;
        first = false;
        // An end equal to at is allowed: an empty run that only switches between literal and fill.
        // In a 128-byte sector a later end of 0 has become 256 and is refused here.
        if (end < at || end > size) {
          why = "has a run ending at byte " + Decimal(end) + " after byte " + Decimal(at) + " of " + Decimal(size);
          return Record::Bad;
        }
        if (literal) {
          if (!in.Take(buffer.data() + at, end - at)) return Record::Cut;
        } else {
          uint8_t fill = 0;
          if (!in.Byte(fill)) return Record::Cut;
          std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(at), buffer.begin() + static_cast<std::ptrdiff_t>(end), fill);
        }
        at = end;
        literal = !literal;
      }
      return Record::Done;
    }
    case 0x44:  // the sector's last bytes
      if (!in.Byte(offset)) return Record::Cut;
      if (offset >= size) {
        why = "changes its end from byte " + Decimal(offset) + ", past its " + Decimal(size) + " bytes";
        return Record::Bad;
      }
      return in.Take(buffer.data() + offset, size - offset) ? Record::Done : Record::Cut;
    // There is no payload: the buffer is left alone and the caller stores it again under the new
    // number.
    case 0x46:  // the same as the sector stored before
      return Record::Done;
    case 0x47:
      return in.Take(buffer.data(), size) ? Record::Done : Record::Cut;
    default:
      why = "has the type $" + text::Hex(type, 2) + ", which DCM does not have";
      return Record::Bad;
  }
}

// The sector must be at least 1, which Decode checks first. Storing sector 5 of 128 bytes into
// empty buffers makes them 640 bytes long and writes at 512. A sector that comes twice keeps its
// later contents.
void Store(Decoded& decoded, uint32_t sector, const std::array<uint8_t, 256>& buffer) {
  const std::size_t size = decoded.sectorSize;
  if (decoded.buffers.size() < sector * size) decoded.buffers.resize(sector * size, 0);
  std::copy_n(buffer.begin(), size, decoded.buffers.begin() + static_cast<std::ptrdiff_t>((sector - 1) * size));
}

// The archive read with the density bits given (those of its first pass, or
// the other density of the same bits as Altirra writes them).
Decoded Decode(std::span<const uint8_t> bytes, uint8_t densityBits) {
  Decoded decoded;
  // The bits must be 0 to 2, as 3 would index past the table; ReadDcm refuses 3 before it calls.
  const Density& density = densities[densityBits];
  decoded.sectorSize = density.sectorSize;
  decoded.standardSectors = density.sectors;
  const std::size_t size = density.sectorSize;
  Cursor in{bytes};
  const uint8_t archive = bytes[0];
  std::array<uint8_t, 256> buffer{};
  uint32_t pass = 0;        // passes read
  uint8_t passNumber = 0;   // of the last one
  uint8_t firstBits = 0;
  bool outOfOrder = false;
  // Moves decoded out, with the warnings gathered so far, so each use must return at once.
  const auto fail = [&decoded](DiskFaultCode code, std::initializer_list<std::string_view> details) {
    decoded.fault = MakeFault(code, details);
    return std::move(decoded);
  };
  for (;;) {
    uint8_t type = 0;
    uint8_t info = 0;
    const std::string passName = "pass " + Decimal(pass + 1);
    if (!in.Byte(type)) {
      // A split set that ends cleanly between two passes lacks a part and is not cut. Each pass
      // counts as one part here.
      if (archive == splitArchive) {
        decoded.partsEnded = pass;
        return fail(DiskFaultCode::DcmParts, {});
      }
      return fail(DiskFaultCode::DcmCut, {"the header of " + passName});
    }
    if (type != archive) {
      return fail(DiskFaultCode::DcmPass,
                  {Decimal(pass + 1), "begins with $" + text::Hex(type, 2) + ", not the archive type of the first"});
    }
    uint32_t sector = 0;
    if (!in.Byte(info) || !in.Word(sector)) return fail(DiskFaultCode::DcmCut, {"the header of " + passName});
    const uint8_t number = info & 0x1F;
    if (pass == 0) {
      // Taken from the archive and not from densityBits, which may be the swapped density of a
      // second attempt; later passes are compared with what the first one says.
      firstBits = DensityBits(info);
      if (number != 1)
        decoded.warnings.push_back(MakeFault(DiskFaultCode::DcmHeader, {"the first pass is numbered " + Decimal(number) + ", not 1"}));
    } else {
      if (DensityBits(info) != firstBits) {
        return fail(DiskFaultCode::DcmPass, {Decimal(pass + 1), "changes the density of the archive"});
      }
      // Pass numbers have five bits, so 0 follows 31. A gap in them is only a warning.
      if (number != ((passNumber + 1) & 0x1F))
        decoded.warnings.push_back(MakeFault(DiskFaultCode::DcmHeader, {"pass " + Decimal(number) + " follows pass " +
                                                                        Decimal(passNumber)}));
    }
    passNumber = number;
    // The buffer of the previous sector starts afresh with each part of a
    // split set, and once only in a single archive.
    if (archive == splitArchive) buffer.fill(0);
    // At the top of each turn sector is the number the next record will be stored under: from the
    // pass header at first, then one higher or read from the archive.
    for (;;) {
      uint8_t record = 0;
      if (!in.Byte(record)) return fail(DiskFaultCode::DcmCut, {"the records of " + passName});
      // Tested before the sector number, because the number left after a pass's last record
      // belongs to no record and may be out of range.
      if ((record & 0x7F) == endOfPass) break;
      if (sector == 0 || sector > highestSector) {
        return fail(DiskFaultCode::DcmRecord, {Decimal(sector), "names a sector that no Diskcomm disk has (1 to 9999)"});
      }
      std::string why;
      switch (DecodeRecord(record, in, buffer, size, why)) {
        case Record::Done:
          break;
        case Record::Cut:
          return fail(DiskFaultCode::DcmCut, {"the record of sector " + Decimal(sector)});
        case Record::Bad:
          return fail(DiskFaultCode::DcmRecord, {Decimal(sector), why});
      }
      // A repeated sector counts as out of order too. Only the first case is reported, however
      // many follow.
      if (sector <= decoded.highest && !outOfOrder) {
        outOfOrder = true;
        decoded.warnings.push_back(MakeFault(DiskFaultCode::SectorOrder, {Decimal(sector), Decimal(decoded.highest)}));
      }
      Store(decoded, sector, buffer);
      decoded.highest = std::max(decoded.highest, sector);
      // Without the flag, the next sector's number comes after this record's payload, so it can be
      // read only once the record is decoded.
      if (record & sequential) {
        ++sector;
      } else if (!in.Word(sector)) {
        return fail(DiskFaultCode::DcmCut, {"the records of " + passName});
      }
    }
    ++pass;
    if (info & lastPass) break;
  }
  if (in.at < bytes.size())
    decoded.warnings.push_back(MakeFault(DiskFaultCode::TrailingBytes, {Decimal(bytes.size() - in.at)}));
  return decoded;
}

}  // namespace dcm

// Byte 4 is the first record's type, after the archive type, the information byte and the two
// bytes of the sector number. The pass must be numbered 1 here, though ReadDcm also takes an
// archive whose first pass is numbered 0.
bool LooksLikeDcm(std::span<const uint8_t> bytes) {
  using namespace dcm;
  return bytes.size() >= 5 && (bytes[0] == singleArchive || bytes[0] == splitArchive) && (bytes[1] & 0x1F) == 1 &&
         DensityBits(bytes[1]) != 3 && (IsRecordType(bytes[4]) || (bytes[4] & 0x7F) == endOfPass);
}

void ReadDcm(Image& image, std::span<const uint8_t> bytes, std::string_view name) {
  using namespace dcm;
  image.format = "DCM";
  if (bytes.size() < 2) return image.faults.push_back(MakeFault(DiskFaultCode::DcmCut, {"the header of pass 1"}));
  // A later part given by itself is not decoded: the image gets its part number and a warning, but
  // no sectors.
  if (bytes[0] == splitArchive && (bytes[1] & 0x1F) > 1) {
    image.splitPart = bytes[1] & 0x1F;
    return image.warnings.push_back(MakeFault(DiskFaultCode::DcmPart, {Decimal(image.splitPart)}));
  }
  const uint8_t bits = DensityBits(bytes[1]);
  if (bits == 3) return image.faults.push_back(MakeFault(DiskFaultCode::DcmPass, {"1", "gives density bits 11, which no disk has"}));
  Decoded decoded = Decode(bytes, bits);
  // Altirra writes the bits of double and enhanced density the other way
  // round (and numbers the pass 0): an archive that fails as one is read as
  // the other.
  if (decoded.fault && bits != 0 && (bytes[1] & 0x1F) == 0) {
    // The exclusive or turns 1 into 2 and 2 into 1. Bits of 0 are kept out above because they
    // would become 3. When both attempts fail, the fault of the first stands.
    Decoded other = Decode(bytes, bits ^ 3);
    if (!other.fault) {
      other.warnings.insert(other.warnings.begin(),
                            MakeFault(DiskFaultCode::DcmHeader, {"the density bits say " + std::string(densities[bits].name) +
                                                                 " density, the records are of " +
                                                                 std::string(densities[bits ^ 3].name) + " (as Altirra writes them)"}));
      decoded = std::move(other);
    }
  }
  image.warnings = std::move(decoded.warnings);
  // Must come before the general fault check: Decode's own fault for this case has no details, and
  // the one made here names the part to look for.
  if (decoded.partsEnded != 0) {
    const uint32_t next = decoded.partsEnded + 1;
    const std::string nextName = SplitPartName(name, next);
    return image.faults.push_back(MakeFault(
        DiskFaultCode::DcmParts, {"the split set stops after " + Decimal(decoded.partsEnded) + (next == 2 ? " part" : " parts") +
                                  ", before its last pass: part " + Decimal(next) +
                                  (nextName.empty() ? std::string() : " (" + nextName + ")") + " is missing"}));
  }
  if (decoded.fault) return image.faults.push_back(std::move(*decoded.fault));
  // The disk has at least its density's standard size, with sectors the archive leaves out as
  // zeros. A single-density archive that stores sector 800 gives 800 sectors, not 720.
  const uint32_t count = std::max(decoded.standardSectors, decoded.highest);
  const std::size_t size = decoded.sectorSize;
  decoded.buffers.resize(count * size, 0);
  image.sectorSize = decoded.sectorSize;
  image.sectorCount = count;
  if (size == shortSector) {
    image.unpacked = std::move(decoded.buffers);
  } else {
    // The boot sectors keep the first 128 bytes of their buffers.
    image.boot = BootLayout::Logical;
    // Each of the three boot sectors is 128 bytes short of 256, so 720 sectors take 184320 - 384 =
    // 183936 bytes.
    image.unpacked.reserve(count * size - bootSectors * shortSector);
    for (uint32_t index = 0; index < count; ++index) {
      const auto from = decoded.buffers.begin() + static_cast<std::ptrdiff_t>(index * size);
      image.unpacked.insert(image.unpacked.end(), from, from + static_cast<std::ptrdiff_t>(index < bootSectors ? shortSector : size));
    }
  }
  image.data = image.unpacked;
}

// Only lengthens, never shortens. The added zero sectors are all of full size, which holds only
// past the three boot sectors. Going from 720 to 1040 sectors of 128 bytes adds 40960 bytes,
// worked out before sectorCount changes.
void ExtendDcm(Image& image, uint32_t sectors) {
  if (sectors <= image.sectorCount || image.sectorCount < 3) return;
  image.unpacked.resize(image.unpacked.size() + std::size_t{sectors - image.sectorCount} * image.sectorSize, 0);
  image.sectorCount = sectors;
  image.data = image.unpacked;
}

// The header is tested first to spare the decoding, which is then needed in full: only a part that
// reads without another fault up to its end counts as open.
bool IsOpenSplitSet(std::span<const uint8_t> bytes) {
  using namespace dcm;
  if (bytes.size() < 2 || bytes[0] != splitArchive || (bytes[1] & 0x1F) != 1 || (bytes[1] & lastPass) != 0) return false;
  Image image;
  ReadDcm(image, bytes, {});
  return !image.faults.empty() && image.faults.front().code == DiskFaultCode::DcmParts;
}

// Replaces the digits just before the extension, padded with zeros to their old width:
// "disk01.dcm" gives "disk02.dcm" for part 2, and "disk9.dcm" gives "disk10.dcm" for part 10.
// Empty when there are no digits there.
std::string SplitPartName(std::string_view first, uint32_t part) {
  const std::size_t slash = first.rfind('/');
  const std::size_t dot = first.rfind('.');
  // A dot before the last slash belongs to a directory, so the name then has no extension and its
  // digits are looked for at the very end.
  std::size_t end = dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? first.size() : dot;
  std::size_t begin = end;
  while (begin > 0 && first[begin - 1] >= '0' && first[begin - 1] <= '9') --begin;
  if (begin == end || (slash != std::string_view::npos && begin <= slash)) return {};
  std::string digits = Decimal(part);
  if (digits.size() < end - begin) digits.insert(0, end - begin - digits.size(), '0');
  return std::string(first.substr(0, begin)) + digits + std::string(first.substr(end));
}

}  // namespace disk
