#pragma once
// Which file a name or an open handle stands for, by device and inode, so that
// the program never truncates a file it is reading or writing under another name.

#include <sys/types.h>

namespace file {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
};

// The identity of the file that name refers to now; not known when it does not exist.
FileId IdentifyPath(const char* name);

// True when both identities are known and are the same file.
bool SameFile(const FileId& a, const FileId& b);

}  // namespace file
