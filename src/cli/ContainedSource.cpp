#include "cli/ContainedSource.h"

#include <cstring>

#include "archive/MemberSource.h"
#include "disk/DiskSource.h"
#include "file/WholeFile.h"

ContainedSource ResolveContainedSource(const char* name) {
  ContainedSource source;
  if (std::strchr(name, '!') == nullptr || IdentifyPath(name).known) return source;
  disk::SourceOnDisk onDisk = disk::ResolveSource(name);
  if (onDisk.named) {
    source.named = true;
    source.reason = std::move(onDisk.reason);
    source.bytes = std::move(onDisk.bytes);
    source.container = IdentifyPath(onDisk.image.c_str());
    return source;
  }
  archives::MemberSource member = archives::ReadMemberSource(name);
  if (member.named) {
    source.named = true;
    source.reason = std::move(member.error);
    source.bytes = std::move(member.bytes);
    source.container = IdentifyPath(member.archive.c_str());
  }
  return source;
}

bool ReadNamedSource(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  ContainedSource contained = ResolveContainedSource(name);
  if (!contained.named) return ReadWholeFile(name, bytes, reason) != 0;
  reason = std::move(contained.reason);
  bytes = std::move(contained.bytes);
  return reason.empty();
}
