#include "digest/Digest.h"

#include <openssl/md5.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>

#include "digest/ChecksumBlocks.h"

// OpenSSL's digest functions proper, not its EVP layer: EVP brings the provider
// and module loader into the static executable, five times its size and
// thousands of relocations that every run pays for at start-up.

namespace digest {

bool Available() { return true; }

struct Sha256::State {
  SHA256_CTX context;
};

Sha256::Sha256() : state(std::make_unique<State>()) { SHA256_Init(&state->context); }

Sha256::~Sha256() = default;

void Sha256::Update(std::span<const uint8_t> data) { SHA256_Update(&state->context, data.data(), data.size()); }

Sha256Value Sha256::Final() {
  Sha256Value value{};
  SHA256_Final(value.data(), &state->context);
  return value;
}

Sha1Value Sha1(std::span<const uint8_t> data) {
  SHA_CTX context;
  SHA1_Init(&context);
  SHA1_Update(&context, data.data(), data.size());
  Sha1Value value{};
  SHA1_Final(value.data(), &context);
  return value;
}

uint32_t Crc32(std::span<const uint8_t> data) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data.data(), data.size()));
}

// On a processor that has the instructions, the three go a block at a time
// through ChecksumBlocks, and the bytes of a block not yet whole wait; else
// through the libraries.
struct ChecksumRun::State {
  uint64_t size = 0;
  const bool byBlocks = ChecksumBlocksAvailable();
  BlockSums blocks;
  std::array<uint8_t, checksumBlock> waiting;
  std::size_t waitingCount = 0;
  uLong crc = crc32_z(0, nullptr, 0);
  SHA_CTX sha1;
  MD5_CTX md5;

  void AddByBlocks(std::span<const uint8_t> data);
  void AddByLibraries(std::span<const uint8_t> data);
};

void ChecksumRun::State::AddByBlocks(std::span<const uint8_t> data) {
  if (waitingCount > 0) {
    const std::size_t taken = std::min(data.size(), checksumBlock - waitingCount);
    std::copy_n(data.begin(), taken, waiting.begin() + waitingCount);
    waitingCount += taken;
    data = data.subspan(taken);
    if (waitingCount < checksumBlock) return;
    AddBlocks(blocks, waiting);
    waitingCount = 0;
  }
  const std::size_t whole = data.size() - data.size() % checksumBlock;
  AddBlocks(blocks, data.first(whole));
  const auto waitingEnd = std::copy(data.begin() + whole, data.end(), waiting.begin());
  waitingCount = static_cast<std::size_t>(waitingEnd - waiting.begin());
}

void ChecksumRun::State::AddByLibraries(std::span<const uint8_t> data) {
  // Pieces that stay in the first-level cache for the second and third pass.
  constexpr std::size_t piece = 16 << 10;
  for (std::size_t at = 0; at < data.size(); at += piece) {
    const std::span<const uint8_t> part = data.subspan(at, std::min(piece, data.size() - at));
    crc = crc32_z(crc, part.data(), part.size());
    SHA1_Update(&sha1, part.data(), part.size());
    MD5_Update(&md5, part.data(), part.size());
  }
}

ChecksumRun::ChecksumRun() : state(std::make_unique<State>()) {
  SHA1_Init(&state->sha1);
  MD5_Init(&state->md5);
}

ChecksumRun::~ChecksumRun() = default;

void ChecksumRun::Update(std::span<const uint8_t> data) {
  if (state->byBlocks) {
    state->AddByBlocks(data);
  } else {
    state->AddByLibraries(data);
  }
  state->size += data.size();
}

Checksums ChecksumRun::Final() {
  if (state->byBlocks)
    return FinishBlocks(state->blocks, std::span(state->waiting).first(state->waitingCount), state->size);
  Checksums sums;
  sums.size = state->size;
  sums.crc32 = static_cast<uint32_t>(state->crc);
  SHA1_Final(sums.sha1.data(), &state->sha1);
  MD5_Final(sums.md5.data(), &state->md5);
  return sums;
}

Checksums ChecksumsOf(std::span<const uint8_t> data) {
  ChecksumRun run;
  run.Update(data);
  return run.Final();
}

}  // namespace digest
