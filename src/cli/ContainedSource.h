#pragma once
// A source named as a file inside another: IMAGE!PATH, a file on a disk image,
// or ARCHIVE!MEMBER, a member of an archive (and a file on an image in one).
// Such a name is read so only when no file of that exact name exists.

#include <cstdint>
#include <string>
#include <vector>

#include "file/FileId.h"

namespace cli {

struct ContainedSource {
  bool named = false;  // false: the name is an ordinary file name
  std::string reason;  // not empty: why it cannot be read, after "NAME: "
  std::vector<uint8_t> bytes;
  file::FileId container;    // the image or archive it is in, never to be written over
};

ContainedSource ResolveContainedSource(const char* name);

// The whole of a named source, contained or not. Returns false with the
// reason, in the words after "NAME: ", when it cannot be read.
bool ReadNamedSource(const char* name, std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace cli
