#pragma once
// The report of one item of a collection: a loose file, or a disk image and
// the files on it, each checked as a loose file would be. Safe to run in
// several threads at once.

#include <cstdint>

#include "batch/CollectionWalk.h"
#include "batch/OrderedRunner.h"

namespace batch {

struct ReportOptions {
  uint16_t gapLength = 0;               // as -gaps gives it
  bool json = false;
  bool lint = false;
  const char* extractDir = nullptr;     // -extract: where the files on images go
};

// A name that names no file may name a file on a disk image (IMAGE!PATH).
FileReport ReportEntry(CollectionEntry entry, const ReportOptions& options);

}  // namespace batch
