#include "digest/Digest.h"

#include <openssl/md5.h>
#include <openssl/sha.h>
#include <zlib.h>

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

Md5Value Md5(std::span<const uint8_t> data) {
  MD5_CTX context;
  MD5_Init(&context);
  MD5_Update(&context, data.data(), data.size());
  Md5Value value{};
  MD5_Final(value.data(), &context);
  return value;
}

uint32_t Crc32(std::span<const uint8_t> data) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data.data(), data.size()));
}

}  // namespace digest
