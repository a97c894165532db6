/*
 * Takes a file's identity from stat, which follows symbolic links, so a link and its target
 * compare equal.
 */
#include "file/FileId.h"

#include <sys/stat.h>

namespace file {

FileId IdentifyPath(const char* name) {
  struct stat status {};
  if (name == nullptr || ::stat(name, &status) != 0) return {};
  return {status.st_dev, status.st_ino, true};
}

bool SameFile(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

}  // namespace file
