#pragma once
// gzip data unpacked in memory, up to a limit, by zlib. A build without zlib
// unpacks nothing and says so (Missing).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace disk {

struct Unpacked {
  enum class Result : uint8_t { Done, Damaged, TooLarge, Missing };
  Result result = Result::Missing;
  std::vector<uint8_t> bytes;  // for Damaged: those unpacked before the damage
  std::string reason;          // for Damaged: zlib's word for what is wrong
};

// Every member of the gzip data, one after the other, as gzip -d writes them;
// more than limit bytes out is TooLarge. The work is bounded by the input and
// the limit.
Unpacked Gunzip(std::span<const uint8_t> packed, std::size_t limit);

// What is wrong with the gzip data (zlib's words: "incorrect data check" for
// a CRC-32 that does not match), checked whole without keeping what it
// unpacks to; empty when every member is sound, and in a build without zlib.
std::string GzipDamage(std::span<const uint8_t> packed);

}  // namespace disk
