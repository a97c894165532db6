#pragma once
// What a collection run counts, file by file, image by image and archive by
// archive, for its summary and its exit status.

#include <cstdint>

#include "batch/FileCheck.h"

namespace batch {

struct Tally {
  uint64_t files = 0;  // loose files and files on images
  uint64_t sound = 0;
  uint64_t warned = 0;  // sound files with warnings
  uint64_t faulty = 0;  // a member that cannot be read among them
  uint64_t notLoadFiles = 0;
  uint64_t unreadable = 0;
  uint64_t images = 0;
  uint64_t filesOnImages = 0;
  uint64_t archives = 0;
  uint64_t members = 0;  // of archives, but those skipped: what archive lines count
  // A faulty file, a file that is no load file (loose or a member), a fault
  // of a disk, or of an archive or one of its members.
  bool failing = false;
  bool writeFailed = false;  // a file of -extract was not written
  uint64_t extractedAlready = 0;  // files of -extract there with the same bytes, left as they are
  bool warnedOrFailing = false;  // a file with a load warning, or on which a loader fails

  void Add(const Tally& other);
  // Counts a checked file, loose or on an image.
  void AddFile(const FileCheck& check);
};

}  // namespace batch
