#pragma once
// The text report of a collection, one line per file:
//   NAME: Ok!
//   NAME: Ok! (N warnings)
//   NAME: Error:  TEXT
//   NAME: Error:  TEXT (after a complete program)
//   NAME: Not an Atari 8-bit binary load format file
//   NAME: SpartaDOS X executable (N blocks)
//   NAME: unreadable: REASON
// and, with -lint, a line per warning after the file's line, then one per
// loader:
//   NAME: Lint :  CODE: SENTENCE
//   NAME: Loader:  LOADER: VERDICT[: REASON]
// A disk image has a line of its own, then one per file on it, named
// IMAGE!PATH, each the line of its bytes as a loose file with the faults of
// its sectors in brackets before the verdict:
//   IMAGE: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 14 files
//   IMAGE!PATH: [CODE: SENTENCE] Ok!
//   IMAGE!PATH: not a load file (N bytes)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "batch/FileCheck.h"
#include "disk/DiskWalk.h"

namespace batch {

// The file's line and, when lint is set, its warning lines.
std::string TextLines(const FileCheck& check, bool lint);

// The line of a disk image and, when lint is set, of its warnings.
std::string ImageLines(const std::string& name, const disk::Disk& disk, bool lint);

// A warning as a report line, without the line end: "Lint :  CODE: SENTENCE".
std::string LintText(const Warning& warning);

// -lint in the report of one file: its warnings and loader verdicts, each
// line beginning with prefix, appended to out.
void AppendLintLines(std::string& out, const xex::LoadScan& scan, std::span<const uint8_t> file,
                     std::string_view prefix);

}  // namespace batch
