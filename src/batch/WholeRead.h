#pragma once
// Whether a large file of a collection must be read whole, judged from its
// first and last bytes: a file that is neither a load file, a SpartaDOS X or
// MADS file, a disk image, an archive nor a compressed file is "not a load
// file" whatever follows, and a video of a gigabyte need not be read into
// memory to say so. Safe to run in several threads at once.

#include <cstddef>
#include <span>
#include <string_view>

namespace batch {

// Files up to this length are read whole at once; of a longer one, this many
// bytes come first. Every container that is read today shows in them: the
// ISO 9660 descriptors from 32 KiB, the self-extracting 7z and RAR archives
// whose signature is looked for within the first 384 KiB.
inline constexpr std::size_t firstBytes = std::size_t{1} << 20;

// The end of a file where the directory record of a ZIP archive is looked
// for (a record and a comment of up to 64 KiB): libarchive knows a ZIP by
// it, wherever the archive's first member begins.
inline constexpr std::size_t lastBytes = (std::size_t{64} << 10) + 22;

// first: the first firstBytes of a longer file; last: its last lastBytes.
bool NeedsWholeFile(std::string_view name, std::span<const uint8_t> first, std::span<const uint8_t> last);

}  // namespace batch
