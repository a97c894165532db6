#pragma once
// The JSON report: one object per file, on one line (JSON Lines). Built only
// with nlohmann-json and the digest libraries; a build without them has none.

#include <string>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "batch/FileCheck.h"
#include "disk/DiskWalk.h"

namespace batch {

// False in a build without the JSON report.
bool JsonReportAvailable();

// The file's object and a line end.
std::string JsonLine(const FileCheck& check, bool checksumsOnly = false);

// The object of a disk image, whose file holds bytes, and a line end;
// modified as FileCheck's, for an image that is a file of its own. A packed
// image's bytes are the image inside, and compression says how it was packed.
std::string ImageJsonLine(const std::string& name, std::span<const uint8_t> bytes, const disk::Disk& disk,
                          const std::optional<InArchive>& inArchive, std::optional<int64_t> modified,
                          std::string_view compression = {});

// The object of an archive, and a line end.
std::string ArchiveJsonLine(const ArchiveCheck& archive);

}  // namespace batch
