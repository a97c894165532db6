// gzip in a build without zlib: nothing is unpacked.
#include "disk/Gzip.h"

namespace disk {

Unpacked Gunzip(std::span<const uint8_t>, std::size_t) { return {}; }

std::string GzipDamage(std::span<const uint8_t>) { return {}; }

}  // namespace disk
