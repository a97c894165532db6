#include "file/WholeFile.h"

#include "file/File.h"

int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes) {
  CFile file;
  if (!file.OpenRead(name)) return 0;
  bytes.resize(static_cast<std::size_t>(file.GetLength()));
  int total = 0;
  while (total < file.GetLength()) {
    int got = 0;
    if (!file.Read(bytes.data() + total, file.GetLength() - total, &got)) return 0;
    if (got <= 0) break;
    total += got;
  }
  bytes.resize(static_cast<std::size_t>(total));
  return 1;
}
