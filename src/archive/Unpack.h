#pragma once
// Compressed data unpacked in memory by the compressions' own libraries
// (zlib, liblzma, libbz2, libzstd) rather than by libarchive's readers: these
// check every check that the data carries (libarchive's gzip reader skips the
// CRC-32), and they hand out what comes before a cut or a damage, where
// libarchive gives nothing until it has its first block of 64 KiB or more.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "disk/Gzip.h"

namespace archives {

// "gzip", "bzip2", "xz" or "zstd" when the bytes begin with its signature;
// empty for any other bytes.
std::string_view UnpackedCompression(std::span<const uint8_t> packed);

// Every stream of the data, one after the other, as the compression's own
// tool writes them; more than limit bytes out is TooLarge, and a damage or a
// cut is Damaged with the bytes unpacked before it. The work is bounded by the
// input and the limit.
disk::Unpacked Unpack(std::span<const uint8_t> packed, std::size_t limit);

// The name of the file that gzip keeps in its header, or empty.
std::string StoredName(std::span<const uint8_t> packed);

}  // namespace archives
