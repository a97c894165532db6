#pragma once
// The report of one item of a collection: a loose file, a disk image and the
// files on it, or an archive and its members (disk images and archives among
// them), each checked as a loose file would be. Safe to run in several
// threads at once.

#include <cstdint>

#include "batch/CollectionWalk.h"
#include "batch/OrderedRunner.h"

namespace batch {

struct ReportOptions {
  uint16_t gapLength = 0;               // as -gaps gives it
  bool json = false;
  bool lint = false;
  const char* extractDir = nullptr;     // -extract: where the files on images and in archives go
  bool checksums = false;               // -checksums: the JSON leaves out the load fingerprint and the repair check
};

// A name that names no file may name a file on a disk image (IMAGE!PATH) or
// a member of an archive (ARCHIVE!MEMBER).
FileReport ReportEntry(CollectionEntry entry, const ReportOptions& options);

}  // namespace batch
