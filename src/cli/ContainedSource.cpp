/*
 * Fetches a source's bytes, trying the name as a file inside a container before falling back to an
 * ordinary read.
 */
#include "cli/ContainedSource.h"

#include <cstring>

#include "archive/ContainedSource.h"
#include "file/WholeFile.h"

namespace cli {

ContainedSource ResolveContainedSource(const char* name) {
  ContainedSource source;
  if (std::strchr(name, '!') == nullptr || file::IdentifyPath(name).known) return source;
  archives::ContainedSource contained = archives::ReadContainedSource(name);
  if (!contained.named) return source;
  source.named = true;
  source.reason = std::move(contained.reason);
  source.bytes = std::move(contained.bytes);
  // NAME!MEMBER is no path of its own, so the container's identity is what output claims are
  // checked against.
  source.container = file::IdentifyPath(contained.file.c_str());
  return source;
}

bool ReadNamedSource(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  ContainedSource contained = ResolveContainedSource(name);
  if (!contained.named) return file::ReadWholeFile(name, bytes, reason) != 0;
  reason = std::move(contained.reason);
  bytes = std::move(contained.bytes);
  // Only the reason tells failure here: empty bytes may be an empty member.
  return reason.empty();
}

}  // namespace cli
