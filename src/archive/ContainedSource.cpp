#include "archive/ContainedSource.h"

#include <utility>

#include "archive/MemberSource.h"
#include "disk/DiskSource.h"

namespace archives {

ContainedSource ReadContainedSource(const std::string& name) {
  ContainedSource source;
  disk::SourceOnDisk onDisk = disk::ResolveSource(name);
  if (onDisk.named) {
    source.named = true;
    source.reason = std::move(onDisk.reason);
    source.bytes = std::move(onDisk.bytes);
    source.container = std::move(onDisk.image);
    source.path = std::move(onDisk.path);
    source.onDisk = true;
    source.locked = onDisk.locked;
    source.sectors = onDisk.sectors;
    source.faults = std::move(onDisk.faults);
    return source;
  }
  MemberSource member = ReadMemberSource(name);
  if (!member.named) return source;
  source.named = true;
  source.reason = std::move(member.error);
  source.bytes = std::move(member.bytes);
  source.container = std::move(member.archive);
  source.path = std::move(member.path);
  return source;
}

}  // namespace archives
