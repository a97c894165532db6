#pragma once
// The hints file: what the user knows better than the trace, one item a line.
//
//   code FIRST-LAST     instructions, decoded from FIRST on
//   data FIRST-LAST     bytes
//   text FIRST-LAST     text where the bytes are printable
//   screen FIRST-LAST   text in ANTIC's screen codes, where they are printable
//   words FIRST-LAST    a table of little-endian words
//   entry ADDR          code starts here
//   inline ADDR END     the routine at ADDR takes data after its calls, up to
//                       END: a count of bytes (decimal), zero, eol or bit7
//   label ADDR NAME     the label's name; a second item for ADDR names its
//                       second label (L2000_2)
//   comment ADDR TEXT   "; TEXT" on a line of its own before the line of ADDR
//   runs FIRST-LAST at ADDR  the bytes are copied to ADDR (FIRST there) and run
//                       there: code traced at ADDR, listed where it loads
//
// Addresses are hexadecimal, with or without '$'; a ';' starts a comment.
// The items describe the memory as it is once the whole file is loaded; an
// item after "at init N:" describes it as the Nth init call (from 1) sees it,
// for a routine that a later segment overwrites.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trace/InlineRule.h"

namespace plan {

enum class HintKind : uint8_t { Code, Data, Text, Words, Screen };

struct HintRange {
  HintKind kind = HintKind::Data;
  uint16_t first = 0;
  uint16_t last = 0;
  uint32_t line = 0;  // where it stands in the file, from 1
  uint32_t moment = 0;  // the init call whose memory it describes, from 1; 0 for the end
};

struct HintEntry {
  uint16_t address = 0;
  uint32_t line = 0;
  uint32_t moment = 0;
};

struct HintInline {
  uint16_t address = 0;  // of the routine
  trace::InlineRule rule;
  uint32_t line = 0;
  uint32_t moment = 0;
};

struct HintLabel {
  uint16_t address = 0;
  std::string name;
  uint32_t line = 0;
  uint32_t moment = 0;  // the name is the address's at every moment; it stands in the segment of this one
  // The symbol file's name of the address when name is a safe form of it
  // (-labels); empty for the hints file's own.
  std::string original = {};
  // The Atari names that the symbol file's name takes the place of in the
  // listing (-labels); empty for the hints file's own and for an address
  // with no Atari name.
  std::string atari = {};
  // The second item for the address: it names the second label, where the
  // code of two moments sees two segments there.
  bool second = false;
};

struct HintComment {
  uint16_t address = 0;
  std::string text;
  uint32_t line = 0;
  uint32_t moment = 0;
};

struct HintRuns {
  uint16_t first = 0;  // the bytes, where they load
  uint16_t last = 0;
  uint16_t at = 0;  // where first runs
  uint32_t line = 0;
  uint32_t moment = 0;
  bool operator==(const HintRuns&) const = default;
};

struct Hints {
  std::vector<HintRange> ranges;
  std::vector<HintEntry> entries;
  std::vector<HintLabel> labels;
  std::vector<HintComment> comments = {};  // in the file's order
  std::vector<HintInline> inlines = {};
  std::vector<HintRuns> runs = {};
};

struct HintError {
  uint32_t line = 0;
  std::string text;  // what is wrong, without the file and the line
};

// The names the listing may not define at an address: the Atari system names
// of the include file that name another address. Null when there are none to
// avoid.
using NameTest = bool (*)(std::string_view name, uint16_t address);

// The words of a line, split at blanks and tabs, up to its ';' comment.
std::vector<std::string_view> Words(std::string_view line);

// Reads the items of text. Returns 0 with the first error (the one on the
// lowest line) when there is one.
int ParseHints(std::string_view text, NameTest systemName, Hints& hints, HintError& error);

// The items in the file's own form: ranges in address order (those of the
// end first, then each init call's), then entries, inline routines, labels,
// comments and the code that runs elsewhere, after a comment line with the
// text given.
std::string FormatHints(const Hints& hints, std::string_view comment);

}  // namespace plan
