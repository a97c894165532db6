#pragma once
// A file named as one inside another: IMAGE!PATH, a file on a disk image, or
// ARCHIVE!MEMBER, a member of an archive (and a file on an image in one). The
// one reader of such names, for the report of one file and for collections;
// the caller asks only for a name that names no file of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/MemberSource.h"
#include "disk/DiskFaults.h"

namespace archives {

struct ContainedSource {
  bool named = false;  // false: the name names no file inside another
  std::string reason;  // not empty: why it cannot be read, in the words after "NAME: "
  std::vector<uint8_t> bytes;
  std::string file;       // the file of its own that holds it, the image or the outermost archive
  std::string container;  // the image or archive it is in, as the collection report names it
  std::string path;       // on the image, or in the archive
  // The members of the archive that file is on the way to the container,
  // outermost first: the container is file!within[0]!within[1]...
  std::vector<std::string> within;
  // A file on a disk image: what the directory says of it, and the faults of
  // its sectors (its bytes are what could be read).
  bool onDisk = false;
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<disk::DiskFault> faults;
};

// A member that is a compressed single file is the file inside it, unless
// it is asked for as stored.
ContainedSource ReadContainedSource(const std::string& name, Stored stored = Stored::Unpacked);

// For a file that is no load file: when it is a disk image or an archive,
// the line that says how to check what it holds, with its line end:
//   games.atr is a disk image: "Tolvane -batch games.atr" checks the files on it
//   pack.zip is an archive: "Tolvane -batch pack.zip" checks its members
// else empty. bytes are the file's first bytes, or all of them.
std::string ContainerHint(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace archives
