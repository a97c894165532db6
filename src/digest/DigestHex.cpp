/*
 * Writes digests as lower-case hex through the text helper that sets case.
 */
#include "digest/Digest.h"
#include "text/Hex.h"

namespace digest {

std::string Hex(std::span<const uint8_t> bytes) { return text::HexBytes(bytes, text::HexCase::Lower); }

}  // namespace digest
