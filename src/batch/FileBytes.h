#pragma once
// A whole file read into memory with plain POSIX calls, safe in any thread,
// with the system's reason when it cannot be read.

#include <cstdint>
#include <string>
#include <vector>

namespace batch {

struct FileBytes {
  bool read = false;
  std::vector<uint8_t> bytes;
  std::string reason;  // why it could not be read, e.g. "Permission denied"
};

// Regular files only, up to 2 GiB (the largest length a load file report shows).
FileBytes ReadWholeFile(const std::string& name);

}  // namespace batch
