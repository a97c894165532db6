#pragma once
// The lines of one loaded range as the trace planned them: instructions with
// labels for the addresses they name, and data as bytes, text and words.
// The same lines come as text, or as records of their parts for a reader
// that shows them otherwise (the study page).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/LineWriter.h"
#include "listing/Syntax.h"
#include "plan/ListingPlan.h"

namespace listing {

// Lists first..last (inclusive) of the plan's segment, appended to out; bytes
// points at the byte of first in the image, where a line of the plan begins.
// Names of the Atari groups in symbolMask stand for addresses that have no
// label. Stops early at the end of the line that brings out to sizeLimit
// characters; returns the address of the next line, last + 1 when the range
// is done, from which a next call goes on.
uint32_t ListTraced(std::string& out, SyntaxMode syntax, uint32_t symbolMask, const plan::ListingPlan& plan,
                    std::size_t segment, const uint8_t* bytes, uint16_t first, uint16_t last,
                    std::size_t sizeLimit = noSizeLimit);


// What a name in a listed line stands for.
enum class NameKind : uint8_t {
  Label,      // a label of the listing
  Equate,     // the hints' name of an address that no line lists
  AtariName,  // an Atari name of the groups asked for
};

// A name in the text of a listed line.
struct LineName {
  uint32_t at = 0;  // where it starts in the line's text
  uint32_t length = 0;
  NameKind kind = NameKind::Label;
  uint8_t operandBytes = 2;  // of the operand an Atari name stands for: 1 for a zero page address
  uint16_t address = 0;      // that it names
};

// One line of the plain traced listing.
struct LineRecord {
  enum class Kind : uint8_t {
    Comment,  // "; ...": a comment of the hints, or the uses of the label that follows
    Label,    // "NAME:", the label of the row after it; its name is NAME
    Row,      // the line of the plan's bytes: address, bytes, then the mnemonic and operand or the items
    Equate,   // "NAME = BASE+d" for a label inside the row before; its names are NAME, then BASE
    Blank,    // the empty line after a routine
  };
  Kind kind = Kind::Row;
  uint16_t address = 0;  // of the row's first byte; of the label, for Label and Equate
  uint32_t textAt = 0;   // in the records' text
  uint32_t textLength = 0;
  uint32_t namesAt = 0;  // in the records' names
  uint32_t nameCount = 0;
};

// The lines of a range as records, in the listing's order. A line holds the
// places of its text and names, not views of them, so that the records stay
// whole when they are moved and can be filled again.
struct LineRecords {
  std::vector<LineRecord> lines;
  std::string text;             // of all lines, with the '\n' after each
  std::vector<LineName> names;  // of all lines, in the order of their text

  // The line's text, without its '\n'.
  std::string_view Text(const LineRecord& line) const {
    return std::string_view(text).substr(line.textAt, line.textLength);
  }
  // The names in the line's text, in order.
  std::span<const LineName> Names(const LineRecord& line) const {
    return std::span<const LineName>(names).subspan(line.namesAt, line.nameCount);
  }
};

// The lines of first..last of the plan's segment, as ListTraced writes them
// in the plain listing, replacing what records held: their text, one after
// another, is that listing.
void RecordTraced(LineRecords& records, uint32_t symbolMask, const plan::ListingPlan& plan, std::size_t segment,
                  const uint8_t* bytes, uint16_t first, uint16_t last);

}  // namespace listing
