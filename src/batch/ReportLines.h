#pragma once
// The text report of a collection, one line per file:
//   NAME: Ok!
//   NAME: Ok! (N warnings)
//   NAME: Error:  TEXT
//   NAME: Not an Atari 8-bit binary load format file
//   NAME: unreadable: REASON
// and, with -lint, a line per warning after the file's line:
//   NAME: Lint :  CODE: SENTENCE

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "batch/FileCheck.h"

namespace batch {

// The file's line and, when lint is set, its warning lines.
std::string TextLines(const FileCheck& check, bool lint);

// A warning as a report line, without the line end: "Lint :  CODE: SENTENCE".
std::string LintText(const Warning& warning);

// -lint in the report of one file: its warnings, each line beginning with
// prefix, appended to out.
void AppendLintLines(std::string& out, const xex::LoadScan& scan, std::span<const uint8_t> file,
                     std::string_view prefix);

}  // namespace batch
