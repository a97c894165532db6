#include "disk/SpartaDos.h"

#include <algorithm>
#include <vector>

#include "disk/AtariNames.h"
#include "disk/SectorUse.h"
#include "text/Hex.h"

namespace disk {
namespace {

constexpr std::size_t spartaEntrySize = 23;
constexpr std::size_t mapHeader = 4;  // the next and the previous map

constexpr uint8_t statusLocked = 0x01;
constexpr uint8_t statusInUse = 0x08;
constexpr uint8_t statusDeleted = 0x10;
constexpr uint8_t statusDirectory = 0x20;
constexpr uint8_t statusOpen = 0x80;

uint32_t Triple(std::span<const uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | uint32_t{bytes[at + 2]} << 16; }

bool KnownVersion(uint8_t version) { return version == 0x11 || (version & 0xF0) == 0x20; }

std::string VersionName(uint8_t version) {
  if (version == 0x11) return "SpartaDOS 1.x";
  if ((version & 0xF0) == 0x20) return "SpartaDOS 2.x";
  return "SpartaDOS (version $" + text::Hex(version, 2) + ")";
}

// What a walk of sector maps needs besides the image.
struct Walk {
  const Image& image;
  uint32_t diskSectors;  // more than the image's when it was cut short
  SectorUse& use;
  DiskListing& listing;
  uint64_t holesLeft;  // see MapReader::Finish
};

struct Read {
  std::vector<uint8_t> bytes;
  uint32_t sectors = 0;
  std::vector<DiskFault> faults;
};

// Reads size bytes through the maps from firstMap, which from names, a
// sector at a time, each taken for user. A fault ends the reading. Holes
// between data sectors are zeros; the map's last data sector ends the data,
// so a size beyond it is a fault of its own.
class MapReader {
 public:
  MapReader(Walk& walk, uint32_t firstMap, uint32_t size, uint32_t user, std::string from)
      : walk(walk), size(size), user(user), from(std::move(from)), map(firstMap),
        needed((std::size_t{size} + walk.image.sectorSize - 1) / walk.image.sectorSize) {}

  // Takes the next map or data sector the size needs, as far as the maps
  // list them; false when there is none to take.
  bool Step() {
    const Image& image = walk.image;
    while (!done) {
      if (entries.empty()) {
        if (listed.size() >= needed || (map == 0 && read.sectors > 0)) break;  // the last map
        if (map == 0 || map > image.sectorCount) {
          Fail(LinkFault(from, map, image.sectorCount, walk.diskSectors));
          break;
        }
        if (!Take(map, from)) break;
        entries = image.Sector(map);
        from = "map sector " + Decimal(map);
        at = mapHeader;
        return true;
      }
      if (at + 2 > entries.size() || listed.size() >= needed) {
        map = WordAt(entries, 0);
        entries = {};
        continue;
      }
      const uint16_t sector = WordAt(entries, at);
      at += 2;
      if (sector > image.sectorCount) {
        Fail(LinkFault(from, sector, image.sectorCount, walk.diskSectors));
        break;
      }
      if (sector != 0 && !Take(sector, from)) break;
      listed.push_back(sector);
      if (sector != 0) return true;
    }
    done = true;
    return false;
  }

  // The bytes of the sectors taken, and the faults.
  Read Finish() {
    const Image& image = walk.image;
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
      read.faults.push_back(MakeFault(DiskFaultCode::Size, {Decimal(size), Decimal(read.bytes.size())}));
    return std::move(read);
  }

 private:
  void Fail(DiskFault fault) {
    read.faults.push_back(std::move(fault));
    broken = true;
  }
  // A cross-link is told through the listing; here it only stops the reading.
  bool Take(uint32_t sector, const std::string& by) {
    const SectorUse::Claim claim = walk.use.Take(sector, user, walk.listing);
    if (claim == SectorUse::Claim::Loop) read.faults.push_back(MakeFault(DiskFaultCode::Loop, {by, Decimal(sector)}));
    if (claim != SectorUse::Claim::Taken) {
      broken = true;
      return false;
    }
    if (std::optional<DiskFault> flaw = FlawFault(walk.image, sector)) read.faults.push_back(std::move(*flaw));
    ++read.sectors;
    return true;
  }

  Walk& walk;
  uint32_t size;
  uint32_t user;
  std::string from;
  uint32_t map;
  std::size_t needed;  // data sectors
  std::span<const uint8_t> entries;  // of the map read now
  std::size_t at = 0;
  std::vector<uint16_t> listed;
  bool broken = false;
  bool done = false;
  Read read;
};

struct Directory {
  std::string path;  // "" for the root
  uint32_t user;
  std::vector<uint8_t> entries;
  std::size_t next = spartaEntrySize;  // past the header
};

std::string SpartaDirectoryName(const std::string& path) {
  return path.empty() ? "the root directory" : "the directory " + path;
}

// Reads a directory's entries; false, with the faults told in the listing,
// when it cannot be read at all.
bool ReadDirectory(Walk& walk, const std::vector<Directory>& open, uint32_t map, Directory& directory) {
  DiskListing& listing = walk.listing;
  const std::string name = SpartaDirectoryName(directory.path);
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
  uint32_t length = spartaEntrySize;
  const std::span<const uint8_t> mapSector = walk.image.Sector(map);
  if (!mapSector.empty()) {
    const std::span<const uint8_t> first = walk.image.Sector(WordAt(mapSector, mapHeader));
    if (first.size() >= 6) length = std::max<uint32_t>(Triple(first, 3), spartaEntrySize);
  }
  MapReader reader(walk, map, length, directory.user, open.empty() ? "the boot sector" : "the directory entry");
  while (reader.Step()) {
  }
  Read read = reader.Finish();
  for (DiskFault& fault : read.faults) tell(std::move(fault));
  directory.entries = std::move(read.bytes);
  return directory.entries.size() >= spartaEntrySize;
}

}  // namespace

bool IsSpartaDos(const Image& image) {
  const std::span<const uint8_t> boot = image.Sector(1);
  if (boot.size() < 33) return false;
  const uint8_t signature = image.sectorSize == 512 ? 0x40 : 0x80;
  const uint16_t root = WordAt(boot, 9);
  if (boot[7] != signature || root == 0 || WordAt(boot, 11) == 0) return false;
  if (root <= image.sectorCount) return true;
  // A root directory beyond the image is a damaged SpartaDOS disk only where
  // the rest of the boot sector is SpartaDOS's: its sector size (byte 31: $80
  // for 128 bytes, 0 for 256), a version it knows and a bitmap on the disk.
  const uint8_t sizeByte = image.sectorSize == 128 ? 0x80 : 0x00;
  const uint16_t firstBitmap = WordAt(boot, 16);
  return image.sectorSize != 512 && boot[31] == sizeByte && KnownVersion(boot[32]) &&
         firstBitmap > 1 && firstBitmap <= image.sectorCount;
}

DiskListing ReadSpartaDos(const Image& image) {
  const std::span<const uint8_t> boot = image.Sector(1);
  DiskListing listing;
  listing.fileSystem = VersionName(boot[32]);
  listing.volume = EscapedName(boot.subspan(22, 8));
  listing.freeSectors = WordAt(boot, 13);
  // The boot sector gives the disk's sectors: more than the image holds when
  // it was cut short.
  const uint32_t diskSectors = std::max({image.sectorCount, image.headerSectors, uint32_t{WordAt(boot, 11)}});
  if (image.headerSectors == 0 && diskSectors > image.sectorCount) {
    listing.faults.push_back(MakeFault(DiskFaultCode::ShortImage, {Decimal(image.sectorCount), Decimal(diskSectors),
                                                                  "the boot sector gives"}));
  }

  VolumeBitmap bitmap(image.sectorCount);
  const uint32_t firstBitmap = WordAt(boot, 16);
  for (uint32_t index = 0; index < boot[15]; ++index) {
    const std::span<const uint8_t> bits = image.Sector(firstBitmap + index);
    bitmap.SetBits(index * image.sectorSize * 8, bits.data(), bits.size());
  }
  SectorUse use(image.sectorCount, std::move(bitmap), "bitmap");
  Walk walk{image, diskSectors, use, listing, image.sectorCount};

  // The directories first, depth first; then the files' maps in step, so
  // that a sector two files reach goes to the one that reaches it first from
  // its start.
  std::vector<Directory> open;
  std::vector<MapReader> readers;
  std::vector<std::size_t> readFiles;  // the file of each reader
  Directory root{"", use.AddStructure(SpartaDirectoryName("")), {}};
  if (ReadDirectory(walk, open, WordAt(boot, 9), root)) open.push_back(std::move(root));
  while (!open.empty()) {
    Directory& directory = open.back();
    if (directory.next + spartaEntrySize > directory.entries.size()) {
      open.pop_back();
      continue;
    }
    const std::span<const uint8_t> entry = std::span<const uint8_t>(directory.entries).subspan(directory.next, spartaEntrySize);
    directory.next += spartaEntrySize;
    const uint8_t status = entry[0];
    // An entry never used ends the directory.
    if (status == 0) {
      directory.next = directory.entries.size();
      continue;
    }
    if ((status & statusDeleted) || !(status & statusInUse)) continue;
    const std::string path = JoinPath(directory.path, AtariFileName(entry.subspan(6, 8), entry.subspan(14, 3)));
    const uint32_t map = WordAt(entry, 1);
    if (status & statusDirectory) {
      Directory below{path, use.AddStructure(SpartaDirectoryName(path)), {}};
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
    readers.emplace_back(walk, map, size, user, "the directory entry");
    readFiles.push_back(fileIndex);
  }
  ReadInStep(readers);
  for (std::size_t index = 0; index < readers.size(); ++index) {
    Read read = readers[index].Finish();
    DiskFile& file = listing.files[readFiles[index]];
    file.bytes = std::move(read.bytes);
    file.sectors = read.sectors;
    for (DiskFault& fault : read.faults) AddFileFault(file, std::move(fault));
  }
  use.AddBitmapWarning(listing);
  return listing;
}

}  // namespace disk
