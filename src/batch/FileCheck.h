#pragma once
// One file of a collection, checked: read once into memory, loaded in the
// model, its warnings found. Safe to run in several threads at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/CollectionWalk.h"
#include "batch/FillAfterProgram.h"
#include "batch/LoaderVerdicts.h"
#include "disk/DiskFaults.h"
#include "sdx/Executable.h"
#include "xex/LoadSummary.h"
#include "batch/LoadWarnings.h"
#include "xex/LoadScan.h"

namespace batch {

enum class Verdict : uint8_t {
  Sound,        // read to its end: "Ok!"; an executable of sound structure
  Faulty,       // a fault ends the reading, or no segment follows the header
  NotLoadFile,  // no $FFFF header
  Unreadable,
};

// Where a file on a disk image is, and what is wrong with its sectors.
struct OnImage {
  std::string image;  // the image's name
  std::string path;   // on the disk, "UTILS/COPY.COM"
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<disk::DiskFault> faults;
};

struct FileCheck {
  std::string name;
  Verdict verdict = Verdict::Unreadable;
  std::string unreadable;      // the reason, for Unreadable
  std::vector<uint8_t> bytes;  // the whole file
  xex::LoadScan scan;
  xex::LoadSummary facts;
  std::vector<Warning> warnings;
  Fill fill;
  LoaderVerdicts loaders{};
  std::optional<sdx::Executable> executable;  // a SpartaDOS X or MADS relocatable file
  bool repairedDiffers = false;
  std::optional<OnImage> onImage;  // for a file on a disk image
};

// The fault of a file that holds the header and nothing else, which the
// single-file report shows by leaving out "Ok!".
inline constexpr const char* headerOnlyText = "No segment follows the header";

FileCheck CheckFile(CollectionEntry entry, uint16_t gapLength);

// The same for a file's bytes read already.
FileCheck CheckBytes(std::string name, std::vector<uint8_t> bytes, uint16_t gapLength);

}  // namespace batch
