/*
 * Builds little-endian words and longs from single-byte calls to the virtual Read and Write, so
 * the byte order does not depend on the host.
 */
#include "file/GenFile.h"

#include <cstdio>

namespace file {

uint8_t CGenFile::ReadByte() {
  uint8_t byte = 0;
  Read(&byte, 1, nullptr);
  return byte;
}

uint16_t CGenFile::ReadWord() {
  // Separate statements fix the order of the two reads; within one expression the compiler could
  // fetch the high byte first.
  const uint16_t low = ReadByte();
  const uint16_t high = ReadByte();
  return static_cast<uint16_t>(low | high << 8);
}

uint32_t CGenFile::ReadLong() {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(ReadByte()) << shift;
  return value;
}

void CGenFile::WriteByte(int value) {
  const uint8_t byte = static_cast<uint8_t>(value);
  Write(&byte, 1, nullptr);
}

void CGenFile::WriteWord(uint16_t value) {
  WriteByte(value & 0xFF);
  WriteByte(value >> 8);
}

void CGenFile::WriteLong(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<int>(value >> shift));
}

int CGenFile::Skip(int32_t offset) { return Seek(offset, SEEK_CUR); }

}  // namespace file
