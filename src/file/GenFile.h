#pragma once
// An abstract file with a current position: four primitives, and byte, word
// and long access built on them. Words and longs are little-endian, as in the
// Atari load format.

#include <cstdint>

namespace file {

class CGenFile {
 public:
  CGenFile() = default;
  CGenFile(const CGenFile&) = delete;
  CGenFile& operator=(const CGenFile&) = delete;
  virtual ~CGenFile() = default;

  // Each returns 1 when done and 0 when it failed; the count pointers may be null.
  virtual int Read(void* buffer, int count, int* gotCount) = 0;
  virtual int Write(const void* buffer, int count, int* putCount) = 0;
  // origin is SEEK_SET, SEEK_CUR or SEEK_END; always returns 1.
  virtual int Seek(int32_t offset, int origin) = 0;
  virtual void Close() = 0;

  // The helpers pass no failure on. A byte that could not be read is 0.
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadLong();
  void WriteByte(int value);
  void WriteWord(uint16_t value);
  void WriteLong(uint32_t value);
  int Skip(int32_t offset);
  int32_t GetPos() const { return pos; }

 protected:
  // The position as the system last reported it after a transfer or a seek.
  int32_t pos = 0;
};

}  // namespace file
