#pragma once
// What a file system holds, as the readers find it: the files in directory
// order, depth first, each with its bytes and the faults of its sectors, and
// the faults and warnings of the disk as a whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/DiskFaults.h"

namespace disk {

// Directories nested deeper than this are not read: no disk needs more, and
// every file's path holds the names of all the directories above it.
inline constexpr std::size_t deepestDirectory = 16;

struct DiskFile {
  std::string path;  // "UTILS/COPY.COM": the directories from the root, then the file (see AtariNames.h)
  bool locked = false;
  uint32_t sectors = 0;  // the sectors read for it, its sector maps included; on a tape, its records
  std::vector<uint8_t> bytes;
  std::vector<DiskFault> faults;  // at most one of each code
};

// What the first boot sector says, for a disk without a file system.
struct BootRecord {
  uint8_t sectors = 0;  // the sectors the OS loads
  uint16_t load = 0;    // where it loads them
  uint16_t init = 0;    // the address it calls after
};

// What the first file of a tape says when it is a boot file: the tape then
// boots (START at power-on) and loads that many records to load.
struct TapeBoot {
  uint8_t records = 0;
  uint16_t load = 0;
  uint16_t init = 0;
};

// What a tape holds beyond its files.
struct TapeSummary {
  uint32_t records = 0;          // the standard records read, end-of-file records among them
  std::string description;       // of the "FUJI" chunk
  std::optional<TapeBoot> boot;  // of file 1
};

struct DiskListing {
  std::string fileSystem;  // "DOS 2.0S", "DOS 2.0D", "DOS 2.5", "MyDOS", "SpartaDOS 2.x", ...; "none"
  std::string volume;      // the volume name, where the file system keeps one
  std::optional<uint32_t> freeSectors;
  std::optional<BootRecord> boot;  // for "none"
  std::optional<TapeSummary> tape;  // for "tape": a CAS image, whose files are the tape's
  std::vector<DiskFile> files;
  std::vector<DiskFault> faults;    // of directories, which have no line of their own
  std::vector<DiskFault> warnings;  // the bitmap's
};

}  // namespace disk
