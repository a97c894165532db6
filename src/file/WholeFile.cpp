#include "file/WholeFile.h"

#include <cerrno>

#include "file/File.h"
#include "file/OpenFailure.h"

int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  CFile file;
  if (!file.OpenRead(name)) {
    reason = OpenFailureText(file);
    return 0;
  }
  bytes.resize(static_cast<std::size_t>(file.GetLength()));
  int total = 0;
  while (total < file.GetLength()) {
    int got = 0;
    // A failed read leaves the system's errno.
    if (!file.Read(bytes.data() + total, file.GetLength() - total, &got)) {
      reason = SystemReason(errno);
      return 0;
    }
    if (got <= 0) break;
    total += got;
  }
  bytes.resize(static_cast<std::size_t>(total));
  return 1;
}
