#pragma once
// Which file or directory uses each sector of a disk, as a reader walks it:
// a sector is read for one user only, so that however the links run, every
// sector is read at most once and the walk stays linear in the disk's size.
// A user coming back to its own sector is a loop; one coming to a sector of
// another is a cross-link, told to the one that comes: the other keeps the
// sector and reads on. The readers of files go in step (ReadInStep), so that
// a sector belongs to the file that reaches it first from its start. The
// bitmap check counts the sectors used that the file system marks free.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/DiskFaults.h"
#include "disk/DiskImage.h"
#include "disk/DiskListing.h"

namespace disk {

// The little-endian word at bytes[at], bytes[at + 1].
inline uint16_t WordAt(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// What a file system's bitmap says about a sector: free, in use, or nothing
// (beyond the bitmap).
class VolumeBitmap {
 public:
  VolumeBitmap() = default;
  explicit VolumeBitmap(uint32_t sectorCount) : state(sectorCount + 1, unknown) {}
  void Set(uint32_t sector, bool free) {
    if (sector < state.size()) state[sector] = free ? freeSector : usedSector;
  }
  // Bits in bitmap order from first: the most significant bit of each byte
  // first, a set bit meaning free.
  void SetBits(uint32_t first, const uint8_t* bytes, std::size_t count) {
    for (std::size_t bit = 0; bit < count * 8; ++bit) Set(first + static_cast<uint32_t>(bit), bytes[bit / 8] >> (7 - bit % 8) & 1);
  }
  bool MarkedFree(uint32_t sector) const { return sector < state.size() && state[sector] == freeSector; }

 private:
  static constexpr uint8_t unknown = 0;
  static constexpr uint8_t usedSector = 1;
  static constexpr uint8_t freeSector = 2;
  std::vector<uint8_t> state;
};

class SectorUse {
 public:
  SectorUse(uint32_t sectorCount, VolumeBitmap bitmap, std::string bitmapName);

  // A new user: a file of the listing (by its index), or a directory or other
  // structure that has no line, by the words that name it ("the directory UTILS").
  uint32_t AddFile(std::size_t fileIndex, const std::string& path);
  uint32_t AddStructure(std::string name);

  static constexpr uint32_t noUser = 0xFFFFFFFF;
  // The user that took sector, or noUser.
  uint32_t OwnerOf(uint32_t sector) const { return sector < owner.size() ? owner[sector] - 1 : noUser; }

  enum class Claim : uint8_t { Taken, Loop, CrossLink };
  // Takes sector for user. On a cross-link user gets the fault, naming the
  // owner: a file's through listing, a structure's in the listing's faults.
  Claim Take(uint32_t sector, uint32_t user, DiskListing& listing);

  // The bitmap warning, when sectors that files use are marked free.
  void AddBitmapWarning(DiskListing& listing) const;

 private:
  struct User {
    std::string name;
    std::size_t fileIndex;  // npos for a structure
    bool crossLinked = false;
  };
  void AddFault(uint32_t user, DiskFault fault, DiskListing& listing);

  std::vector<uint32_t> owner;  // by sector; 0 for none, else the user's number + 1
  std::vector<User> users;
  VolumeBitmap bitmap;
  std::string bitmapName;  // "VTOC", "bitmap"
  uint64_t markedFree = 0;
};

// The fault of a file or directory that reads sector, when the image holds
// it with a flaw (see SectorFlaw).
std::optional<DiskFault> FlawFault(const Image& image, uint32_t sector);

// Adds fault to the file unless it has one of that code already.
void AddFileFault(DiskFile& file, DiskFault fault);

// The fault of a link (from: "sector 12", "the directory entry") to a sector
// that the image does not hold: past the end of an image cut short where the
// disk it was taken from has the sector, else a bad link.
DiskFault LinkFault(const std::string& from, uint32_t sector, uint32_t imageSectors, uint32_t diskSectors);

// Runs readers in rounds until each is done, each reader reading one sector
// a round, in their order: so a sector goes to the reader that reaches it in
// the fewest sectors from its start, and on a tie to the one first in order.
// Reader::Step() reads a sector and returns false once the reader is done,
// so the rounds cost one step for each sector read and one for each reader.
template <typename Reader>
void ReadInStep(std::vector<Reader>& readers) {
  std::vector<Reader*> running;
  running.reserve(readers.size());
  for (Reader& reader : readers) running.push_back(&reader);
  while (!running.empty()) {
    std::size_t kept = 0;
    for (Reader* reader : running) {
      if (reader->Step()) running[kept++] = reader;
    }
    running.resize(kept);
  }
}

}  // namespace disk
