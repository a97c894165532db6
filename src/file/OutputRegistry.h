#pragma once
// The files one run writes, each claimed before it is written, so that no
// output lands on the source or on another output of the same run. Where a
// write lands is the file the name names, by device and inode, when it exists,
// and always the directory and the name in it that the name comes to once its
// symbolic links are followed: "x", "./x" and a link to x, existing or not yet,
// are one file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "file/FileId.h"

namespace file {

// What a file is to the run. Outputs are claimed in this order, so of two that
// land on one file the later is refused: a block file for the destination, not
// the destination for a block file.
enum class FileRole : uint8_t {
  Source,            // read, never written
  Destination,       // the repaired file
  Hints,             // -infoout
  LabelFile,         // -labelsout
  Page,              // -html
  IncludeFile,       // -dumps: system.inc or symbols.asx
  BlockFile,         // -split: blk0000.blk and on
  ExtractDirectory,  // -extract
};

class OutputRegistry {
 public:
  // A file the run reads: no output may land on it.
  void AddSource(const FileId& source);
  // Claims the file that a write to name lands on, for an output in that role.
  // Returns the role of the file it would land on, a source or an output
  // claimed before, and then claims nothing; nullopt when the output is the
  // run's to write.
  std::optional<FileRole> Claim(FileRole output, const char* name);

 private:
  std::vector<FileId> sources;
  std::map<std::pair<dev_t, ino_t>, FileRole> files;                    // the claimed that existed then
  std::map<std::tuple<dev_t, ino_t, std::string>, FileRole> places;    // every claimed, by directory and name
};

// The words that refuse the output name, which would land on a file in that
// role: "Refusing to overwrite the source file NAME", without a line end.
std::string RefusalText(FileRole overwritten, std::string_view name);

}  // namespace file
