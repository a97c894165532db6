#pragma once
// Builds Atari load files for tests: segments in, bytes out.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class LoadFileBuilder {
 public:
  // Starts with the $FFFF header unless told otherwise.
  explicit LoadFileBuilder(bool withHeader = true);

  // A segment first..first+data.size()-1 with its data.
  LoadFileBuilder& Segment(uint16_t first, const Bytes& data);
  // A segment with explicit addresses and whatever data is given (for faults).
  LoadFileBuilder& RawSegment(uint16_t first, uint16_t last, const Bytes& data);
  // A segment of count bytes, all of value fill.
  LoadFileBuilder& Filled(uint16_t first, int count, uint8_t fill);
  LoadFileBuilder& Run(uint16_t address);   // segment $02E0-$02E1
  LoadFileBuilder& Init(uint16_t address);  // segment $02E2-$02E3
  LoadFileBuilder& Header();                // a repeated $FFFF
  LoadFileBuilder& Word(uint16_t value);
  LoadFileBuilder& Raw(const Bytes& bytes);

  const Bytes& bytes() const { return data; }
  operator Bytes() const { return data; }

 private:
  Bytes data;
};

// Little-endian word as two bytes.
Bytes WordBytes(uint16_t value);
// Concatenation.
Bytes Join(std::initializer_list<Bytes> parts);
// Bytes from text, for readable fixtures.
Bytes TextBytes(const std::string& text);
// Bytes that no archiver packs into less than they are, the same for the same seed.
Bytes Noise(std::size_t count, uint32_t seed);
