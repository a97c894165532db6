/*
 * Appends words and data to one growing byte vector, with nearly every builder method ending in
 * Raw. The builder methods return the builder itself, so calls chain and their order is the order
 * in the file. Nothing is validated, which lets tests build malformed files too.
 */
#include "support/LoadFileBuilder.h"

LoadFileBuilder::LoadFileBuilder(bool withHeader) {
  if (withHeader) Word(0xFFFF);
}

LoadFileBuilder& LoadFileBuilder::Segment(uint16_t first, const Bytes& bytes) {
  // The last address is inclusive: three bytes at $2000 end at $2002. Empty data gives a last
  // address one below the first.
  return RawSegment(first, static_cast<uint16_t>(first + bytes.size() - 1), bytes);
}

LoadFileBuilder& LoadFileBuilder::RawSegment(uint16_t first, uint16_t last, const Bytes& bytes) {
  Word(first);
  Word(last);
  return Raw(bytes);
}

LoadFileBuilder& LoadFileBuilder::Filled(uint16_t first, int count, uint8_t fill) {
  return Segment(first, Bytes(static_cast<std::size_t>(count), fill));
}

LoadFileBuilder& LoadFileBuilder::Run(uint16_t address) { return Segment(0x02E0, WordBytes(address)); }

LoadFileBuilder& LoadFileBuilder::Init(uint16_t address) { return Segment(0x02E2, WordBytes(address)); }

LoadFileBuilder& LoadFileBuilder::Header() { return Word(0xFFFF); }

LoadFileBuilder& LoadFileBuilder::Word(uint16_t value) { return Raw(WordBytes(value)); }

LoadFileBuilder& LoadFileBuilder::Raw(const Bytes& bytes) {
  data.insert(data.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes WordBytes(uint16_t value) {
  return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Noise(std::size_t count, uint32_t seed) {
  Bytes bytes(count);
  for (uint8_t& byte : bytes) {
    // The arithmetic wraps at 32 bits, and the top byte is used because the low bits of such a
    // generator repeat after short periods. Seed 0 gives $3C first.
    seed = seed * 1664525 + 1013904223;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}
