#pragma once
// The JSON report: one object per file, on one line (JSON Lines). Built only
// with nlohmann-json and the digest libraries; a build without them has none.

#include <string>

#include "batch/FileCheck.h"

namespace batch {

// False in a build without the JSON report.
bool JsonReportAvailable();

// The file's object and a line end.
std::string JsonLine(const FileCheck& check);

}  // namespace batch
