#pragma once
// Which file or directory uses each sector of a disk, as a reader walks it:
// a sector is read for one user only, so that however the links run, every
// sector is read at most once and the walk stays linear in the disk's size.
// A user coming back to its own sector is a loop; one coming to a sector of
// another is a cross-link, told to both. The bitmap check counts the sectors
// used that the file system marks free.

#include <cstdint>
#include <string>
#include <vector>

#include "disk/DiskFaults.h"
#include "disk/DiskListing.h"

namespace disk {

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
  // Takes sector for user. On a cross-link both users get the fault, each
  // naming the other: the file's through listing, a structure's in the
  // listing's faults.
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

// Adds fault to the file unless it has one of that code already.
void AddFileFault(DiskFile& file, DiskFault fault);

}  // namespace disk
