/*
 * Recognises a DOS 2 family disk from its VTOC and size, then lists its files with their bytes and
 * faults. ListDos2Files keeps the open directories on a stack of Level instead of recursing; it
 * decodes one 16-byte entry at a time and hands each file's chain to ReadChain. Directories and
 * chains claim their sectors through the same SectorUse, so links that run in a circle still come
 * to an end. A fault ends only the chain or directory it is found in, and the walk goes on with
 * the next entry.
 */
#include "disk/Dos2Directory.h"

#include <algorithm>
#include <vector>

#include "disk/AtariNames.h"

namespace disk {
namespace {

// 8 sectors of 8 entries: an entry number runs from 0 to 63 and so fits the six bits a data sector
// has for it.
constexpr uint32_t entriesPerDirectory = 64;
constexpr uint32_t entriesPerSector = 8;
constexpr uint32_t entrySize = 16;
// The most VTOC byte 0 says on a MyDOS disk: 2 and the extra VTOC sectors of a
// disk of 65,535 sectors.
constexpr uint8_t highestMyDosCode = 2 + 34;

constexpr uint8_t flagOpen = 0x01;
constexpr uint8_t flagDos2 = 0x02;
constexpr uint8_t flagWideLinks = 0x04;
constexpr uint8_t flagDirectory = 0x10;
constexpr uint8_t flagLocked = 0x20;
constexpr uint8_t flagInUse = 0x40;
constexpr uint8_t flagDeleted = 0x80;

// Low byte first: $69 $01 gives $0169, 361. The caller must see that at + 1 lies within bytes.
uint16_t Word(std::span<const uint8_t> bytes, std::size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

struct Entry {
  uint8_t flags;
  uint16_t count;
  uint16_t first;
  std::string name;
};

Entry ReadEntry(std::span<const uint8_t> bytes) {
  return {bytes[0], Word(bytes, 1), Word(bytes, 3), AtariFileName(bytes.subspan(5, 8), bytes.subspan(13, 3))};
}

struct Chain {
  uint32_t first;
  uint32_t count;   // as the directory gives it
  uint32_t number;  // the entry's index in its directory, which each sector repeats
  bool dos1;        // DOS 1: the last sector has bit 7 of its count set, the others are full
  bool wide;        // 16-bit links, no file numbers
};

// Reads a file's chain into its bytes, taking each sector for it.
void ReadChain(const Image& image, const Chain& chain, std::size_t fileIndex, uint32_t user, SectorUse& use,
               DiskListing& listing) {
  const std::string total = Decimal(image.sectorCount);
  // Names where the current link came from, so that a fault points at the sector holding the bad
  // link, not at its target.
  std::string from = "the directory entry";
  uint32_t sector = chain.first;
  uint32_t read = 0;
  bool ended = false;
  for (;;) {
    // Zero gets here only from the directory entry, since a zero link inside the chain ends the
    // loop below.
    if (sector == 0 || sector > image.sectorCount) {
      AddFileFault(listing.files[fileIndex], MakeFault(DiskFaultCode::BadLink, {from, Decimal(sector), total}));
      break;
    }
    const std::span<const uint8_t> data = image.Sector(sector);
    // The last three bytes are not data, so a 128-byte sector holds at most 125.
    const std::size_t area = data.size() - 3;
    const uint8_t link = data[area];
    // DOS stops at a sector of another file's number: error 164.
    if (!chain.wide && link >> 2 != chain.number && use.OwnerOf(sector) != user) {
      // Told before Take, so the file does not claim the sector and no cross-link is reported for
      // it.
      AddFileFault(listing.files[fileIndex], MakeFault(DiskFaultCode::FileNumber, {Decimal(sector), Decimal(link >> 2),
                                                                                  Decimal(chain.number)}));
      break;
    }
    const SectorUse::Claim claim = use.Take(sector, user, listing);
    // Take reports a cross-link to both users itself but leaves a loop to its caller.
    if (claim == SectorUse::Claim::Loop)
      AddFileFault(listing.files[fileIndex], MakeFault(DiskFaultCode::Loop, {from, Decimal(sector)}));
    if (claim != SectorUse::Claim::Taken) break;
    ++read;
    const uint8_t countByte = data[area + 2];
    // In DOS 1, $85 means a last sector of 5 bytes and $05 a full one; otherwise the byte is the
    // count itself.
    std::size_t used = chain.dos1 ? (countByte & 0x80 ? countByte & 0x7F : area) : countByte;
    DiskFile& file = listing.files[fileIndex];
    if (used > area) {
      AddFileFault(file, MakeFault(DiskFaultCode::ByteCount, {Decimal(sector), Decimal(used), Decimal(area)}));
      // Keeps the link bytes out of the file: a count of 200 in a 128-byte sector is cut to 125.
      used = area;
    }
    file.bytes.insert(file.bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used));
    // With link $15 and low byte $2A, a normal file is number 5 and goes on at $12A, sector 298;
    // with wide links the same bytes give $152A, sector 5418.
    const uint32_t next = chain.wide ? uint32_t{link} << 8 | data[area + 1] : uint32_t{link & 0x03u} << 8 | data[area + 1];
    if (next == 0) {
      ended = true;
      break;
    }
    from = "sector " + Decimal(sector);
    sector = next;
  }
  DiskFile& file = listing.files[fileIndex];
  file.sectors = read;
  // A chain cut by a fault is short for that reason alone.
  if (ended && read != chain.count)
    AddFileFault(file, MakeFault(DiskFaultCode::Count, {Decimal(chain.count), Decimal(read)}));
}

// One open directory. The stack of them is the path from the root, and next keeps the place to
// resume at once a subdirectory is done.
struct Level {
  uint32_t first;    // its first sector
  std::string path;  // "" for the root
  uint32_t user;
  uint32_t next = 0;  // the next entry to read
};

std::string DirectoryName(const std::string& path) { return path.empty() ? "the directory" : "the directory " + path; }

bool OnPath(const std::vector<Level>& levels, uint32_t user) {
  return std::any_of(levels.begin(), levels.end(), [&](const Level& level) { return level.user == user; });
}

// Takes the 8 sectors of a directory for it; false, with the fault told, when
// it cannot be read.
bool EnterDirectory(const Image& image, const std::vector<Level>& levels, const Level& level, SectorUse& use,
                    DiskListing& listing) {
  const std::string name = DirectoryName(level.path);
  // All 8 sectors must exist: on a disk of 720 a directory may start at 713 but not at 714.
  if (level.first == 0 || level.first + directorySectors - 1 > image.sectorCount) {
    // The first sector that is missing: on 720 sectors, a start of 715 reports 721 and a start of
    // 900 reports 900.
    const uint32_t beyond = level.first == 0 ? 0 : std::max(level.first, image.sectorCount + 1);
    listing.faults.push_back(MakeFault(DiskFaultCode::BadLink, {"the entry of " + name, Decimal(beyond),
                                                               Decimal(image.sectorCount)}));
    return false;
  }
  // The root enters with an empty stack, so the limit counts the levels below it.
  if (levels.size() > deepestDirectory) {
    listing.faults.push_back(MakeFault(DiskFaultCode::Depth, {level.path, Decimal(deepestDirectory)}));
    return false;
  }
  for (uint32_t sector = level.first; sector < level.first + directorySectors; ++sector) {
    const uint32_t owner = use.OwnerOf(sector);
    // A sector of a directory still open means a circle, told once here; one of any other user is
    // left to Take, which tells both as a cross-link.
    if (owner != SectorUse::noUser && OnPath(levels, owner)) {
      listing.faults.push_back(MakeFault(DiskFaultCode::Loop, {name, Decimal(sector)}));
      return false;
    }
    if (use.Take(sector, level.user, listing) != SectorUse::Claim::Taken) return false;
  }
  return true;
}

}  // namespace

Dos2Kind Dos2KindOf(const Image& image) {
  // The directory ends at sector 368, so a shorter image is refused before the VTOC is read.
  if (image.sectorSize == 512 || image.sectorCount < directorySector + directorySectors - 1) return Dos2Kind::None;
  const std::span<const uint8_t> vtoc = image.Sector(vtocSector);
  const uint8_t code = vtoc[0];
  const uint16_t usable = Word(vtoc, 1);
  if (code < 2 || code > highestMyDosCode || usable == 0 || usable > image.sectorCount) return Dos2Kind::None;
  const bool enhanced = image.sectorCount == 1040 && image.sectorSize == 128;
  // With code 2, 720 sectors and 707 usable are Atari DOS 2, but 708 usable are MyDOS. Above 720
  // sectors only 1040 of 128 bytes is DOS 2.5.
  if (code > 2 || (image.sectorCount > 720 && !enhanced) || (image.sectorCount == 720 && usable == 708))
    return Dos2Kind::MyDos;
  return enhanced ? Dos2Kind::AtariDos25 : Dos2Kind::AtariDos2;
}

void ListDos2Files(const Image& image, const Dos2Rules& rules, SectorUse& use, DiskListing& listing) {
  std::vector<Level> levels;
  const Level root{directorySector, "", use.AddStructure(DirectoryName(""))};
  if (!EnterDirectory(image, levels, root, use, listing)) return;
  levels.push_back(root);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == entriesPerDirectory) {
      levels.pop_back();
      continue;
    }
    // Advanced before the entry is handled, so every continue below moves on. The number is also
    // what the file's sectors must carry.
    const uint32_t number = level.next++;
    // Entry 13 of the root is in sector 362 at offset 80.
    const std::span<const uint8_t> bytes =
        image.Sector(level.first + number / entriesPerSector).subspan(number % entriesPerSector * entrySize, entrySize);
    const Entry entry = ReadEntry(bytes);
    // An entry never used ends the directory.
    if (entry.flags == 0) {
      // Marks the directory as read through, and the next round pops it.
      level.next = entriesPerDirectory;
      continue;
    }
    if (entry.flags & flagDeleted) continue;
    const std::string path = JoinPath(level.path, entry.name);
    // Tested before the in-use flags, so $10 is enough to enter a directory.
    if (rules.subdirectories && (entry.flags & flagDirectory)) {
      const Level below{entry.first, path, use.AddStructure(DirectoryName(path))};
      // The push may move the stack's storage and leave level dangling, so nothing may use level
      // after it.
      if (EnterDirectory(image, levels, below, use, listing)) levels.push_back(below);
      continue;
    }
    // $03 counts as a closed file here, while $43 is still one left open.
    const bool dos25File = rules.highSectorFiles && (entry.flags & (flagInUse | flagDos2 | flagOpen)) == (flagDos2 | flagOpen);
    if (!(entry.flags & (flagInUse | flagOpen))) continue;
    // Taken before the push, so it is the index of the new file.
    const std::size_t fileIndex = listing.files.size();
    listing.files.push_back({path, (entry.flags & flagLocked) != 0, 0, {}, {}});
    // A file left open is still listed and its chain read.
    if ((entry.flags & flagOpen) && !dos25File) AddFileFault(listing.files.back(), MakeFault(DiskFaultCode::OpenFile));
    const Chain chain{entry.first, entry.count, number, !(entry.flags & flagDos2),
                      rules.wideLinks && (entry.flags & flagWideLinks) != 0};
    ReadChain(image, chain, fileIndex, use.AddFile(fileIndex, path), use, listing);
  }
}

}  // namespace disk
