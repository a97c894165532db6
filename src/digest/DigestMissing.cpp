// The build without OpenSSL or zlib: no digest. The switches that need one
// check Available() first, so these results are never shown.
#include "digest/Digest.h"

namespace digest {

bool Available() { return false; }

struct Sha256::State {};

Sha256::Sha256() = default;

Sha256::~Sha256() = default;

void Sha256::Update(std::span<const uint8_t>) {}

Sha256Value Sha256::Final() { return {}; }

Sha1Value Sha1(std::span<const uint8_t>) { return {}; }

uint32_t Crc32(std::span<const uint8_t>) { return 0; }

struct ChecksumRun::State {};

ChecksumRun::ChecksumRun() = default;

ChecksumRun::~ChecksumRun() = default;

void ChecksumRun::Update(std::span<const uint8_t>) {}

Checksums ChecksumRun::Final() { return {}; }

Checksums ChecksumsOf(std::span<const uint8_t>) { return {}; }

}  // namespace digest
