#pragma once
// A file on a disk image named where a file is named: IMAGE!PATH, as the
// collection report writes it ("games.atr!JUMPMAN.COM", "tools.atr!UTILS/COPY.COM").
// A name is read so only when no file of that exact name exists; the image is
// the part before the first "!" that names an existing disk image. These read
// the files they are given; safe in any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/DiskFaults.h"
#include "disk/DiskWalk.h"

namespace disk {

struct SourceOnDisk {
  bool named = false;  // the name names a file on a disk image; when false, it is an ordinary file name
  std::string image;   // the image's name
  std::string path;    // the file's path on it
  // Not empty: why the file cannot be read, in the words after "NAME: ":
  // "no such file on the disk", or the fault that keeps the image from being read.
  std::string reason;
  std::vector<uint8_t> bytes;
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<DiskFault> faults;  // of the file's sectors; its bytes are what could be read
};

SourceOnDisk ResolveSource(const std::string& name);

// The disk in a file read from name, as ReadDisk reads it; the first part of
// a DCM split set is read with the parts beside it that follow it (see
// SplitPartName), as far as they are there.
std::optional<Disk> ReadDiskFile(const std::string& name, std::span<const uint8_t> bytes);

// For a file that is no load file: when it is a disk image, the line that
// says how to check the files on it, with its line end:
//   games.atr is a disk image: "Tolvane -batch games.atr" checks the files on it
// else empty.
std::string BareImageHint(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace disk
