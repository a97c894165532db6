/*
 * Packs a test disk into DCM passes. Passes picks the sectors to store, gives each a record type,
 * forced or the shortest, and appends the payload that Payload makes. Most of the work hangs on
 * the buffer named before, which must follow what a reader has rebuilt so far, as some records
 * hold only the change against it. Single joins the passes into one archive, while Split returns
 * them apart.
 */
#include "support/DcmWriter.h"

#include <algorithm>
#include <optional>

namespace {

// The sector as Diskcomm keeps it: its full buffer, the boot sectors of a
// disk of 256-byte sectors padded with zeros.
Bytes Buffer(const DiskBuilder& disk, uint32_t number) {
  Bytes buffer = disk.Sector(number);
  buffer.resize(disk.SectorSize(), 0);
  return buffer;
}

// Runs, literal and fill by turns from a literal one, each given by the
// offset where it ends (0 for 256 after the first); a fill takes 4 bytes or more.
std::optional<Bytes> Runs(const Bytes& sector) {
  const std::size_t size = sector.size();
  Bytes out;
  std::size_t at = 0;
  bool filled = false;
  // An offset is one byte, so 256 wraps to 0.
  const auto end = [&](std::size_t offset) { out.push_back(static_cast<uint8_t>(offset == 256 ? 0 : offset)); };
  while (at < size) {
    // Looks for the next run of four equal bytes or more; shorter ones stay in the literal. A
    // 128-byte sector of 5, 6 and 126 zeros becomes 02 05 06 80 00.
    std::size_t fill = at;
    while (fill < size) {
      std::size_t same = fill;
      while (same < size && sector[same] == sector[fill]) ++same;
      if (same - fill >= 4) break;
      fill = same;
    }
    // A literal run to the end of a 256-byte sector would be written 0, an empty first run.
    if (at == 0 && fill == 256) return std::nullopt;
    end(fill);
    out.insert(out.end(), sector.begin() + static_cast<std::ptrdiff_t>(at), sector.begin() + static_cast<std::ptrdiff_t>(fill));
    at = fill;
    if (at >= size) break;
    std::size_t same = at;
    while (same < size && sector[same] == sector[at]) ++same;
    end(same);
    out.push_back(sector[at]);
    filled = true;
    at = same;
  }
  if (!filled) return std::nullopt;
  return out;
}

// The payload of a record of type for sector, against the buffer before.
Bytes Payload(uint8_t type, const Bytes& sector, const Bytes& before) {
  const std::size_t size = sector.size();
  Bytes out;
  switch (type) {
    case 0x41: {
      // Finds the end of the changed part, whose bytes then go out backwards. If byte 2 is the
      // last that differs, the payload is 02 and bytes 2, 1, 0; with no difference it is still 0
      // and byte 0.
      std::size_t last = size;
      while (last > 0 && sector[last - 1] == before[last - 1]) --last;
      const std::size_t offset = last == 0 ? 0 : last - 1;
      out.push_back(static_cast<uint8_t>(offset));
      for (std::size_t index = offset + 1; index-- > 0;) out.push_back(sector[index]);
      return out;
    }
    case 0x42:
      out.push_back(sector[0]);
      out.insert(out.end(), sector.begin() + 124, sector.begin() + 128);
      return out;
    case 0x43:
      // Needs a sector with a fill run; without one Runs returns nothing to dereference. Shortest
      // checks this first, but a forced $43 relies on the caller.
      return *Runs(sector);
    case 0x44: {
      // Stops at the last byte at the latest, so even an unchanged sector stores one byte.
      std::size_t first = 0;
      while (first + 1 < size && sector[first] == before[first]) ++first;
      out.push_back(static_cast<uint8_t>(first));
      out.insert(out.end(), sector.begin() + static_cast<std::ptrdiff_t>(first), sector.end());
      return out;
    }
    case 0x46:
      return out;
    default:
      return sector;
  }
}

// The shortest record for the sector.
uint8_t Shortest(const Bytes& sector, const Bytes& before) {
  if (sector == before) return 0x46;
  uint8_t best = 0x47;
  std::size_t bestSize = sector.size();
  for (const uint8_t type : {0x41, 0x44, 0x43}) {
    if (type == 0x43 && !Runs(sector)) continue;
    const std::size_t size = Payload(type, sector, before).size();
    // A tie keeps the earlier choice: raw first, then $41, $44 and $43.
    if (size < bestSize) {
      best = type;
      bestSize = size;
    }
  }
  return best;
}

}  // namespace

DcmWriter::DcmWriter(const DiskBuilder& disk) : disk(disk) {}

DcmWriter& DcmWriter::Force(uint32_t sector, uint8_t type) {
  forced[sector] = type;
  return *this;
}

DcmWriter& DcmWriter::WholeFirstRecords() {
  wholeFirst = true;
  return *this;
}

DcmWriter& DcmWriter::PassSize(std::size_t bytes) {
  passSize = bytes;
  return *this;
}

uint8_t DcmWriter::DensityBits() const {
  if (disk.SectorSize() == 256) return 1;
  return disk.Sectors() == 1040 ? 2 : 0;
}

std::vector<Bytes> DcmWriter::Passes(uint8_t archiveType) const {
  // The sectors stored: all but the zero ones, unless forced.
  std::vector<uint32_t> stored;
  for (uint32_t number = 1; number <= disk.Sectors(); ++number) {
    const Bytes& sector = disk.Sector(number);
    const bool zero = std::all_of(sector.begin(), sector.end(), [](uint8_t b) { return b == 0; });
    if (!zero || forced.count(number) != 0) stored.push_back(number);
  }
  std::vector<Bytes> passes;
  Bytes before(disk.SectorSize(), 0);
  std::size_t next = 0;
  do {
    // In a split set each pass starts from a zeroed buffer, so its first record does not depend on
    // the file before; in a single archive the buffer carries over.
    if (archiveType == 0xF9) before.assign(disk.SectorSize(), 0);
    Bytes records;
    const uint32_t first = next < stored.size() ? stored[next] : 1;
    while (next < stored.size() && records.size() < passSize) {
      const uint32_t number = stored[next];
      const Bytes sector = Buffer(disk, number);
      const auto force = forced.find(number);
      uint8_t type = force != forced.end() ? force->second : Shortest(sector, before);
      // These three types depend on the buffer, so they give way to a whole-sector record here,
      // even when forced.
      if (wholeFirst && records.empty() && (type == 0x41 || type == 0x44 || type == 0x46)) type = Runs(sector) ? 0x43 : 0x47;
      const Bytes payload = Payload(type, sector, before);
      ++next;
      const bool lastOfPass = next == stored.size() || records.size() + payload.size() + 1 >= passSize;
      // Sector 5 followed by 6 in raw records gives $C7 and no number; followed by 9 it gives $47,
      // the data, then 09 00. The test of lastOfPass comes first and keeps stored[next] in range.
      const bool sequential = lastOfPass || stored[next] == number + 1;
      records.push_back(static_cast<uint8_t>(type | (sequential ? 0x80 : 0)));
      records.insert(records.end(), payload.begin(), payload.end());
      if (!sequential) {
        records.push_back(static_cast<uint8_t>(stored[next]));
        records.push_back(static_cast<uint8_t>(stored[next] >> 8));
      }
      // The buffer holds what the reader rebuilt: for $42, only its first 128 bytes change.
      if (type == 0x42) {
        std::fill_n(before.begin(), 124, sector[0]);
        std::copy_n(sector.begin() + 124, 4, before.begin() + 124);
      } else {
        before = sector;
      }
      if (lastOfPass) break;
    }
    records.push_back(0x45);
    // Only five bits hold the number, so the 32nd pass is written as 0 and the 33rd as 1.
    const uint8_t passNumber = static_cast<uint8_t>((passes.size() + 1) & 0x1F);
    Bytes pass = {archiveType, static_cast<uint8_t>(passNumber | DensityBits() << 5), static_cast<uint8_t>(first),
                  static_cast<uint8_t>(first >> 8)};
    pass.insert(pass.end(), records.begin(), records.end());
    passes.push_back(pass);
  } while (next < stored.size());
  // The last pass is known only now. The loop body runs at least once, so even a disk of zeros has
  // a pass to mark.
  passes.back()[1] |= 0x80;
  return passes;
}

Bytes DcmWriter::Single() const {
  Bytes archive;
  for (const Bytes& pass : Passes(0xFA)) archive.insert(archive.end(), pass.begin(), pass.end());
  return archive;
}

std::vector<Bytes> DcmWriter::Split() const { return Passes(0xF9); }
