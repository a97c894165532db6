#pragma once
// A CGenFile in memory, for the tests of what reads and writes files.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "file/GenFile.h"

using Bytes = std::vector<uint8_t>;

// A file in memory that logs every primitive call, to show how the helpers use
// the primitives. A read past the end, like a refused one, leaves the buffer as
// it was.
class MemoryFile : public file::CGenFile {
 public:
  explicit MemoryFile(Bytes content = {}) : bytes(std::move(content)) {}

  int Read(void* buffer, int count, int* gotCount) override {
    calls.push_back("read " + std::to_string(count) + (gotCount ? " counted" : ""));
    if (refuseReads) return 0;
    int got = 0;
    for (; got < count && offset < bytes.size(); ++got) static_cast<uint8_t*>(buffer)[got] = bytes[offset++];
    if (gotCount) *gotCount = got;
    pos = static_cast<int32_t>(offset);
    return 1;
  }
  int Write(const void* buffer, int count, int* putCount) override {
    calls.push_back("write " + std::to_string(count) + (putCount ? " counted" : ""));
    if (refuseWrites) return 0;
    const auto* data = static_cast<const uint8_t*>(buffer);
    written.insert(written.end(), data, data + count);
    if (putCount) *putCount = count;
    return 1;
  }
  int Seek(int32_t seekOffset, int origin) override {
    calls.push_back("seek " + std::to_string(seekOffset) + " from " + std::to_string(origin));
    pos = seekOffset;
    return seekResult;
  }
  void Close() override { calls.push_back("close"); }

  Bytes bytes;
  std::size_t offset = 0;
  Bytes written;
  std::vector<std::string> calls;
  bool refuseReads = false;
  bool refuseWrites = false;
  int seekResult = 1;
};

