#include "cli/ContainedSource.h"

#include "disk/DiskSource.h"
#include "file/WholeFile.h"

ContainedSource ResolveContainedSource(const char* name) {
  disk::SourceOnDisk onDisk = disk::ResolveSource(name);
  ContainedSource source;
  if (!onDisk.named) return source;
  source.named = true;
  source.reason = std::move(onDisk.reason);
  source.bytes = std::move(onDisk.bytes);
  source.container = IdentifyPath(onDisk.image.c_str());
  return source;
}

bool ReadNamedSource(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  ContainedSource contained = ResolveContainedSource(name);
  if (!contained.named) return ReadWholeFile(name, bytes, reason) != 0;
  reason = std::move(contained.reason);
  bytes = std::move(contained.bytes);
  return reason.empty();
}
