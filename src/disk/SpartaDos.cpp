#include "disk/SpartaDos.h"

#include <algorithm>
#include <vector>

#include "disk/AtariNames.h"
#include "disk/SectorUse.h"

namespace disk {
namespace {

constexpr std::size_t entrySize = 23;
constexpr std::size_t mapHeader = 4;  // the next and the previous map

constexpr uint8_t statusLocked = 0x01;
constexpr uint8_t statusInUse = 0x08;
constexpr uint8_t statusDeleted = 0x10;
constexpr uint8_t statusDirectory = 0x20;
constexpr uint8_t statusOpen = 0x80;

uint16_t Word(std::span<const uint8_t> bytes, std::size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
uint32_t Triple(std::span<const uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | uint32_t{bytes[at + 2]} << 16; }

std::string VersionName(uint8_t version) {
  if (version == 0x11) return "SpartaDOS 1.x";
  if ((version & 0xF0) == 0x20) return "SpartaDOS 2.x";
  static constexpr char hex[] = "0123456789ABCDEF";
  return std::string("SpartaDOS (version $") + hex[version >> 4] + hex[version & 0x0F] + ")";
}

// What a walk of sector maps needs besides the image.
struct Walk {
  const Image& image;
  SectorUse& use;
  DiskListing& listing;
  uint64_t holesLeft;  // see ReadThroughMaps
};

struct Read {
  std::vector<uint8_t> bytes;
  uint32_t sectors = 0;
  std::vector<DiskFault> faults;
};

// Reads size bytes through the maps from firstMap, which from names, each
// sector taken for user. A fault ends the reading. Holes between data sectors
// are zeros; the map's last data sector ends the data, so a size beyond it is
// a fault of its own.
Read ReadThroughMaps(Walk& walk, uint32_t firstMap, uint32_t size, uint32_t user, std::string from) {
  const Image& image = walk.image;
  const std::string total = Decimal(image.sectorCount);
  Read read;
  const auto fault = [&](DiskFault found) { read.faults.push_back(std::move(found)); };
  // A cross-link is told through the listing; here it only stops the reading.
  const auto take = [&](uint32_t sector, const std::string& by) {
    const SectorUse::Claim claim = walk.use.Take(sector, user, walk.listing);
    if (claim == SectorUse::Claim::Loop) fault(MakeFault(DiskFaultCode::Loop, {by, Decimal(sector)}));
    return claim == SectorUse::Claim::Taken;
  };

  // The data sectors the size needs, as far as the maps list them.
  const std::size_t needed = (std::size_t{size} + image.sectorSize - 1) / image.sectorSize;
  std::vector<uint16_t> listed;
  bool broken = false;
  uint32_t map = firstMap;
  while (listed.size() < needed && !broken) {
    if (map == 0 && read.sectors > 0) break;  // the last map
    if (map == 0 || map > image.sectorCount) {
      fault(MakeFault(DiskFaultCode::BadLink, {from, Decimal(map), total}));
      broken = true;
      break;
    }
    if (!take(map, from)) {
      broken = true;
      break;
    }
    ++read.sectors;
    const std::span<const uint8_t> entries = image.Sector(map);
    from = "map sector " + Decimal(map);
    for (std::size_t at = mapHeader; at + 2 <= entries.size() && listed.size() < needed; at += 2) {
      const uint16_t sector = Word(entries, at);
      if (sector > image.sectorCount) {
        fault(MakeFault(DiskFaultCode::BadLink, {from, Decimal(sector), total}));
        broken = true;
        break;
      }
      if (sector != 0 && !take(sector, from)) {
        broken = true;
        break;
      }
      if (sector != 0) ++read.sectors;
      listed.push_back(sector);
    }
    map = Word(entries, 0);
  }
  while (!listed.empty() && listed.back() == 0) listed.pop_back();

  bool cut = false;
  for (const uint16_t sector : listed) {
    const std::size_t want = std::min<std::size_t>(image.sectorSize, size - read.bytes.size());
    if (sector != 0) {
      const std::span<const uint8_t> data = image.Sector(sector);
      read.bytes.insert(read.bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(want, data.size())));
      continue;
    }
    // Holes are zeros, but no more of them than the disk has sectors: past
    // that a map is cut off, so that no map can make much of nothing.
    if (walk.holesLeft == 0) {
      cut = true;
      break;
    }
    --walk.holesLeft;
    read.bytes.insert(read.bytes.end(), want, 0);
  }
  // A fault that stopped the reading says why the file is short.
  if ((!broken || cut) && read.bytes.size() < size)
    fault(MakeFault(DiskFaultCode::Size, {Decimal(size), Decimal(read.bytes.size())}));
  return read;
}

struct Directory {
  std::string path;  // "" for the root
  uint32_t user;
  std::vector<uint8_t> entries;
  std::size_t next = entrySize;  // past the header
};

std::string DirectoryName(const std::string& path) { return path.empty() ? "the root directory" : "the directory " + path; }

// Reads a directory's entries; false, with the faults told in the listing,
// when it cannot be read at all.
bool ReadDirectory(Walk& walk, const std::vector<Directory>& open, uint32_t map, Directory& directory) {
  DiskListing& listing = walk.listing;
  const std::string name = DirectoryName(directory.path);
  const auto tell = [&](DiskFault fault) {
    fault.text = name + ": " + fault.text;
    listing.faults.push_back(std::move(fault));
  };
  if (open.size() > deepestDirectory) {
    listing.faults.push_back(MakeFault(DiskFaultCode::Depth, {directory.path, Decimal(deepestDirectory)}));
    return false;
  }
  const uint32_t owner = walk.use.OwnerOf(map);
  if (owner != SectorUse::noUser &&
      std::any_of(open.begin(), open.end(), [&](const Directory& above) { return above.user == owner; })) {
    listing.faults.push_back(MakeFault(DiskFaultCode::Loop, {name, Decimal(map)}));
    return false;
  }
  // The length is in the header, which is in the first data sector.
  uint32_t length = entrySize;
  const std::span<const uint8_t> mapSector = walk.image.Sector(map);
  if (!mapSector.empty()) {
    const std::span<const uint8_t> first = walk.image.Sector(Word(mapSector, mapHeader));
    if (first.size() >= 6) length = std::max<uint32_t>(Triple(first, 3), entrySize);
  }
  Read read = ReadThroughMaps(walk, map, length, directory.user, open.empty() ? "the boot sector" : "the directory entry");
  for (DiskFault& fault : read.faults) tell(std::move(fault));
  directory.entries = std::move(read.bytes);
  return directory.entries.size() >= entrySize;
}

}  // namespace

bool IsSpartaDos(const Image& image) {
  const std::span<const uint8_t> boot = image.Sector(1);
  if (boot.size() < 33) return false;
  const uint8_t signature = image.sectorSize == 512 ? 0x40 : 0x80;
  const uint16_t root = Word(boot, 9);
  return boot[7] == signature && root != 0 && root <= image.sectorCount && Word(boot, 11) != 0;
}

DiskListing ReadSpartaDos(const Image& image) {
  const std::span<const uint8_t> boot = image.Sector(1);
  DiskListing listing;
  listing.fileSystem = VersionName(boot[32]);
  listing.volume = EscapedName(boot.subspan(22, 8));
  listing.freeSectors = Word(boot, 13);

  VolumeBitmap bitmap(image.sectorCount);
  const uint32_t firstBitmap = Word(boot, 16);
  for (uint32_t index = 0; index < boot[15]; ++index) {
    const std::span<const uint8_t> bits = image.Sector(firstBitmap + index);
    bitmap.SetBits(index * image.sectorSize * 8, bits.data(), bits.size());
  }
  SectorUse use(image.sectorCount, std::move(bitmap), "bitmap");
  Walk walk{image, use, listing, image.sectorCount};

  std::vector<Directory> open;
  Directory root{"", use.AddStructure(DirectoryName("")), {}};
  if (ReadDirectory(walk, open, Word(boot, 9), root)) open.push_back(std::move(root));
  while (!open.empty()) {
    Directory& directory = open.back();
    if (directory.next + entrySize > directory.entries.size()) {
      open.pop_back();
      continue;
    }
    const std::span<const uint8_t> entry = std::span<const uint8_t>(directory.entries).subspan(directory.next, entrySize);
    directory.next += entrySize;
    const uint8_t status = entry[0];
    // An entry never used ends the directory.
    if (status == 0) {
      directory.next = directory.entries.size();
      continue;
    }
    if ((status & statusDeleted) || !(status & statusInUse)) continue;
    const std::string path = JoinPath(directory.path, AtariFileName(entry.subspan(6, 8), entry.subspan(14, 3)));
    const uint32_t map = Word(entry, 1);
    if (status & statusDirectory) {
      Directory below{path, use.AddStructure(DirectoryName(path)), {}};
      if (ReadDirectory(walk, open, map, below)) open.push_back(std::move(below));
      continue;
    }
    const std::size_t fileIndex = listing.files.size();
    listing.files.push_back({path, (status & statusLocked) != 0, 0, {}, {}});
    if (status & statusOpen) AddFileFault(listing.files.back(), MakeFault(DiskFaultCode::OpenFile));
    const uint32_t user = use.AddFile(fileIndex, path);
    const uint32_t size = Triple(entry, 3);
    // An empty file has no map.
    if (size == 0 && map == 0) continue;
    Read read = ReadThroughMaps(walk, map, size, user, "the directory entry");
    DiskFile& file = listing.files[fileIndex];
    file.bytes = std::move(read.bytes);
    file.sectors = read.sectors;
    for (DiskFault& fault : read.faults) AddFileFault(file, std::move(fault));
  }
  use.AddBitmapWarning(listing);
  return listing;
}

}  // namespace disk
