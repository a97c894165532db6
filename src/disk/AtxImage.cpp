/*
 * Decodes an ATX image into logical sectors in two stages. ReadAtx checks the file header and
 * walks the records, and ReadTrack turns a track record into a Track with its sector headers. Only
 * when the walk is over does LaySectors get a function that gathers, for one logical sector, the
 * headers on its track that carry its number, which may be none or several. A Track views the
 * caller's bytes, so they must outlive the table. Structural damage ends the reading with one
 * fault, while oddities that can be stepped over become warnings.
 */
#include "disk/AtxImage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "disk/SectorCopies.h"
#include "disk/SectorUse.h"

namespace disk {
// Named, not anonymous: the library compiles as one unit.
namespace atx {

constexpr std::size_t headerSize = 48;
constexpr std::size_t recordHeader = 8;
constexpr std::size_t trackHeader = 32;
constexpr std::size_t chunkHeader = 8;
constexpr std::size_t sectorHeader = 8;
constexpr uint32_t tracks = 40;

constexpr uint8_t chunkSectorList = 0x01;
constexpr uint8_t chunkWeak = 0x10;

// Bits of a sector header's status byte. A copy is sound only when all three are clear, and
// statusNoData also means that its data offset is not used.
constexpr uint8_t statusCrc = 0x08;
constexpr uint8_t statusNoData = 0x10;
constexpr uint8_t statusDeleted = 0x20;

// Low byte first, with no check of the range: the caller must know that four bytes are there. The
// top byte is cast before its shift because a promoted int would overflow from $80 up.
uint32_t Long(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// One sector header of a track, with what its chunks add.
struct Header {
  uint8_t number;
  uint8_t status;
  uint32_t dataOffset;  // from the start of the track record
  bool weak = false;
};

struct Track {
  bool present = false;
  std::span<const uint8_t> record;
  std::size_t dataSize = 0;  // stored for each sector
  std::vector<Header> headers;
};

std::string TrackName(uint32_t track) { return "track " + Decimal(track); }

// Reads one track record into track; false with the fault's words.
bool ReadTrack(std::span<const uint8_t> record, uint32_t number, std::size_t sectorSize, Track& track, std::string& why) {
  const uint16_t count = WordAt(record, 10);
  const uint32_t firstChunk = Long(record, 20);
  bool listed = false;
  // Pairs of sector entry and first weak byte, kept aside because a weak-bits chunk may come
  // before the sector list that its entry points into.
  std::vector<uint16_t> weakFrom;
  for (std::size_t at = firstChunk;;) {
    if (at > record.size() || record.size() - at < chunkHeader) {
      // A list without its terminating chunk ends with the record.
      if (at == record.size()) break;
      why = "a chunk of " + TrackName(number) + " runs past the end of its record";
      return false;
    }
    const uint32_t length = Long(record, at);
    // Must come before the length check, which would refuse the terminating chunk as shorter than
    // its own header.
    if (length == 0) break;
    if (length < chunkHeader || length > record.size() - at) {
      why = "a chunk of " + TrackName(number) + " gives a length of " + Decimal(length) + ", outside its record";
      return false;
    }
    const uint8_t type = record[at + 4];
    const uint8_t index = record[at + 5];
    if (type == chunkSectorList) {
      // For 18 sectors the chunk needs 8 + 8 * 18 = 152 bytes; a longer one is accepted.
      if (length < chunkHeader + sectorHeader * count) {
        why = "the sector list of " + TrackName(number) + " is shorter than its " + Decimal(count) + " sectors";
        return false;
      }
      track.headers.clear();
      for (std::size_t entry = 0; entry < count; ++entry) {
        const std::size_t from = at + chunkHeader + entry * sectorHeader;
        track.headers.push_back({record[from], record[from + 1], Long(record, from + 4)});
      }
      listed = true;
    } else if (type == chunkWeak) {
      // Compared with count, as the list may not have been read yet. With the demand below for a
      // list whenever count is not 0, this keeps the later indexing inside headers.
      if (index >= count) {
        why = "a weak-bits chunk of " + TrackName(number) + " names sector entry " + Decimal(index) + " of " + Decimal(count);
        return false;
      }
      weakFrom.push_back(index);
      weakFrom.push_back(WordAt(record, at + 6));
    }
    // Sector data, long-sector headers and chunks of other kinds add nothing read here.
    at += length;
  }
  if (!listed && count != 0) {
    why = TrackName(number) + " has no sector list";
    return false;
  }
  for (std::size_t at = 0; at + 1 < weakFrom.size(); at += 2) {
    // Weak bits that start at or after sectorSize, such as at byte 128 of a 128-byte sector, touch
    // nothing that is read, so the sector is not marked.
    if (weakFrom[at + 1] < sectorSize) track.headers[weakFrom[at]].weak = true;
  }
  // ReadAtx takes its subspans without a check of its own and relies on this one.
  for (const Header& header : track.headers) {
    if (header.status & statusNoData) continue;
    if (header.dataOffset > record.size() || record.size() - header.dataOffset < sectorSize) {
      why = "the data of sector " + Decimal(header.number) + " of " + TrackName(number) + " lies outside its record";
      return false;
    }
  }
  track.record = record;
  track.dataSize = sectorSize;
  track.present = true;
  return true;
}

}  // namespace atx

bool LooksLikeAtx(std::span<const uint8_t> bytes) {
  using namespace atx;
  return bytes.size() >= 4 && bytes[0] == 'A' && bytes[1] == 'T' && bytes[2] == '8' && bytes[3] == 'X';
}

void ReadAtx(Image& image, std::span<const uint8_t> bytes) {
  using namespace atx;
  image.format = "ATX";
  const auto refuse = [&image](std::string why) { image.faults.push_back(MakeFault(DiskFaultCode::AtxStructure, {why})); };
  if (bytes.size() < headerSize) return refuse("the header is cut short at " + Decimal(bytes.size()) + " bytes");
  const uint8_t density = bytes[18];
  if (density > 2) return refuse("the header gives density " + Decimal(density) + ", not 0, 1 or 2");
  const uint32_t perTrack = density == 1 ? 26 : 18;
  const uint16_t sectorSize = density == 2 ? 256 : 128;
  const uint32_t start = Long(bytes, 28);
  const uint32_t end = Long(bytes, 32);
  // Only a warning, since the walk is bounded by the real size and not by this field.
  if (end != bytes.size()) image.warnings.push_back(MakeFault(DiskFaultCode::ImageEnd, {Decimal(end), Decimal(bytes.size())}));
  if (start < headerSize || start > bytes.size()) return refuse("the first record is at " + Decimal(start) + ", outside the file");

  std::vector<Track> disk(tracks);
  std::vector<std::string> trackNotes;
  std::size_t at = start;
  while (bytes.size() - at >= recordHeader) {
    const uint32_t length = Long(bytes, at);
    // Some imagers pad the end with zero words.
    if (length == 0) break;
    if (length < recordHeader || length > bytes.size() - at)
      return refuse("the record at " + Decimal(at) + " gives a length of " + Decimal(length) + ", past the end of the file");
    const std::span<const uint8_t> record = bytes.subspan(at, length);
    // Moved on before the checks, so that each continue goes to the next record; the message below
    // subtracts the length again.
    at += length;
    if (WordAt(record, 4) != 0) continue;  // not a track
    if (record.size() < trackHeader) return refuse("the track record at " + Decimal(at - length) + " is cut short");
    const uint32_t number = record[8];
    if (record[9] != 0) {
      trackNotes.push_back(TrackName(number) + " of side " + Decimal(record[9]) + " is not read");
      continue;
    }
    if (number >= tracks) {
      trackNotes.push_back(TrackName(number) + " lies beyond the 40 tracks of a disk, and is not read");
      continue;
    }
    if (disk[number].present) {
      trackNotes.push_back(TrackName(number) + " is stored twice; the first is read");
      continue;
    }
    // Newer images give each track's sector size; older ones store 128 bytes, 256 in double density.
    const std::size_t trackSize = record[14] != 0 && record[14] <= 3 ? std::size_t{128} << record[14] : sectorSize;
    std::string why;
    // The smaller size is used: a 14th-offset byte of 1 gives 128 << 1 = 256, but on a disk of
    // 128-byte sectors only the first 128 bytes of each are taken.
    if (!ReadTrack(record, number, std::min<std::size_t>(trackSize, sectorSize), disk[number], why)) return refuse(why);
  }
  if (at < bytes.size() && !std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), [](uint8_t b) { return b == 0; }))
    image.warnings.push_back(MakeFault(DiskFaultCode::TrailingBytes, {Decimal(bytes.size() - at)}));
  for (const std::string& note : trackNotes) image.warnings.push_back(MakeFault(DiskFaultCode::AtxTrack, {note}));

  // Logical sectors count from 1. With 18 a track, sector 20 is on track 19 / 18 = 1 and has the
  // number 19 % 18 + 1 = 2.
  LaySectors(image, sectorSize, tracks * perTrack, [&](uint32_t logical) {
    const Track& track = disk[(logical - 1) / perTrack];
    const uint8_t number = static_cast<uint8_t>((logical - 1) % perTrack + 1);
    std::vector<SectorCopy> copies;
    for (const Header& header : track.headers) {
      if (header.number != number) continue;
      SectorCopy copy;
      copy.status = header.status;
      copy.hasData = (header.status & statusNoData) == 0;
      // Weak bits are reported separately and do not make a copy unsound here.
      copy.sound = (header.status & (statusCrc | statusNoData | statusDeleted)) == 0;
      copy.weak = header.weak;
      if (copy.hasData) copy.data = track.record.subspan(header.dataOffset, track.dataSize);
      copies.push_back(copy);
    }
    return copies;
  });
  AddFlawFaults(image);
}

}  // namespace disk
