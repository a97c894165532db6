#include "archive/Unpack.h"

#include <bzlib.h>
#include <lzma.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

namespace archives {
namespace {

using disk::Unpacked;

struct Signature {
  std::string_view magic;
  std::string_view compression;
};

using namespace std::string_view_literals;
constexpr std::array<Signature, 4> signatures{{
    {"\x1F\x8B"sv, "gzip"},
    {"BZh"sv, "bzip2"},
    {"\xFD" "7zXZ\x00"sv, "xz"},
    {"\x28\xB5\x2F\xFD"sv, "zstd"},
}};

bool Begins(std::span<const uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(), [](char a, uint8_t b) {
           return static_cast<uint8_t>(a) == b;
         });
}

// The pieces the libraries write into, and hand in (they count in 32 bits).
constexpr std::size_t outPiece = std::size_t{1} << 16;
constexpr std::size_t inPiece = std::size_t{1} << 30;

// The room for the limit is taken at once: what the data does not fill is
// never touched, and so costs no memory, where room grown step by step would
// hold the old and the new room at once.
Unpacked Begun(std::size_t limit) {
  Unpacked out{Unpacked::Result::Done, {}, {}};
  out.bytes.reserve(limit);
  return out;
}

// Takes what a library wrote into the piece; false when that passes the limit.
bool Keep(Unpacked& out, const std::array<uint8_t, outPiece>& piece, std::size_t made, std::size_t limit) {
  if (made > limit - out.bytes.size()) return false;
  out.bytes.insert(out.bytes.end(), piece.data(), piece.data() + made);
  return true;
}

Unpacked Damaged(Unpacked out, std::string reason) {
  out.result = Unpacked::Result::Damaged;
  out.reason = std::move(reason);
  return out;
}

Unpacked TooLarge() { return {Unpacked::Result::TooLarge, {}, {}}; }

// The xz reader checks each block's check and the index; more than 256 MiB of
// dictionary (far more than xz -9 uses) is refused rather than allocated.
Unpacked Unxz(std::span<const uint8_t> packed, std::size_t limit) {
  lzma_stream stream = LZMA_STREAM_INIT;
  const std::unique_ptr<lzma_stream, decltype(&lzma_end)> end(&stream, lzma_end);
  Unpacked out = Begun(limit);
  if (lzma_stream_decoder(&stream, uint64_t{256} << 20, LZMA_CONCATENATED) != LZMA_OK) {
    return Damaged(std::move(out), "out of memory");
  }
  std::array<uint8_t, outPiece> piece;
  std::size_t used = 0;
  for (;;) {
    if (stream.avail_in == 0 && used < packed.size()) {
      stream.next_in = packed.data() + used;
      stream.avail_in = std::min(packed.size() - used, inPiece);
      used += stream.avail_in;
    }
    stream.next_out = piece.data();
    stream.avail_out = piece.size();
    const lzma_ret status = lzma_code(&stream, used == packed.size() && stream.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
    if (!Keep(out, piece, piece.size() - stream.avail_out, limit)) return TooLarge();
    switch (status) {
      case LZMA_OK:
        continue;
      case LZMA_STREAM_END:
        return out;
      case LZMA_BUF_ERROR:
        return Damaged(std::move(out), "the data ends early");
      case LZMA_MEMLIMIT_ERROR:
      case LZMA_MEM_ERROR:
        return Damaged(std::move(out), "the data needs more than 256 MiB of memory to unpack");
      case LZMA_DATA_ERROR:
        return Damaged(std::move(out), "damaged data");
      case LZMA_FORMAT_ERROR:
      case LZMA_OPTIONS_ERROR:
        return Damaged(std::move(out), "the data's header is damaged");
      default:
        return Damaged(std::move(out), "damaged data (its check fails)");
    }
  }
}

// bzip2 files may be several streams one after the other, as bzip2 -d reads them.
Unpacked Unbzip2(std::span<const uint8_t> packed, std::size_t limit) {
  Unpacked out = Begun(limit);
  std::array<uint8_t, outPiece> piece;
  std::size_t used = 0;
  while (used == 0 || Begins(packed.subspan(used), "BZh")) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return Damaged(std::move(out), "out of memory");
    const std::unique_ptr<bz_stream, decltype(&BZ2_bzDecompressEnd)> end(&stream, BZ2_bzDecompressEnd);
    int status = BZ_OK;
    while (status == BZ_OK) {
      if (stream.avail_in == 0 && used < packed.size()) {
        stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(packed.data() + used));
        stream.avail_in = static_cast<unsigned>(std::min(packed.size() - used, inPiece));
        used += stream.avail_in;
      }
      stream.next_out = reinterpret_cast<char*>(piece.data());
      stream.avail_out = piece.size();
      const unsigned before = stream.avail_in;
      status = BZ2_bzDecompress(&stream);
      const std::size_t made = piece.size() - stream.avail_out;
      if (!Keep(out, piece, made, limit)) return TooLarge();
      if (status == BZ_OK && made == 0 && before == 0 && used == packed.size()) {
        return Damaged(std::move(out), "the data ends early");
      }
    }
    if (status == BZ_DATA_ERROR) return Damaged(std::move(out), "damaged data (its check fails)");
    if (status != BZ_STREAM_END) return Damaged(std::move(out), "damaged data");
    used -= stream.avail_in;
  }
  return out;
}

// zstd reads frame after frame, and checks each frame's checksum when it has one.
Unpacked Unzstd(std::span<const uint8_t> packed, std::size_t limit) {
  Unpacked out = Begun(limit);
  const std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
  if (!stream) return Damaged(std::move(out), "out of memory");
  std::array<uint8_t, outPiece> piece;
  ZSTD_inBuffer in{packed.data(), packed.size(), 0};
  std::size_t hint = 1;
  while (in.pos < in.size) {
    ZSTD_outBuffer target{piece.data(), piece.size(), 0};
    hint = ZSTD_decompressStream(stream.get(), &target, &in);
    if (ZSTD_isError(hint)) return Damaged(std::move(out), ZSTD_getErrorName(hint));
    if (!Keep(out, piece, target.pos, limit)) return TooLarge();
  }
  // All of the input taken, but a frame not finished: flush what it holds.
  while (hint != 0) {
    ZSTD_outBuffer target{piece.data(), piece.size(), 0};
    hint = ZSTD_decompressStream(stream.get(), &target, &in);
    if (ZSTD_isError(hint)) return Damaged(std::move(out), ZSTD_getErrorName(hint));
    if (!Keep(out, piece, target.pos, limit)) return TooLarge();
    if (target.pos == 0) return Damaged(std::move(out), "the data ends early");
  }
  return out;
}

}  // namespace

std::string_view UnpackedCompression(std::span<const uint8_t> packed) {
  for (const Signature& row : signatures) {
    if (Begins(packed, row.magic)) return row.compression;
  }
  return {};
}

std::string StoredName(std::span<const uint8_t> packed) {
  // gzip's header: flags at 3, 10 bytes, then the extra field and the name as its flags say.
  constexpr uint8_t extraFlag = 0x04;
  constexpr uint8_t nameFlag = 0x08;
  constexpr std::size_t headerSize = 10;
  if (UnpackedCompression(packed) != "gzip" || packed.size() < headerSize || (packed[3] & nameFlag) == 0) return {};
  std::size_t at = headerSize;
  if ((packed[3] & extraFlag) != 0) {
    if (packed.size() < at + 2) return {};
    at += 2 + (packed[at] | std::size_t{packed[at + 1]} << 8);
  }
  std::string name;
  for (; at < packed.size() && packed[at] != 0; ++at) name += static_cast<char>(packed[at]);
  return at < packed.size() ? name : std::string();
}

Unpacked Unpack(std::span<const uint8_t> packed, std::size_t limit) {
  const std::string_view compression = UnpackedCompression(packed);
  if (compression == "gzip") return disk::Gunzip(packed, limit);
  if (compression == "bzip2") return Unbzip2(packed, limit);
  if (compression == "xz") return Unxz(packed, limit);
  if (compression == "zstd") return Unzstd(packed, limit);
  return {Unpacked::Result::Damaged, {}, "not compressed data"};
}

}  // namespace archives
