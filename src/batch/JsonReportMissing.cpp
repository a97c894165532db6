// The JSON report of a build without nlohmann-json or the digest libraries.
#include "batch/JsonReport.h"

namespace batch {

bool JsonReportAvailable() { return false; }

std::string JsonLine(const FileCheck&, bool) { return {}; }

std::string ImageJsonLine(const std::string&, std::span<const uint8_t>, const disk::Disk&,
                          const std::optional<InArchive>&, std::optional<int64_t>, std::string_view) {
  return {};
}

std::string ArchiveJsonLine(const ArchiveCheck&) { return {}; }

}  // namespace batch
