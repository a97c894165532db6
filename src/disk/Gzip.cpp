#include "disk/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace disk {
namespace {

// Ends the stream on every way out.
struct Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

// What was unpacked before the damage is kept: a cut file may still hold
// whole files in front of the cut.
Unpacked Damaged(Unpacked& out, const z_stream& stream, const char* fallback) {
  return {Unpacked::Result::Damaged, std::move(out.bytes), stream.msg != nullptr ? stream.msg : fallback};
}

// Every member of the data; with keep false only checked, whatever its size.
Unpacked Inflate(std::span<const uint8_t> packed, std::size_t limit, bool keep) {
  Inflater inflater;
  z_stream& stream = inflater.stream;
  // 16 added to the window bits: a gzip header and trailer, not zlib's.
  Unpacked out{Unpacked::Result::Done, {}, {}};
  // Room for the limit at once: what is not filled is never touched, and so
  // costs no memory, where room grown step by step would hold old and new at once.
  if (keep) out.bytes.reserve(limit);
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Damaged(out, stream, "out of memory");
  inflater.open = true;
  std::array<uint8_t, 1 << 15> chunk;
  std::size_t left = packed.size();
  const uint8_t* next = packed.data();
  bool memberEnded = false;
  for (;;) {
    // zlib counts in 32 bits; hand it the input a piece at a time.
    if (stream.avail_in == 0 && left > 0) {
      const std::size_t piece = std::min<std::size_t>(left, 1u << 30);
      stream.next_in = const_cast<Bytef*>(next);
      stream.avail_in = static_cast<uInt>(piece);
      next += piece;
      left -= piece;
    }
    if (memberEnded) {
      // Another member may follow; anything else after one is ignored, as gzip does with zeros.
      if (stream.avail_in < 2 || stream.next_in[0] != 0x1F || stream.next_in[1] != 0x8B) return out;
      if (inflateReset(&stream) != Z_OK) return Damaged(out, stream, "cannot restart");
      memberEnded = false;
    }
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = chunk.size() - stream.avail_out;
    if (keep) {
      if (out.bytes.size() + made > limit) return {Unpacked::Result::TooLarge, {}, {}};
      out.bytes.insert(out.bytes.end(), chunk.data(), chunk.data() + made);
    }
    if (status == Z_STREAM_END) {
      memberEnded = true;
      continue;
    }
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && left == 0) return Damaged(out, stream, "the data ends early");
    if (status != Z_OK && status != Z_BUF_ERROR) return Damaged(out, stream, "damaged data");
  }
}

}  // namespace

Unpacked Gunzip(std::span<const uint8_t> packed, std::size_t limit) { return Inflate(packed, limit, true); }

std::string GzipDamage(std::span<const uint8_t> packed) {
  Unpacked checked = Inflate(packed, 0, false);
  return checked.result == Unpacked::Result::Damaged ? std::move(checked.reason) : std::string();
}

}  // namespace disk
