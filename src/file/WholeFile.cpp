#include "file/WholeFile.h"

#include "file/FileReading.h"

namespace file {

int ReadWholeFile(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  FileReading file;
  if (!file.Open(name, reason)) return 0;
  bytes.clear();
  return file.ReadRest(bytes, reason) ? 1 : 0;
}

}  // namespace file
