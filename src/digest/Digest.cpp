#include "digest/Digest.h"

#include <openssl/md5.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>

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

struct ChecksumRun::State {
  uint64_t size = 0;
  uLong crc = crc32_z(0, nullptr, 0);
  SHA_CTX sha1;
  MD5_CTX md5;
};

ChecksumRun::ChecksumRun() : state(std::make_unique<State>()) {
  SHA1_Init(&state->sha1);
  MD5_Init(&state->md5);
}

ChecksumRun::~ChecksumRun() = default;

void ChecksumRun::Update(std::span<const uint8_t> data) {
  // Pieces that stay in the first-level cache for the second and third pass.
  constexpr std::size_t piece = 16 << 10;
  for (std::size_t at = 0; at < data.size(); at += piece) {
    const std::span<const uint8_t> part = data.subspan(at, std::min(piece, data.size() - at));
    state->crc = crc32_z(state->crc, part.data(), part.size());
    SHA1_Update(&state->sha1, part.data(), part.size());
    MD5_Update(&state->md5, part.data(), part.size());
  }
  state->size += data.size();
}

Checksums ChecksumRun::Final() {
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
