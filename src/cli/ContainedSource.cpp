/*
 * Resolves a name with "!" to the bytes inside a disk image or archive, and reads any other name
 * as an ordinary file.
 */
#include "cli/ContainedSource.h"

#include <cstring>

#include "archive/MemberSource.h"
#include "disk/DiskSource.h"
#include "file/WholeFile.h"

ContainedSource ResolveContainedSource(const char* name) {
  ContainedSource source;
  if (std::strchr(name, '!') == nullptr || IdentifyPath(name).known) return source;
  const auto take = [&source](std::string& reason, std::vector<uint8_t>& bytes, const std::string& container) {
    source.named = true;
    source.reason = std::move(reason);
    source.bytes = std::move(bytes);
    // Identifies the container rather than the contained file, so that a caller can compare its
    // output files with it.
    source.container = IdentifyPath(container.c_str());
  };
  disk::SourceOnDisk onDisk = disk::ResolveSource(name);
  if (onDisk.named) {
    take(onDisk.reason, onDisk.bytes, onDisk.image);
    return source;
  }
  // Archives are tried only when no disk image claims the name.
  archives::MemberSource member = archives::ReadMemberSource(name);
  if (member.named) take(member.error, member.bytes, member.archive);
  return source;
}

bool ReadNamedSource(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  ContainedSource contained = ResolveContainedSource(name);
  if (!contained.named) return ReadWholeFile(name, bytes, reason) != 0;
  reason = std::move(contained.reason);
  bytes = std::move(contained.bytes);
  // Success is judged by the reason, so an empty contained file still succeeds.
  return reason.empty();
}
