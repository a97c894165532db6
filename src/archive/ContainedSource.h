#pragma once
// A file named as one inside another: IMAGE!PATH, a file on a disk image, or
// ARCHIVE!MEMBER, a member of an archive (and a file on an image in one). The
// one reader of such names, for the report of one file and for collections;
// the caller asks only for a name that names no file of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "disk/DiskFaults.h"

namespace archives {

struct ContainedSource {
  bool named = false;  // false: the name names no file inside another
  std::string reason;  // not empty: why it cannot be read, in the words after "NAME: "
  std::vector<uint8_t> bytes;
  std::string container;  // the image or archive it is in
  std::string path;       // on the image, or in the archive
  // A file on a disk image: what the directory says of it, and the faults of
  // its sectors (its bytes are what could be read).
  bool onDisk = false;
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<disk::DiskFault> faults;
};

ContainedSource ReadContainedSource(const std::string& name);

}  // namespace archives
