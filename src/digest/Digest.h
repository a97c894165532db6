#pragma once
// File and load digests, by the system's libraries (OpenSSL's libcrypto for
// SHA-1, SHA-256 and MD5, zlib for CRC-32), but for the checksums of a file on
// a processor that can take them all in one pass (see ChecksumBlocks.h). A
// build without the libraries has none: Available() says so, and the switches
// that need a digest refuse to run.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace digest {

// False in a build without the digest libraries.
bool Available();

using Sha256Value = std::array<uint8_t, 32>;
using Sha1Value = std::array<uint8_t, 20>;
using Md5Value = std::array<uint8_t, 16>;

// SHA-256 over data given in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(std::span<const uint8_t> data);
  Sha256Value Final();

 private:
  struct State;
  std::unique_ptr<State> state;
};

Sha1Value Sha1(std::span<const uint8_t> data);
uint32_t Crc32(std::span<const uint8_t> data);

// The size of a file and the checksums that catalogue DAT files list for it:
// CRC-32, SHA-1 and MD5.
struct Checksums {
  uint64_t size = 0;
  uint32_t crc32 = 0;
  Sha1Value sha1{};
  Md5Value md5{};
};

// Checksums over bytes given in pieces, each piece through all three while
// it is in the cache, so that a file need not be in memory whole.
class ChecksumRun {
 public:
  ChecksumRun();
  ~ChecksumRun();
  ChecksumRun(const ChecksumRun&) = delete;
  ChecksumRun& operator=(const ChecksumRun&) = delete;
  void Update(std::span<const uint8_t> data);
  Checksums Final();

 private:
  struct State;
  std::unique_ptr<State> state;
};

Checksums ChecksumsOf(std::span<const uint8_t> data);

// Lower-case hexadecimal, two digits a byte, as sha256sum prints it.
std::string Hex(std::span<const uint8_t> bytes);

}  // namespace digest
