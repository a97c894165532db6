#pragma once
// The verdict on one file, the one rule that the report's line, the summary,
// the JSON record and the study page all take: what the file's bytes read as,
// and what the place it was found in does to that.

#include <array>
#include <cstdint>
#include <string_view>

#include "xex/LoadScan.h"

namespace sdx {
struct Executable;
}

namespace analysis {

enum class Verdict : uint8_t {
  Sound,        // read to its end: "Ok!"; an executable of sound structure
  Faulty,       // a fault ends the reading, or no segment follows the header
  NotLoadFile,  // no $FFFF header
  Unreadable,
  NotRead,      // a member of an archive, or a compressed file's inside, that could not be read
};

struct VerdictRow {
  Verdict verdict;
  std::string_view word;  // as the JSON record gives it
};

// In the order of the verdicts.
inline constexpr std::array<VerdictRow, 5> verdictTable{{
    {Verdict::Sound, "sound"},
    {Verdict::Faulty, "faulty"},
    {Verdict::NotLoadFile, "not-load-file"},
    {Verdict::Unreadable, "unreadable"},
    {Verdict::NotRead, "not-read"},
}};

std::string_view VerdictWord(Verdict verdict);

// What the bytes read as: a load file by its reading, or an executable of
// SpartaDOS X or MADS by its structure.
Verdict ReadingVerdict(const xex::LoadScan& scan, const sdx::Executable* executable);

// The verdict of a file found where its sectors are at fault (a file on a
// disk image whose chain is broken): faulty whatever its bytes, unless they
// could not be read at all.
Verdict PlacedVerdict(Verdict ofBytes, bool sectorFaults);

}  // namespace analysis
