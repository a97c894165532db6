#include "digest/ChecksumBlocks.h"

#include <cpuid.h>
#include <immintrin.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace digest {
namespace {

// MD5 (RFC 1321): the constant, the message word and the rotation of each of
// the 64 steps.
constexpr std::array<uint32_t, 64> md5Constants{
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr std::size_t Md5Word(std::size_t step) {
  switch (step / 16) {
    case 0: return step;
    case 1: return (5 * step + 1) % 16;
    case 2: return (3 * step + 5) % 16;
    default: return 7 * step % 16;
  }
}

constexpr std::array<std::array<int, 4>, 4> md5Shifts{{
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
}};

// One step. The register it changes moves back by one each step; the round
// functions are written so that b, the value just computed, comes last into
// them, which keeps the chain from one step to the next short.
template <std::size_t step>
[[gnu::always_inline]] inline void Md5Step(std::array<uint32_t, 4>& registers, const std::array<uint32_t, 16>& words) {
  constexpr std::size_t changed = (4 - step % 4) % 4;
  uint32_t& a = registers[changed];
  const uint32_t b = registers[(changed + 1) % 4];
  const uint32_t c = registers[(changed + 2) % 4];
  const uint32_t d = registers[(changed + 3) % 4];
  uint32_t mixed;
  if constexpr (step < 16) {
    mixed = d ^ (b & (c ^ d));
  } else if constexpr (step < 32) {
    mixed = (c & ~d) + (b & d);
  } else if constexpr (step < 48) {
    mixed = b ^ (c ^ d);
  } else {
    mixed = c ^ (b | ~d);
  }
  a = std::rotl(a + (words[Md5Word(step)] + md5Constants[step]) + mixed, md5Shifts[step / 16][step % 4]) + b;
}

template <std::size_t... steps>
[[gnu::always_inline]] inline void Md5Steps(std::array<uint32_t, 4>& registers, const std::array<uint32_t, 16>& words,
                                            std::index_sequence<steps...>) {
  (Md5Step<steps>(registers, words), ...);
}

[[gnu::always_inline]] inline void Md5Block(std::array<uint32_t, 4>& md5, const uint8_t* block) {
  std::array<uint32_t, 16> words;
  std::memcpy(words.data(), block, sizeof words);  // little-endian, as MD5 reads them
  std::array<uint32_t, 4> registers = md5;
  Md5Steps(registers, words, std::make_index_sequence<64>{});
  for (std::size_t index = 0; index < md5.size(); ++index) md5[index] += registers[index];
}

// SHA-1 by the SHA instructions: ABCD in one register (A in the top lane), E
// in the top lane of another; each group of four rounds takes four message
// words, the later ones made from the four groups before.
struct Sha1Registers {
  __m128i abcd;
  __m128i e;
};

[[gnu::target("sha,sse4.1,ssse3")]] Sha1Registers LoadSha1(const std::array<uint32_t, 5>& sha1) {
  return {_mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sha1.data())), 0x1B),
          _mm_set_epi32(static_cast<int>(sha1[4]), 0, 0, 0)};
}

[[gnu::target("sha,sse4.1,ssse3")]] void StoreSha1(const Sha1Registers& registers, std::array<uint32_t, 5>& sha1) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sha1.data()), _mm_shuffle_epi32(registers.abcd, 0x1B));
  sha1[4] = static_cast<uint32_t>(_mm_extract_epi32(registers.e, 3));
}

template <int group>
[[gnu::always_inline, gnu::target("sha,sse4.1,ssse3")]] inline void Sha1Rounds(__m128i& abcd, __m128i& e,
                                                                             __m128i& nextE, __m128i (&words)[4]) {
  __m128i& word = words[group % 4];
  if constexpr (group >= 4) {
    word = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(word, words[(group + 1) % 4]), words[(group + 2) % 4]),
        words[(group + 3) % 4]);
  }
  const __m128i withWords = group == 0 ? _mm_add_epi32(e, word) : _mm_sha1nexte_epu32(nextE, word);
  nextE = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, withWords, group / 5);
}

template <int... groups>
[[gnu::always_inline, gnu::target("sha,sse4.1,ssse3")]] inline void Sha1Groups(Sha1Registers& sha1, __m128i& nextE,
                                                                             __m128i (&words)[4],
                                                                             std::integer_sequence<int, groups...>) {
  (Sha1Rounds<groups>(sha1.abcd, sha1.e, nextE, words), ...);
}

[[gnu::always_inline, gnu::target("sha,sse4.1,ssse3")]] inline void Sha1Block(Sha1Registers& sha1,
                                                                            const uint8_t* block) {
  // The words are big-endian.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F);
  __m128i words[4];
  for (std::size_t index = 0; index < 4; ++index)
    words[index] =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * index)), byteOrder);
  const Sha1Registers before = sha1;
  __m128i nextE;
  Sha1Groups(sha1, nextE, words, std::make_integer_sequence<int, 20>{});
  sha1.e = _mm_sha1nexte_epu32(nextE, before.e);
  sha1.abcd = _mm_add_epi32(sha1.abcd, before.abcd);
}

// CRC-32 (the reflected polynomial $EDB88320 of zlib) by folding: four lanes
// of 128 bits each carried across the blocks by carry-less multiplication,
// then folded into one and reduced to 32 bits (Intel's "Fast CRC Computation
// for Generic Polynomials Using PCLMULQDQ"). The constants are x^n mod P,
// bit-reflected: n = 544 and 480 to carry a lane over a block, 160 and 96 over
// a lane, 64 for the last 64 bits; then P and x^64 / P for the reduction.
struct CrcLanes {
  __m128i lanes[4];
};

[[gnu::always_inline, gnu::target("pclmul,sse4.1")]] inline CrcLanes StartCrc(uint32_t crc, const uint8_t* block) {
  CrcLanes started;
  for (std::size_t index = 0; index < 4; ++index)
    started.lanes[index] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * index));
  // The register runs inverted, as zlib's does inside.
  started.lanes[0] = _mm_xor_si128(started.lanes[0], _mm_cvtsi32_si128(static_cast<int>(~crc)));
  return started;
}

[[gnu::always_inline, gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i lane, __m128i constants,
                                                                         __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                                     _mm_clmulepi64_si128(lane, constants, 0x11)),
                       next);
}

[[gnu::always_inline, gnu::target("pclmul,sse4.1")]] inline void FoldBlock(CrcLanes& crc, const uint8_t* block) {
  const __m128i overBlock = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
  for (std::size_t index = 0; index < 4; ++index)
    crc.lanes[index] =
        Fold(crc.lanes[index], overBlock, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * index)));
}

[[gnu::target("pclmul,sse4.1")]] uint32_t FinishCrc(const CrcLanes& crc) {
  const __m128i overLane = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
  __m128i folded = crc.lanes[0];
  for (std::size_t index = 1; index < 4; ++index) folded = Fold(folded, overLane, crc.lanes[index]);
  folded = _mm_xor_si128(_mm_srli_si128(folded, 8), _mm_clmulepi64_si128(overLane, folded, 0x01));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i over64 = _mm_set_epi64x(0, 0x163CD6124);
  folded = _mm_xor_si128(_mm_srli_si128(folded, 4), _mm_clmulepi64_si128(_mm_and_si128(folded, low32), over64, 0x00));
  const __m128i reduction = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(folded, low32), reduction, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), reduction, 0x00);
  return ~static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(folded, quotient), 1));
}

bool ProcessorHasInstructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const bool pclmul = (ecx & bit_PCLMUL) != 0;
  const bool ssse3 = (ecx & bit_SSSE3) != 0;
  const bool sse41 = (ecx & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return pclmul && ssse3 && sse41 && (ebx & bit_SHA) != 0;
}

}  // namespace

bool ChecksumBlocksAvailable() {
  static const bool available = ProcessorHasInstructions();
  return available;
}

[[gnu::target("sha,sse4.1,ssse3,pclmul")]] void AddBlocks(BlockSums& sums, std::span<const uint8_t> blocks) {
  if (blocks.empty()) return;
  std::array<uint32_t, 4> md5 = sums.md5;
  Sha1Registers sha1 = LoadSha1(sums.sha1);
  CrcLanes crc = StartCrc(sums.crc, blocks.data());
  for (std::size_t at = 0; at < blocks.size(); at += checksumBlock) {
    Md5Block(md5, blocks.data() + at);
    Sha1Block(sha1, blocks.data() + at);
    if (at > 0) FoldBlock(crc, blocks.data() + at);
  }
  sums.md5 = md5;
  StoreSha1(sha1, sums.sha1);
  sums.crc = FinishCrc(crc);
}

[[gnu::target("sha,sse4.1,ssse3")]] Checksums FinishBlocks(const BlockSums& state, std::span<const uint8_t> rest,
                                                           uint64_t size) {
  Checksums sums;
  sums.size = size;
  sums.crc32 = static_cast<uint32_t>(crc32_z(state.crc, rest.data(), rest.size()));
  // Both pad with $80, zeros and the length in bits in the last eight bytes:
  // MD5 writes it little-endian, SHA-1 big-endian.
  std::array<uint8_t, 2 * checksumBlock> padded{};
  std::copy(rest.begin(), rest.end(), padded.begin());
  padded[rest.size()] = 0x80;
  const std::size_t padBlocks = rest.size() + 1 + 8 <= checksumBlock ? 1 : 2;
  const std::size_t lengthAt = padBlocks * checksumBlock - 8;
  const uint64_t bits = size * 8;

  for (std::size_t index = 0; index < 8; ++index) padded[lengthAt + index] = static_cast<uint8_t>(bits >> (8 * index));
  std::array<uint32_t, 4> md5 = state.md5;
  for (std::size_t block = 0; block < padBlocks; ++block) Md5Block(md5, padded.data() + block * checksumBlock);
  for (std::size_t index = 0; index < md5.size(); ++index)
    for (std::size_t byte = 0; byte < 4; ++byte)
      sums.md5[4 * index + byte] = static_cast<uint8_t>(md5[index] >> (8 * byte));

  for (std::size_t index = 0; index < 8; ++index)
    padded[lengthAt + index] = static_cast<uint8_t>(bits >> (56 - 8 * index));
  Sha1Registers registers = LoadSha1(state.sha1);
  for (std::size_t block = 0; block < padBlocks; ++block) Sha1Block(registers, padded.data() + block * checksumBlock);
  std::array<uint32_t, 5> sha1;
  StoreSha1(registers, sha1);
  for (std::size_t index = 0; index < sha1.size(); ++index)
    for (std::size_t byte = 0; byte < 4; ++byte)
      sums.sha1[4 * index + byte] = static_cast<uint8_t>(sha1[index] >> (8 * (3 - byte)));
  return sums;
}

}  // namespace digest
