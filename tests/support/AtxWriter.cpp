/*
 * Turns a test disk into an ATX image in memory. The constructor copies the sectors into lists of
 * copies, one list a sector, the chained calls edit those lists, and Build lays them out track by
 * track without changing them. Offsets inside a track record count from the start of that record,
 * so the order of its chunks and the offset arithmetic must agree.
 */
#include "support/AtxWriter.h"

#include <algorithm>

namespace {

constexpr uint32_t tracks = 40;

// Overwrites two bytes in place, low byte first, and does not grow the vector: both must exist
// already.
void Put16(Bytes& bytes, std::size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t at, uint32_t value) {
  Put16(bytes, at, value);
  Put16(bytes, at + 2, value >> 16);
}

// The length in the first four bytes includes the 8-byte chunk header, so a chunk with an empty
// body gives 8.
Bytes Chunk(uint8_t type, uint8_t index, uint16_t aux, const Bytes& body) {
  Bytes chunk(8, 0);
  Put32(chunk, 0, static_cast<uint32_t>(8 + body.size()));
  chunk[4] = type;
  chunk[5] = index;
  Put16(chunk, 6, aux);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

}  // namespace

// 1040 sectors of 128 bytes give 26 a track and density 1, 720 give 18 and 0. The disk is held by
// reference and must outlive the writer.
AtxWriter::AtxWriter(const DiskBuilder& disk)
    : disk(disk),
      perTrack(disk.SectorSize() == 128 && disk.Sectors() > 720 ? 26 : 18),
      density(disk.SectorSize() == 256 ? 2 : perTrack == 26 ? 1 : 0),
      reversed(tracks, false) {
  for (uint32_t number = 1; number <= tracks * perTrack; ++number) {
    // Sectors past the disk's end and the short boot sectors of a 256-byte disk are filled up with
    // zeros, so each copy has the full sector size.
    Bytes data = number <= disk.Sectors() ? disk.Sector(number) : Bytes{};
    data.resize(disk.SectorSize(), 0);
    copies[number].push_back({data});
  }
}

AtxWriter& AtxWriter::AddCopy(uint32_t sector, const Bytes& data, uint8_t status) {
  Bytes sized = data;
  sized.resize(disk.SectorSize(), 0);
  copies[sector].push_back({sized, status});
  return *this;
}

AtxWriter& AtxWriter::Status(uint32_t sector, uint8_t status) {
  // Replaces the whole status, so a call after Weak drops the bit Weak set. The sector must still
  // have a copy.
  copies[sector].front().status = status;
  return *this;
}

AtxWriter& AtxWriter::Weak(uint32_t sector, uint16_t from) {
  copies[sector].front().weakFrom = from;
  copies[sector].front().status |= 0x40;
  return *this;
}

AtxWriter& AtxWriter::Remove(uint32_t sector) {
  // The emptied list stays in the map, so that copies.at in Build still finds the sector.
  copies[sector].clear();
  return *this;
}

AtxWriter& AtxWriter::Reversed(uint32_t track) {
  reversed[track] = true;
  return *this;
}

Bytes AtxWriter::Build() const {
  const std::size_t size = disk.SectorSize();
  Bytes image(48, 0);
  std::copy_n("AT8X", 4, image.begin());
  Put16(image, 4, 1);
  Put16(image, 6, 1);
  image[18] = density;
  Put32(image, 28, 48);
  for (uint32_t track = 0; track < tracks; ++track) {
    struct Listed {
      uint8_t number;
      const Copy* copy;
    };
    std::vector<Listed> listed;
    for (uint32_t index = 0; index < perTrack; ++index) {
      const uint32_t sector = track * perTrack + index + 1;
      for (const Copy& copy : copies.at(sector)) listed.push_back({static_cast<uint8_t>(index + 1), &copy});
    }
    if (reversed[track]) std::reverse(listed.begin(), listed.end());
    const std::size_t count = listed.size();
    const std::size_t listAt = 32;
    // The data chunk follows the 32-byte record header and the sector list: with 18 entries it
    // starts at 32 + 8 + 144 = 184, and the first sector's bytes at 192.
    const std::size_t dataAt = listAt + 8 + 8 * count;
    Bytes list;
    Bytes data;
    Bytes weak;
    for (std::size_t entry = 0; entry < count; ++entry) {
      const Copy& copy = *listed[entry].copy;
      Bytes header(8, 0);
      header[0] = listed[entry].number;
      header[1] = copy.status;
      Put16(header, 2, static_cast<uint32_t>(entry * 26042 / std::max<std::size_t>(count, 1)));
      // A copy with missing data keeps its list entry, with offset 0, and adds nothing to the data
      // chunk.
      if (!(copy.status & missingData)) {
        Put32(header, 4, static_cast<uint32_t>(dataAt + 8 + data.size()));
        data.insert(data.end(), copy.data.begin(), copy.data.end());
      }
      list.insert(list.end(), header.begin(), header.end());
      if (copy.weakFrom >= 0) {
        // The chunk names its sector by position in the list, not by number, so the list must
        // already be in its final order.
        const Bytes chunk = Chunk(0x10, static_cast<uint8_t>(entry), static_cast<uint16_t>(copy.weakFrom), {});
        weak.insert(weak.end(), chunk.begin(), chunk.end());
      }
    }
    Bytes record(32, 0);
    record[8] = static_cast<uint8_t>(track);
    Put16(record, 10, static_cast<uint32_t>(count));
    if (size == 256) {
      record[14] = 1;
      Put32(record, 16, 0x02);  // MFM
    }
    Put32(record, 20, static_cast<uint32_t>(listAt));
    for (const Bytes& part : {Chunk(0x01, 0, 0, list), Chunk(0x00, 0, 0, data), weak, Bytes(8, 0)})
      record.insert(record.end(), part.begin(), part.end());
    Put32(record, 0, static_cast<uint32_t>(record.size()));
    image.insert(image.end(), record.begin(), record.end());
  }
  Put32(image, 32, static_cast<uint32_t>(image.size()));
  return image;
}
