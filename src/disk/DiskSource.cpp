/*
 * Finds a file inside a disk image from a name of the form image!path, and reads image files,
 * joining the parts of a split DCM set first. ResolveSource passes each candidate image through
 * ReadDiskFile, then hands over the bytes and faults of the matching file, or the reason there are
 * none.
 */
#include "disk/DiskSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "disk/CasTape.h"
#include "disk/DcmImage.h"
#include "disk/DiskImage.h"
#include "file/WholeFile.h"
#include "text/ShellWord.h"

namespace disk {
namespace {

bool Exists(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace

SourceOnDisk ResolveSource(const std::string& name) {
  SourceOnDisk source;
  if (Exists(name)) return source;
  // For "a!b.atr!X.COM" it tries "a", then "a!b.atr": a prefix that cannot be read or is no image
  // passes the turn to the next mark.
  for (std::size_t bang = name.find('!'); bang != std::string::npos; bang = name.find('!', bang + 1)) {
    const std::string image = name.substr(0, bang);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (image.empty() || !file::ReadWholeFile(image.c_str(), bytes, reason)) continue;
    std::optional<Disk> disk = ReadDiskFile(image, bytes);
    if (!disk) continue;
    source.named = true;
    source.image = image;
    source.path = name.substr(bang + 1);
    if (!disk->image.Readable()) {
      const auto refusal = std::find_if(disk->image.faults.begin(), disk->image.faults.end(), [](const DiskFault& fault) {
        return FaultRow(fault.code).scope == FaultScope::Unreadable;
      });
      // An image that is not Readable has such a fault, so the search cannot come up empty.
      source.reason = refusal->text;
      return source;
    }
    for (DiskFile& file : disk->listing.files) {
      if (file.path != source.path) continue;
      source.bytes = std::move(file.bytes);
      source.locked = file.locked;
      source.sectors = file.sectors;
      source.faults = std::move(file.faults);
      return source;
    }
    source.reason = "no such file on the disk";
    return source;
  }
  return source;
}

std::optional<Disk> ReadDiskFile(const std::string& name, std::span<const uint8_t> bytes) {
  if (!IsOpenSplitSet(bytes)) return ReadDisk(name, bytes);
  // A set has at most 31 parts before its pass numbers wrap.
  constexpr uint32_t mostParts = 31;
  std::vector<uint8_t> joined(bytes.begin(), bytes.end());
  // The joined bytes are tested again for each part, so the loop ends once the last pass is in. A
  // missing part ends it too, and what was joined is read as it stands.
  for (uint32_t part = 2; part <= mostParts && IsOpenSplitSet(joined); ++part) {
    std::vector<uint8_t> next;
    std::string reason;
    const std::string partName = SplitPartName(name, part);
    if (partName.empty() || !file::ReadWholeFile(partName.c_str(), next, reason)) break;
    joined.insert(joined.end(), next.begin(), next.end());
  }
  // The sectors are the image's own; the joined bytes are not needed after.
  return ReadDisk(name, joined);
}

std::string BareImageHint(std::string_view name, std::span<const uint8_t> bytes) {
  if (!LooksLikeImage(name, bytes)) return {};
  // Tapes pass the test above as well, so the medium matters only for the wording.
  const char* medium = IsCasTape(bytes) ? " is a tape image" : " is a disk image";
  return std::string(name) + medium + ": \"Tolvane -batch " + text::ShellWord(name) + "\" checks the files on it\n";
}

}  // namespace disk
