#include "batch/WholeRead.h"

#include <algorithm>
#include <array>

#include "archive/ArchiveReader.h"
#include "disk/DiskImage.h"
#include "sdx/Executable.h"

namespace batch {
namespace {

constexpr std::array<uint8_t, 4> zipDirectoryEnd = {'P', 'K', 5, 6};

// The ustar magic: a tar whose first header carries a long name or pax
// attributes is a tar whatever its reader makes of its first MiB.
bool TarHeader(std::span<const uint8_t> first) {
  constexpr std::string_view magic = "ustar";
  return first.size() >= 257 + magic.size() && std::equal(magic.begin(), magic.end(), first.begin() + 257);
}

}  // namespace

bool NeedsWholeFile(std::string_view name, std::span<const uint8_t> first, std::span<const uint8_t> last) {
  // A load file, sound or not, begins with $FFFF; a MADS file is one.
  if (first.size() >= 2 && first[0] == 0xFF && first[1] == 0xFF) return true;
  if (sdx::RecogniseExecutable(first)) return true;
  if (disk::LooksLikeImage(name, first)) return true;
  if (TarHeader(first)) return true;
  if (std::search(last.begin(), last.end(), zipDirectoryEnd.begin(), zipDirectoryEnd.end()) != last.end()) return true;
  // The archive formats and the compressions bid on the first bytes alone.
  return archives::ArchiveReader(first).What() != archives::Container::None;
}

}  // namespace batch
