#pragma once
// What a collection run counts, file by file and image by image, for its
// summary and its exit status.

#include <cstdint>

#include "batch/FileCheck.h"

namespace batch {

struct Tally {
  uint64_t files = 0;  // loose files and files on images
  uint64_t sound = 0;
  uint64_t warned = 0;  // sound files with warnings
  uint64_t faulty = 0;  // a file on an image with a fault of its sectors counts here, whatever its bytes
  uint64_t notLoadFiles = 0;
  uint64_t unreadable = 0;
  uint64_t images = 0;
  uint64_t filesOnImages = 0;
  bool failing = false;      // a faulty file, a loose file that is no load file, or a fault of a disk
  bool writeFailed = false;  // a file of -extract was not written

  void Add(const Tally& other);
  // Counts a checked file, loose or on an image.
  void AddFile(const FileCheck& check);
};

}  // namespace batch
