#pragma once
// The CRC-32, SHA-1 and MD5 of a file in one pass, each 64-byte block through
// all three at once. MD5 waits on the result of every step before the next,
// which leaves the processor idle most of the time: SHA-1 by the SHA
// instructions and CRC-32 by carry-less multiplication fill those cycles, so
// the three cost about what MD5 costs alone, where one after the other they
// cost half as much again. Only on x86-64 processors with SHA, PCLMULQDQ,
// SSSE3 and SSE4.1; elsewhere ChecksumRun uses the libraries.

#include <array>
#include <cstdint>
#include <span>

#include "digest/Digest.h"

namespace digest {

inline constexpr std::size_t checksumBlock = 64;

// The three between blocks, at their starting values.
struct BlockSums {
  uint32_t crc = 0;  // as zlib's crc32 gives it
  std::array<uint32_t, 5> sha1{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::array<uint32_t, 4> md5{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
};

// Whether this processor runs AddBlocks and FinishBlocks.
bool ChecksumBlocksAvailable();

// Adds whole blocks: blocks.size() is a multiple of checksumBlock.
void AddBlocks(BlockSums& sums, std::span<const uint8_t> blocks);

// The checksums of size bytes, all but the last of which went through
// AddBlocks into state: rest, fewer than checksumBlock.
Checksums FinishBlocks(const BlockSums& state, std::span<const uint8_t> rest, uint64_t size);

}  // namespace digest
