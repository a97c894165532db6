// The JSON report of a build without nlohmann-json or the digest libraries.
#include "batch/JsonReport.h"

namespace batch {

bool JsonReportAvailable() { return false; }

std::string JsonLine(const FileCheck&) { return {}; }

}  // namespace batch
