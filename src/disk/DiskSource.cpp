#include "disk/DiskSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "disk/CasTape.h"
#include "disk/DiskImage.h"
#include "disk/DiskWalk.h"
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
  for (std::size_t bang = name.find('!'); bang != std::string::npos; bang = name.find('!', bang + 1)) {
    const std::string image = name.substr(0, bang);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (image.empty() || !file::ReadWholeFile(image.c_str(), bytes, reason)) continue;
    std::optional<Disk> disk = ReadDisk(image, bytes);
    if (!disk) continue;
    source.named = true;
    source.image = image;
    source.path = name.substr(bang + 1);
    if (!disk->image.Readable()) {
      const auto refusal = std::find_if(disk->image.faults.begin(), disk->image.faults.end(), [](const DiskFault& fault) {
        return FaultRow(fault.code).scope == FaultScope::Unreadable;
      });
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

std::string BareImageHint(std::string_view name, std::span<const uint8_t> bytes) {
  if (!LooksLikeImage(name, bytes)) return {};
  const char* medium = IsCasTape(bytes) ? " is a tape image" : " is a disk image";
  return std::string(name) + medium + ": \"Tolvane -batch " + text::ShellWord(name) + "\" checks the files on it\n";
}

}  // namespace disk
