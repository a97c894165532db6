#pragma once
// Builds Atari disk images for tests, sector by sector: a disk of numbered
// sectors written as ATR (in each layout of the boot sectors), XFD or gzip,
// and the file systems laid out on such a disk as DOS would lay them out.
// Build() gives the finished disk, whose sectors a test can then damage.

#include <cstdint>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

enum class BootLayout { Logical, Physical, Sio2pc };

class DiskBuilder {
 public:
  DiskBuilder(uint16_t sectorSize, uint32_t sectors);

  uint16_t SectorSize() const { return sectorSize; }
  uint32_t Sectors() const { return static_cast<uint32_t>(sectors.size()); }
  // Sector number, from 1: 128 bytes for sectors 1-3 of a disk of 256-byte sectors.
  Bytes& Sector(uint32_t number);
  const Bytes& Sector(uint32_t number) const;

  // The sectors as an image holds them, without a header.
  Bytes SectorData(BootLayout layout = BootLayout::Logical) const;
  // An ATR image: the header, with the size of the sector data, then the data.
  Bytes Atr(BootLayout layout = BootLayout::Logical) const;
  // An XFD image: the sectors alone (the boot sectors of a 256-byte disk physical).
  Bytes Xfd() const;

 private:
  uint16_t sectorSize;
  std::vector<Bytes> sectors;
};

// The 16-byte ATR header for sector data of dataSize bytes.
Bytes AtrHeader(uint32_t dataSize, uint16_t sectorSize);

// data in the gzip format, in stored (uncompressed) deflate blocks.
Bytes Gzip(const Bytes& data);

// An 11-byte directory name from "NAME.EXT": each part padded with blanks.
Bytes DirectoryName(const std::string& name);

// Atari DOS 2.0S, 2.0D, 2.5 and MyDOS: files in sector chains from sector 4
// up, the directory at 361-368 and a VTOC that marks every sector used.
class Dos2Disk {
 public:
  enum class Kind { Dos2, Dos25, MyDos };
  Dos2Disk(Kind kind, uint16_t sectorSize, uint32_t sectors);

  // A file in the directory open now, in the next free sectors; its entry has
  // flags and the sector count of its chain. Returns the sectors, in order.
  std::vector<uint32_t> AddFile(const Bytes& name, const Bytes& data, uint8_t flags = 0x42);
  std::vector<uint32_t> AddFile(const std::string& name, const Bytes& data, uint8_t flags = 0x42) {
    return AddFile(DirectoryName(name), data, flags);
  }
  // An entry as given, for deleted and odd ones: flags, count, first sector.
  void AddEntry(const std::string& name, uint8_t flags, uint16_t count, uint16_t first);
  // MyDOS: a subdirectory of the directory open now; it is open until EndDirectory.
  void BeginDirectory(const std::string& name);
  void EndDirectory();

  // The index of the next entry of the directory open now.
  uint32_t NextEntry() const;
  // The first sector of the directory open now.
  uint32_t DirectoryFirst() const;

  DiskBuilder Build() const;

 private:
  struct Directory {
    uint32_t first;
    uint32_t entries = 0;
  };
  uint32_t Allocate();
  bool Reserved(uint32_t sector) const;
  Bytes& EntryBytes(const Directory& directory, uint32_t index);

  Kind kind;
  DiskBuilder disk;
  uint32_t vtocExtra = 0;  // MyDOS: the bitmap's sectors below 360
  std::vector<bool> used;
  uint32_t nextFree = 4;
  std::vector<Directory> open;
};

// SpartaDOS: a bitmap from sector 4, files and directories reached through
// sector maps. Directories are laid out when the disk is built, after the files.
class SpartaDisk {
 public:
  SpartaDisk(uint16_t sectorSize, uint32_t sectors, uint8_t version = 0x21, const std::string& volume = "TESTDISK");

  struct FileSectors {
    std::vector<uint32_t> maps;
    std::vector<uint32_t> data;
  };
  // A file in the directory open now; size is the one its entry gives.
  FileSectors AddFile(const Bytes& name, const Bytes& data, uint8_t status = 0x08);
  FileSectors AddFile(const std::string& name, const Bytes& data, uint8_t status = 0x08) {
    return AddFile(DirectoryName(name), data, status);
  }
  void BeginDirectory(const std::string& name);
  void EndDirectory();

  // Built once: the directories take their sectors then.
  DiskBuilder Build();
  // Where Build put each directory, in the order they were begun (the root first).
  const std::vector<FileSectors>& DirectorySectors() const { return directorySectors; }

 private:
  struct Entry {
    uint8_t status;
    uint16_t map;  // for a directory: its index in directories until laid out
    uint32_t size;
    Bytes name;
    bool directory;
  };
  struct Directory {
    Bytes name;
    std::size_t parent;
    std::vector<Entry> entries;
  };
  uint32_t Allocate();
  // The sectors for size bytes: the maps and the data sectors.
  FileSectors AllocateFor(uint32_t size);
  // Writes data into the data sectors and the maps that list them.
  void Write(const FileSectors& sectors, const Bytes& data);

  DiskBuilder disk;
  std::vector<bool> used;
  uint32_t bitmapSectors;
  std::vector<Directory> directories;
  std::vector<std::size_t> open;
  std::vector<FileSectors> directorySectors;
};
