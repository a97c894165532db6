/*
 * Builds disk images in memory for tests: plain sectors that come out as ATR or XFD bytes, gzip
 * data around them, and two kinds of file system on top, Dos2Disk and SpartaDisk. Both of these
 * mark sectors in a used table and keep a stack of open directories, whose top receives each new
 * file or entry. Dos2Disk writes entries at once and adds the VTOC to a copy in Build. SpartaDisk
 * writes file data at once but holds directories back until Build, when their sizes are final.
 * Running out of sectors throws std::length_error.
 */
#include "support/DiskImageBuilder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr uint32_t bootSectors = 3;
constexpr uint32_t vtocSector = 360;
constexpr uint32_t directorySector = 361;

// Low byte first. Bits above 16 are dropped, so callers with longer values store the third byte
// themselves.
void PutWord(Bytes& bytes, std::size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The reflected CRC-32 that the gzip trailer calls for, with all bits inverted before and after.
uint32_t Crc32(const Bytes& data) {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (const uint8_t byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Bits from sector first on, most significant first, a set bit free.
void SetBitmap(Bytes& bytes, std::size_t at, uint32_t first, uint32_t count, const std::vector<bool>& free) {
  for (uint32_t bit = 0; bit < count; ++bit) {
    const uint32_t sector = first + bit;
    // With first 0, sector 10 is bit 2 of byte 1, mask 0x20.
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    uint8_t& byte = bytes[at + bit / 8];
    // Sectors beyond the end of the table are marked as not free, so the spare bits of a bitmap
    // never offer a sector that does not exist.
    byte = sector < free.size() && free[sector] ? byte | mask : byte & ~mask;
  }
}

}  // namespace

// Sectors are numbered from 1. On disks with 256-byte sectors the first three hold only 128 bytes;
// other sizes have no such exception.
DiskBuilder::DiskBuilder(uint16_t sectorSize, uint32_t count) : sectorSize(sectorSize) {
  for (uint32_t number = 1; number <= count; ++number) {
    sectors.emplace_back(number <= bootSectors && sectorSize == 256 ? 128 : sectorSize, 0);
  }
}

// The at() call throws for a number past the end, and for 0, which wraps to a huge index.
Bytes& DiskBuilder::Sector(uint32_t number) { return sectors.at(number - 1); }
const Bytes& DiskBuilder::Sector(uint32_t number) const { return sectors.at(number - 1); }

Bytes DiskBuilder::SectorData(BootLayout layout) const {
  Bytes data;
  for (uint32_t number = 1; number <= Sectors(); ++number) {
    const Bytes& sector = Sector(number);
    data.insert(data.end(), sector.begin(), sector.end());
    // Both paddings bring the three boot sectors from 384 to 768 bytes: Physical fills up each one
    // to 256, Sio2pc puts all 384 zeros after the third.
    if (number <= bootSectors && sectorSize == 256 && layout == BootLayout::Physical) data.insert(data.end(), 128, 0);
    if (number == bootSectors && sectorSize == 256 && layout == BootLayout::Sio2pc) data.insert(data.end(), 384, 0);
  }
  return data;
}

Bytes DiskBuilder::Atr(BootLayout layout) const {
  const Bytes data = SectorData(layout);
  return Join({AtrHeader(static_cast<uint32_t>(data.size()), sectorSize), data});
}

Bytes DiskBuilder::Xfd() const { return SectorData(BootLayout::Physical); }

// The size is counted in units of 16 bytes, its low word at 2 and the bits above at 6. 720 sectors
// of 128 bytes make 92160 bytes, or 5760 units: 80 16 at 2, and 0 at 6.
Bytes AtrHeader(uint32_t dataSize, uint16_t sectorSize) {
  const uint32_t paragraphs = dataSize / 16;
  Bytes header(16, 0);
  header[0] = 0x96;
  header[1] = 0x02;
  PutWord(header, 2, paragraphs);
  PutWord(header, 4, sectorSize);
  header[6] = static_cast<uint8_t>(paragraphs >> 16);
  return header;
}

// The data goes in uncompressed, in stored blocks, so no deflate code is needed.
Bytes Gzip(const Bytes& data) {
  Bytes out = {0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0xFF};
  std::size_t at = 0;
  // The body runs at least once, because empty data still needs a final block.
  do {
    // A stored block has a 16-bit length, so 65536 bytes become one block of 65535 and one of 1.
    // Only the second is flagged as last.
    const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
    const bool last = at + length == data.size();
    out.push_back(last ? 1 : 0);  // a stored block
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    // The format wants the length repeated with its bits inverted, as a check.
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < data.size());
  const uint32_t crc = Crc32(data);
  const auto size = static_cast<uint32_t>(data.size());
  for (const uint32_t word : {crc, size}) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(word >> shift));
  }
  return out;
}

// Eight characters and three, padded with blanks, the dot left out. A name without a dot gets a
// blank extension.
Bytes DirectoryName(const std::string& name) {
  Bytes bytes(11, ' ');
  const std::size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.size() > 8 || ext.size() > 3) throw std::invalid_argument("not an 8.3 name: " + name);
  std::copy(base.begin(), base.end(), bytes.begin());
  std::copy(ext.begin(), ext.end(), bytes.begin() + 8);
  return bytes;
}

// The used table has one element more than there are sectors, so that sector numbers index it
// directly.
Dos2Disk::Dos2Disk(Kind kind, uint16_t sectorSize, uint32_t sectors)
    : kind(kind), disk(sectorSize, sectors), used(sectors + 1, false), open{{directorySector}} {
  if (kind == Kind::MyDos) {
    const std::size_t bitmapBytes = (sectors + 1 + 7) / 8;
    // The first VTOC sector has room for the bitmap after 10 bytes, each further one in full. With
    // 128-byte sectors, 720 sectors need 91 bytes and fit into the 118; 1040 need 131 and take one
    // sector more.
    for (std::size_t room = sectorSize - 10; room < bitmapBytes; room += sectorSize) ++vtocExtra;
  }
  Bytes& boot = disk.Sector(1);
  boot[1] = 3;
  PutWord(boot, 2, 0x0700);
  PutWord(boot, 4, 0x1540);
}

// Sectors that files never get: the boot sectors, the VTOC with its extra sectors below 360, the
// eight directory sectors from 361, and what lies past the reach of DOS 2 or DOS 2.5. With one
// extra VTOC sector, 359 to 368 are kept back.
bool Dos2Disk::Reserved(uint32_t sector) const {
  return sector <= bootSectors || (sector >= vtocSector - vtocExtra && sector < directorySector + 8) ||
         (kind == Kind::Dos25 && sector >= 1024) || (kind == Kind::Dos2 && sector >= 720);
}

// The search only moves upwards, so a file's sectors ascend but may jump over reserved ones or a
// subdirectory.
uint32_t Dos2Disk::Allocate() {
  while (nextFree <= disk.Sectors() && (used[nextFree] || Reserved(nextFree))) ++nextFree;
  if (nextFree > disk.Sectors()) throw std::length_error("the disk is full");
  used[nextFree] = true;
  return nextFree;
}

// A directory has eight sectors of eight 16-byte entries. With 256-byte sectors the second half of
// each stays empty.
Bytes& Dos2Disk::EntryBytes(const Directory& directory, uint32_t index) {
  if (index >= 64) throw std::length_error("the directory is full");
  return disk.Sector(directory.first + index / 8);
}

// Writes the entry alone: count and first are stored as given, without marking sectors as used.
// Entry 9 goes to offset 16 of the directory's second sector.
void Dos2Disk::AddEntry(const std::string& name, uint8_t flags, uint16_t count, uint16_t first) {
  Directory& directory = open.back();
  const uint32_t index = directory.entries++;
  Bytes& sector = EntryBytes(directory, index);
  const std::size_t at = index % 8 * 16;
  sector[at] = flags;
  PutWord(sector, at + 1, count);
  PutWord(sector, at + 3, first);
  const Bytes bytes = DirectoryName(name);
  std::copy(bytes.begin(), bytes.end(), sector.begin() + static_cast<std::ptrdiff_t>(at + 5));
}

// The name is taken as raw bytes, so tests can store ones that DirectoryName would refuse. It must
// not exceed 11 bytes, or it runs into the next entry.
std::vector<uint32_t> Dos2Disk::AddFile(const Bytes& name, const Bytes& data, uint8_t flags) {
  Directory& directory = open.back();
  const uint32_t index = directory.entries++;
  // The last three bytes of each sector hold the link and the length.
  const std::size_t area = disk.SectorSize() - 3;
  // Wide links use both bytes for the sector number and give up the file number.
  const bool wide = (flags & 0x04) != 0 && kind == Kind::MyDos && disk.Sectors() >= 1023;
  const bool dos1 = (flags & 0x02) == 0;
  std::vector<uint32_t> chain;
  std::size_t at = 0;
  // An empty file still gets one sector, with length 0.
  do {
    chain.push_back(Allocate());
    at += area;
  } while (at < data.size());
  for (std::size_t link = 0; link < chain.size(); ++link) {
    Bytes& sector = disk.Sector(chain[link]);
    const std::size_t from = link * area;
    // With 125 bytes to a sector, 300 bytes are split into 125, 125 and 50.
    const std::size_t length = std::min(area, data.size() - std::min(from, data.size()));
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(from + length), sector.begin());
    const uint32_t next = link + 1 < chain.size() ? chain[link + 1] : 0;
    const std::size_t end = sector.size() - 3;
    if (wide) {
      sector[end] = static_cast<uint8_t>(next >> 8);
    } else {
      // The file number takes the upper six bits, the top two bits of the next sector the rest.
      // File 5 with next sector 0x16A gives 0x15, then 0x6A. A next sector of 0 ends the chain.
      sector[end] = static_cast<uint8_t>(index << 2 | next >> 8);
    }
    sector[end + 1] = static_cast<uint8_t>(next);
    const bool last = link + 1 == chain.size();
    // In the older form only the last sector holds a length, marked by bit 7; the others hold
    // their position in the chain. Otherwise every sector holds its length.
    sector[end + 2] = dos1 ? static_cast<uint8_t>(last ? 0x80 | length : link) : static_cast<uint8_t>(length);
  }
  Bytes& entry = EntryBytes(directory, index);
  const std::size_t base = index % 8 * 16;
  entry[base] = flags;
  PutWord(entry, base + 1, static_cast<uint32_t>(chain.size()));
  PutWord(entry, base + 3, chain.front());
  std::copy(name.begin(), name.end(), entry.begin() + static_cast<std::ptrdiff_t>(base + 5));
  return chain;
}

void Dos2Disk::BeginDirectory(const std::string& name) {
  // Eight sectors in a row, past everything allocated so far.
  uint32_t first = nextFree;
  // Moves up one sector at a time until eight fit. From 355 the run would hit the VTOC, so with no
  // extra VTOC sectors and nothing used above it lands on 369. nextFree stays where it is, so
  // later files can still fill the gap.
  for (;;) {
    bool free = first + 7 <= disk.Sectors();
    for (uint32_t sector = first; free && sector < first + 8; ++sector) free = !used[sector] && !Reserved(sector);
    if (free) break;
    if (++first + 7 > disk.Sectors()) throw std::length_error("no room for a directory");
  }
  for (uint32_t sector = first; sector < first + 8; ++sector) used[sector] = true;
  // Added before the push below, so that the entry lands in the parent directory.
  AddEntry(name, 0x10, 8, static_cast<uint16_t>(first));
  open.push_back({first});
}

// Must pair with BeginDirectory: the main directory has to stay on the stack, since adding
// anything reads its top.
void Dos2Disk::EndDirectory() { open.pop_back(); }

// Also the file number that the next AddFile puts into its links.
uint32_t Dos2Disk::NextEntry() const { return open.back().entries; }
uint32_t Dos2Disk::DirectoryFirst() const { return open.back().first; }

// Works on a copy, so a test can build, add more and build again.
DiskBuilder Dos2Disk::Build() const {
  DiskBuilder built = disk;
  const uint32_t count = disk.Sectors();
  std::vector<bool> free(count + 1, false);
  uint32_t usable = 0;
  for (uint32_t sector = 1; sector <= count; ++sector) {
    // Reserved sectors stay marked as not free and count neither as usable nor as free. A DOS 2
    // disk of 720 sectors is left with 707.
    if (Reserved(sector)) continue;
    ++usable;
    free[sector] = !used[sector];
  }
  const auto freeCount = static_cast<uint32_t>(std::count(free.begin(), free.end(), true));
  Bytes& vtoc = built.Sector(vtocSector);
  if (kind == Kind::Dos25) {
    // DOS 2.5 counts the sectors below 720 in the VTOC, the rest in VTOC2.
    uint32_t lowFree = 0;
    for (uint32_t sector = 1; sector < 720; ++sector) lowFree += free[sector];
    vtoc[0] = 2;
    PutWord(vtoc, 1, 1010);
    PutWord(vtoc, 3, lowFree);
    SetBitmap(vtoc, 10, 0, 720, free);
    Bytes& vtoc2 = built.Sector(1024);
    // The second bitmap starts at sector 48, not at 720, so it repeats part of the first. Its 976
    // bits reach sector 1023 and fill 122 bytes, with the count right after them.
    SetBitmap(vtoc2, 0, 48, 976, free);
    PutWord(vtoc2, 122, freeCount - lowFree);
    return built;
  }
  const uint32_t bitmapSectors = kind == Kind::MyDos ? count + 1 : 720;
  // MyDOS carries the bitmap on into sectors 359 and down when it needs them.
  const std::size_t room = vtoc.size() - 10 + std::size_t{vtocExtra} * disk.SectorSize();
  vtoc[0] = static_cast<uint8_t>(2 + vtocExtra);
  PutWord(vtoc, 1, kind == Kind::MyDos && count == 720 ? 708 : usable);
  PutWord(vtoc, 3, freeCount);
  // The first 10 bytes only keep the offsets equal to those in the VTOC sector; they are not
  // copied, so the counts written above survive.
  Bytes bits(10 + room, 0);
  SetBitmap(bits, 10, 0, bitmapSectors, free);
  std::copy(bits.begin() + 10, bits.begin() + static_cast<std::ptrdiff_t>(vtoc.size()), vtoc.begin() + 10);
  std::size_t at = vtoc.size();
  // The bitmap goes on in sector 359 and then downwards, the sectors that vtocExtra reserved.
  for (uint32_t sector = vtocSector - 1; at < bits.size(); --sector) {
    Bytes& more = built.Sector(sector);
    std::copy(bits.begin() + static_cast<std::ptrdiff_t>(at), bits.begin() + static_cast<std::ptrdiff_t>(at + more.size()), more.begin());
    at += more.size();
  }
  return built;
}

// One bit for each sector and one for sector 0, rounded up to whole sectors: with 128 bytes, 720
// sectors need one bitmap sector and 1040 need two.
SpartaDisk::SpartaDisk(uint16_t sectorSize, uint32_t sectors, uint8_t version, const std::string& volume)
    : disk(sectorSize, sectors), used(sectors + 1, false), bitmapSectors((sectors + 1 + sectorSize * 8 - 1) / (sectorSize * 8)) {
  for (uint32_t sector = 1; sector <= bootSectors + bitmapSectors; ++sector) used[sector] = true;
  Bytes& boot = disk.Sector(1);
  boot[7] = sectorSize == 512 ? 0x40 : 0x80;
  PutWord(boot, 11, sectors);
  boot[15] = static_cast<uint8_t>(bitmapSectors);
  PutWord(boot, 16, bootSectors + 1);
  const Bytes name = DirectoryName(volume.substr(0, 8));
  std::copy(name.begin(), name.begin() + 8, boot.begin() + 22);
  boot[32] = version;
  // The stack holds indexes into directories, not sector numbers, because directories have no
  // sectors before Build. The main directory is index 0.
  directories.push_back({DirectoryName("MAIN"), 0, {}});
  open.push_back(0);
}

uint32_t SpartaDisk::Allocate() {
  uint32_t sector = 1;
  while (sector <= disk.Sectors() && used[sector]) ++sector;
  if (sector > disk.Sectors()) throw std::length_error("the disk is full");
  used[sector] = true;
  return sector;
}

// A map sector lists data sectors after two link words, 62 of them in 128 bytes. So 8000 bytes
// take 63 data sectors and a second map, allocated just before the 63rd. An empty file gets a map
// and no data.
SpartaDisk::FileSectors SpartaDisk::AllocateFor(uint32_t size) {
  const uint32_t perMap = (disk.SectorSize() - 4) / 2;
  const uint32_t dataSectors = (size + disk.SectorSize() - 1) / disk.SectorSize();
  FileSectors sectors;
  sectors.maps.push_back(Allocate());
  for (uint32_t index = 0; index < dataSectors; ++index) {
    if (index > 0 && index % perMap == 0) sectors.maps.push_back(Allocate());
    sectors.data.push_back(Allocate());
  }
  return sectors;
}

// The sectors must come from AllocateFor with the size of this data, or the counts of maps and
// data sectors do not match.
void SpartaDisk::Write(const FileSectors& sectors, const Bytes& data) {
  const uint32_t perMap = (disk.SectorSize() - 4) / 2;
  for (std::size_t index = 0; index < sectors.maps.size(); ++index) {
    Bytes& map = disk.Sector(sectors.maps[index]);
    // Each map links to the next and to the previous one, with 0 at either end.
    PutWord(map, 0, index + 1 < sectors.maps.size() ? sectors.maps[index + 1] : 0);
    PutWord(map, 2, index > 0 ? sectors.maps[index - 1] : 0);
  }
  for (std::size_t index = 0; index < sectors.data.size(); ++index) {
    PutWord(disk.Sector(sectors.maps[index / perMap]), 4 + index % perMap * 2, sectors.data[index]);
    Bytes& sector = disk.Sector(sectors.data[index]);
    const std::size_t from = index * disk.SectorSize();
    const std::size_t length = std::min<std::size_t>(sector.size(), data.size() - from);
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(from + length), sector.begin());
  }
}

// The data is written now, but the entry is only noted and reaches the disk in Build.
SpartaDisk::FileSectors SpartaDisk::AddFile(const Bytes& name, const Bytes& data, uint8_t status) {
  const FileSectors sectors = AllocateFor(static_cast<uint32_t>(data.size()));
  Write(sectors, data);
  directories[open.back()].entries.push_back(
      {status, static_cast<uint16_t>(sectors.maps.front()), static_cast<uint32_t>(data.size()), name, false});
  return sectors;
}

void SpartaDisk::BeginDirectory(const std::string& name) {
  const std::size_t index = directories.size();
  directories.push_back({DirectoryName(name), open.back(), {}});
  // Until Build the map field of a subdirectory holds its index in directories; the true at the
  // end marks it as such.
  directories[open.back()].entries.push_back({0x28, static_cast<uint16_t>(index), 0, DirectoryName(name), true});
  open.push_back(index);
}

void SpartaDisk::EndDirectory() { open.pop_back(); }

// To be called once, after everything is added: it allocates the directories on the disk itself,
// so another call would take further sectors for them.
DiskBuilder SpartaDisk::Build() {
  constexpr uint32_t entrySize = 23;
  directorySectors.clear();
  // All directories get their sectors before any is written, because parents and subdirectories
  // refer to each other's first map.
  for (const Directory& directory : directories) {
    directorySectors.push_back(AllocateFor(static_cast<uint32_t>((directory.entries.size() + 1) * entrySize)));
  }
  for (std::size_t index = 0; index < directories.size(); ++index) {
    const Directory& directory = directories[index];
    // The first 23 bytes describe the directory itself, so three entries make 92 bytes.
    Bytes bytes((directory.entries.size() + 1) * entrySize, 0);
    bytes[0] = 0x28;
    // The main directory has no parent and keeps 0 here.
    if (index > 0) PutWord(bytes, 1, directorySectors[directory.parent].maps.front());
    PutWord(bytes, 3, static_cast<uint32_t>(bytes.size()));
    bytes[5] = static_cast<uint8_t>(bytes.size() >> 16);
    std::copy(directory.name.begin(), directory.name.end(), bytes.begin() + 6);
    for (std::size_t number = 0; number < directory.entries.size(); ++number) {
      const Entry& entry = directory.entries[number];
      const std::size_t at = (number + 1) * entrySize;
      // Here the index of a subdirectory is turned into the sector of its first map.
      const uint32_t map = entry.directory ? directorySectors[entry.map].maps.front() : entry.map;
      const uint32_t size = entry.directory ? static_cast<uint32_t>((directories[entry.map].entries.size() + 1) * entrySize) : entry.size;
      bytes[at] = entry.status;
      PutWord(bytes, at + 1, map);
      PutWord(bytes, at + 3, size);
      bytes[at + 5] = static_cast<uint8_t>(size >> 16);
      std::copy(entry.name.begin(), entry.name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 6));
    }
    Write(directorySectors[index], bytes);
  }
  Bytes& boot = disk.Sector(1);
  PutWord(boot, 9, directorySectors.front().maps.front());
  // Counted only now, so that the directory sectors allocated above are no longer free.
  std::vector<bool> free(disk.Sectors() + 1, false);
  uint32_t freeCount = 0;
  for (uint32_t sector = 1; sector <= disk.Sectors(); ++sector) {
    free[sector] = !used[sector];
    freeCount += free[sector];
  }
  PutWord(boot, 13, freeCount);
  for (uint32_t index = 0; index < bitmapSectors; ++index) {
    Bytes& bits = disk.Sector(bootSectors + 1 + index);
    // Each bitmap sector carries on where the last one ended: with 128 bytes, the second starts at
    // sector 1024.
    SetBitmap(bits, 0, index * disk.SectorSize() * 8, static_cast<uint32_t>(bits.size()) * 8, free);
  }
  return disk;
}
