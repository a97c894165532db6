#include "disk/Dos2Directory.h"

#include <algorithm>
#include <vector>

#include "disk/AtariNames.h"
#include "disk/SectorUse.h"

namespace disk {
namespace {

constexpr uint32_t entriesPerDirectory = 64;
constexpr uint32_t entriesPerSector = 8;
constexpr uint32_t entrySize = 16;
// The most VTOC byte 0 says on a MyDOS disk: 2 and the extra VTOC sectors of a
// disk of 65,535 sectors.
constexpr uint8_t highestMyDosCode = 2 + 34;
constexpr uint16_t dos25Usable = 1010;  // VTOC bytes 1-2 on a disk of DOS 2.5
constexpr uint32_t dos25Vtoc2 = 1024;
constexpr uint32_t largestDisk = 65535;  // sectors, as many as a drive can address

constexpr uint8_t flagOpen = 0x01;
constexpr uint8_t flagDos2 = 0x02;
constexpr uint8_t flagWideLinks = 0x04;
constexpr uint8_t flagDirectory = 0x10;
constexpr uint8_t flagLocked = 0x20;
constexpr uint8_t flagInUse = 0x40;
constexpr uint8_t flagDeleted = 0x80;


struct Entry {
  uint8_t flags;
  uint16_t count;
  uint16_t first;
  std::string name;
};

Entry ReadEntry(std::span<const uint8_t> bytes) {
  return {bytes[0], WordAt(bytes, 1), WordAt(bytes, 3), AtariFileName(bytes.subspan(5, 8), bytes.subspan(13, 3))};
}

struct Chain {
  uint32_t first;
  uint32_t count;   // as the directory gives it
  uint32_t number;  // the entry's index in its directory, which each sector repeats
  bool dos1;        // DOS 1: the last sector has bit 7 of its count set, the others are full
  bool wide;        // 16-bit links, no file numbers
};

// Reads a file's chain into its bytes a sector at a time, taking each sector
// for it: first as many as its directory entry counts, then, once every file
// has read those, the rest.
class ChainReader {
 public:
  ChainReader(const Image& image, uint32_t diskSectors, const Chain& chain, std::size_t fileIndex, uint32_t user,
              SectorUse& use, DiskListing& listing)
      : image(image), diskSectors(diskSectors), chain(chain), fileIndex(fileIndex), user(user), use(use), listing(listing),
        sector(chain.first) {}

  // Reads the next sector; false when the chain has ended, with its faults
  // told, or has read the sectors the directory gives it until GoPastCount.
  bool Step() {
    DiskFile& file = listing.files[fileIndex];
    if (ended || (!pastCount && file.sectors >= chain.count)) return false;
    if (sector == 0 || sector > image.sectorCount) {
      AddFileFault(file, LinkFault(from, sector, image.sectorCount, diskSectors));
      return Stop(false);
    }
    const std::span<const uint8_t> data = image.Sector(sector);
    if (std::optional<DiskFault> flaw = FlawFault(image, sector)) AddFileFault(listing.files[fileIndex], std::move(*flaw));
    const std::size_t area = data.size() - 3;
    const uint8_t link = data[area];
    // DOS stops at a sector of another file's number: error 164.
    if (!chain.wide && link >> 2 != chain.number && use.OwnerOf(sector) != user) {
      AddFileFault(file, MakeFault(DiskFaultCode::FileNumber, {Decimal(sector), Decimal(link >> 2), Decimal(chain.number)}));
      return Stop(false);
    }
    const SectorUse::Claim claim = use.Take(sector, user, listing);
    if (claim == SectorUse::Claim::Loop) AddFileFault(file, MakeFault(DiskFaultCode::Loop, {from, Decimal(sector)}));
    if (claim != SectorUse::Claim::Taken) return Stop(false);
    ++file.sectors;
    const uint8_t countByte = data[area + 2];
    std::size_t used = chain.dos1 ? (countByte & 0x80 ? countByte & 0x7F : area) : countByte;
    if (used > area) {
      AddFileFault(file, MakeFault(DiskFaultCode::ByteCount, {Decimal(sector), Decimal(used), Decimal(area)}));
      used = area;
    }
    file.bytes.insert(file.bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used));
    const uint32_t next = chain.wide ? uint32_t{link} << 8 | data[area + 1] : uint32_t{link & 0x03u} << 8 | data[area + 1];
    if (next == 0) return Stop(true);
    from = "sector " + Decimal(sector);
    sector = next;
    return true;
  }

  void GoPastCount() { pastCount = true; }

 private:
  // A chain cut by a fault is short for that reason alone.
  bool Stop(bool atItsEnd) {
    ended = true;
    DiskFile& file = listing.files[fileIndex];
    if (atItsEnd && file.sectors != chain.count)
      AddFileFault(file, MakeFault(DiskFaultCode::Count, {Decimal(chain.count), Decimal(file.sectors)}));
    return false;
  }

  const Image& image;
  uint32_t diskSectors;
  Chain chain;
  std::size_t fileIndex;
  uint32_t user;
  SectorUse& use;
  DiskListing& listing;
  uint32_t sector;
  std::string from = "the directory entry";
  bool ended = false;
  bool pastCount = false;
};

// One open directory. The stack of them is the path from the root, and next keeps the place to
// resume at once a subdirectory is done.
struct Level {
  uint32_t first;    // its first sector
  std::string path;  // "" for the root
  uint32_t user;
  uint32_t next = 0;  // the next entry to read
};

std::string Dos2DirectoryName(const std::string& path) { return path.empty() ? "the directory" : "the directory " + path; }

bool OnPath(const std::vector<Level>& levels, uint32_t user) {
  return std::any_of(levels.begin(), levels.end(), [&](const Level& level) { return level.user == user; });
}

// Takes the 8 sectors of a directory for it; false, with the fault told, when
// it cannot be read.
bool EnterDirectory(const Image& image, uint32_t diskSectors, const std::vector<Level>& levels, const Level& level,
                    SectorUse& use, DiskListing& listing) {
  const std::string name = Dos2DirectoryName(level.path);
  if (level.first == 0 || level.first + directorySectors - 1 > image.sectorCount) {
    const uint32_t beyond = level.first == 0 ? 0 : std::max(level.first, image.sectorCount + 1);
    listing.faults.push_back(LinkFault("the entry of " + name, beyond, image.sectorCount, diskSectors));
    return false;
  }
  if (levels.size() > deepestDirectory) {
    listing.faults.push_back(MakeFault(DiskFaultCode::Depth, {level.path, Decimal(deepestDirectory)}));
    return false;
  }
  for (uint32_t sector = level.first; sector < level.first + directorySectors; ++sector) {
    const uint32_t owner = use.OwnerOf(sector);
    if (owner != SectorUse::noUser && OnPath(levels, owner)) {
      listing.faults.push_back(MakeFault(DiskFaultCode::Loop, {name, Decimal(sector)}));
      return false;
    }
    if (use.Take(sector, level.user, listing) != SectorUse::Claim::Taken) return false;
  }
  return true;
}

// A VTOC keeps in use what DOS reserves: sectors 0-3 (byte 10, bits 7-4) and
// the VTOC and the directory, 360-368 (byte 55 and bit 7 of byte 56).
bool ReservesDosSectors(std::span<const uint8_t> vtoc) {
  return (vtoc[10] & 0xF0) == 0 && vtoc[55] == 0 && (vtoc[56] & 0x80) == 0;
}

}  // namespace

Dos2Kind Dos2KindOf(const Image& image) {
  if (image.sectorSize == 512 || image.sectorCount < directorySector + directorySectors - 1) return Dos2Kind::None;
  const std::span<const uint8_t> vtoc = image.Sector(vtocSector);
  const uint8_t code = vtoc[0];
  const uint16_t usable = WordAt(vtoc, 1);
  if (code < 2 || code > highestMyDosCode || usable == 0) return Dos2Kind::None;
  // A VTOC that counts more sectors than the image holds is of an image cut
  // short only when it is laid out as DOS formats it.
  if (usable > image.sectorCount && !ReservesDosSectors(vtoc)) return Dos2Kind::None;
  const bool singleDensity = image.sectorSize == 128;
  const bool enhanced = singleDensity && code == 2 &&
                        (image.sectorCount == 1040 || (image.sectorCount < 1040 && usable == dos25Usable));
  if (code > 2 || (image.sectorCount > 720 && !enhanced) || (image.sectorCount <= 720 && usable == 708))
    return Dos2Kind::MyDos;
  return enhanced ? Dos2Kind::AtariDos25 : Dos2Kind::AtariDos2;
}

uint32_t Dos2DiskSectors(const Image& image, DiskListing& listing) {
  const std::span<const uint8_t> vtoc = image.Sector(vtocSector);
  const uint32_t usable = WordAt(vtoc, 1);
  // Besides its usable sectors DOS keeps 3 boot sectors, the VTOC and 8 of
  // directory (MyDOS more VTOC sectors on a large disk, which byte 0 does not
  // count alike in every version: they are left out); DOS 2.5 keeps VTOC2 at
  // sector 1024.
  uint32_t needed = std::min(usable + 4 + directorySectors, largestDisk);
  if (Dos2KindOf(image) == Dos2Kind::AtariDos25) needed = std::max(needed, dos25Vtoc2);
  if (image.headerSectors == 0 && needed > image.sectorCount) {
    listing.faults.push_back(MakeFault(DiskFaultCode::ShortImage,
                                       {Decimal(image.sectorCount), Decimal(needed),
                                        "the VTOC's " + Decimal(usable) + " usable sectors need"}));
  }
  return std::max({image.sectorCount, image.headerSectors, needed});
}

void ListDos2Files(const Image& image, const Dos2Rules& rules, uint32_t diskSectors, SectorUse& use,
                   DiskListing& listing) {
  std::vector<Level> levels;
  const Level root{directorySector, "", use.AddStructure(Dos2DirectoryName(""))};
  if (!EnterDirectory(image, diskSectors, levels, root, use, listing)) return;
  levels.push_back(root);
  // The directories first, whose sectors are where their entries say; then
  // the files' chains in step.
  std::vector<ChainReader> readers;
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == entriesPerDirectory) {
      levels.pop_back();
      continue;
    }
    const uint32_t number = level.next++;
    const std::span<const uint8_t> bytes =
        image.Sector(level.first + number / entriesPerSector).subspan(number % entriesPerSector * entrySize, entrySize);
    const Entry entry = ReadEntry(bytes);
    // An entry never used ends the directory.
    if (entry.flags == 0) {
      level.next = entriesPerDirectory;
      continue;
    }
    if (entry.flags & flagDeleted) continue;
    const std::string path = JoinPath(level.path, entry.name);
    if (rules.subdirectories && (entry.flags & flagDirectory)) {
      const Level below{entry.first, path, use.AddStructure(Dos2DirectoryName(path))};
      if (EnterDirectory(image, diskSectors, levels, below, use, listing)) levels.push_back(below);
      continue;
    }
    const bool dos25File = rules.highSectorFiles && (entry.flags & (flagInUse | flagDos2 | flagOpen)) == (flagDos2 | flagOpen);
    if (!(entry.flags & (flagInUse | flagOpen))) continue;
    const std::size_t fileIndex = listing.files.size();
    listing.files.push_back({path, (entry.flags & flagLocked) != 0, 0, {}, {}});
    if ((entry.flags & flagOpen) && !dos25File) AddFileFault(listing.files.back(), MakeFault(DiskFaultCode::OpenFile));
    const Chain chain{entry.first, entry.count, number, !(entry.flags & flagDos2),
                      rules.wideLinks && (entry.flags & flagWideLinks) != 0};
    readers.emplace_back(image, diskSectors, chain, fileIndex, use.AddFile(fileIndex, path), use, listing);
  }
  // The sectors each entry counts first: a chain that runs on past its count
  // takes no sector from a file that needs it.
  ReadInStep(readers);
  for (ChainReader& reader : readers) reader.GoPastCount();
  ReadInStep(readers);
}

}  // namespace disk
