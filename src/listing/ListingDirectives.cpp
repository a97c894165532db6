#include "listing/ListingDirectives.h"

#include <array>
#include <cstdio>

#include "listing/Disassembler.h"
#include "listing/TracedListing.h"
#include "text/Hex.h"
#include "xex/AtariFacts.h"

namespace listing {
namespace {

template <typename... Values>
void Append(std::string& out, const char* format, Values... values) {
  std::array<char, 96> text;
  const int length = std::snprintf(text.data(), text.size(), format, values...);
  out.append(text.data(), static_cast<std::size_t>(length));
}

// A long listing is handed on a piece at a time, so that it never stands
// whole in memory.
constexpr std::size_t listingPiece = 1 << 16;

}  // namespace

// A line of the directive and its operand: prefix, then value in hexadecimal.
void ListingDirectives::DirectiveLine(std::string_view directive, std::string_view prefix, uint16_t value) {
  Append(out, "\t\t%.*s\t%.*s$%04X\n", static_cast<int>(directive.size()), directive.data(),
         static_cast<int>(prefix.size()), prefix.data(), value);
}

void ListingDirectives::Include() {
  if (symbolMask != 0 && dialect.symbolFile != nullptr) {
    out += dialect.includeDirective;
    out += dialect.quote;
    out += dialect.symbolFile;
    out += dialect.quote;
    out += '\n';
  }
  Equates();
}

void ListingDirectives::Equates() {
  if (plan == nullptr) return;
  for (const auto& [address, name] : plan->Equates()) {
    out += name;
    out += dialect.equate;
    out += '$';
    out += address < 0x100 ? text::Hex(address, 2) : text::Hex(address, 4);
    // The Atari name that the symbol file's name stands for instead.
    if (const std::string_view atari = plan->EquateAtariNames(address); !atari.empty()) {
      out += dialect.isSource ? "\t; " : " ; ";
      out += atari;
    }
    out += '\n';
  }
}

void ListingDirectives::FileHeader() {
  if (dialect.spellsHeaders) DirectiveLine(dialect.wordDirective, "", 0xFFFF);
}

void ListingDirectives::RepeatedHeader() {
  FileHeader();
  if (dialect.originBlocks) xasmBlock.HeaderRepeated();
}

void ListingDirectives::Origin(uint16_t first, uint16_t last) {
  if (dialect.spellsHeaders) {
    // The origin lies four bytes below first, where the two address words go, so
    // that the code assembles at first; xa wraps below $0000 to $FFFC-$FFFF.
    DirectiveLine(dialect.originDirective, "", static_cast<uint16_t>(first - 4));
    DirectiveLine(dialect.wordDirective, "", first);
    DirectiveLine(dialect.wordDirective, "", last);
    // Labels take the address xa assembles at, which runs on past $FFFF where
    // the origin wrapped: traced source starts again at first.
    if (plan != nullptr && first < 4) DirectiveLine(dialect.originDirective, "", first);
  }
  if (dialect.originBlocks) {
    DirectiveLine(dialect.originDirective, xasmBlock.OriginPrefix(first), first);
    xasmBlock.Start(first);
  }
}

// A line of the directive and a vector's address: the label of a traced
// listing where it has one, the one the memory at the end holds for the run
// address.
void ListingDirectives::VectorLine(std::string_view directive, uint16_t address, bool run) {
  out += "\t\t";
  out += directive;
  out += '\t';
  if (plan != nullptr && plan->HasLabel(address)) {
    plan::GeneratedName buffer;
    out += run ? plan->RunName(address, buffer) : plan->LabelName(address, buffer);
  } else {
    Append(out, "$%04X", address);
  }
  out += '\n';
}

// In XA a vector is a segment of its own: its two addresses, then its word;
// XASM's RUN or INI writes the segment and ends the block.
void ListingDirectives::Vector(uint16_t vector, std::string_view directive, uint16_t address) {
  const bool run = vector == xex::runVector;
  if (dialect.spellsHeaders) {
    DirectiveLine(dialect.wordDirective, "", vector);
    DirectiveLine(dialect.wordDirective, "", static_cast<uint16_t>(vector + 1));
    VectorLine(dialect.wordDirective, address, run);
  }
  if (dialect.originBlocks) {
    VectorLine(directive, address, run);
    xasmBlock.End();
  }
}

void ListingDirectives::RunVector(uint16_t address) { Vector(xex::runVector, dialect.runDirective, address); }

void ListingDirectives::InitVector(uint16_t address) { Vector(xex::initVector, dialect.initDirective, address); }

void ListingDirectives::PartialVector(uint16_t address, const uint8_t* image) {
  Origin(address, address);
  DisassembleAsData(out, dialect.syntax, image + address, address, address);
  xasmBlock.ListedUpTo(address);
}

// list(from) appends the lines from `from` on, up to a piece, and returns
// where the next piece begins.
template <typename List>
void ListingDirectives::InPieces(uint16_t first, uint16_t last, const List& list) {
  for (uint32_t at = first; at <= last;) {
    at = list(static_cast<uint16_t>(at));
    if (at <= last) sink.Take(out);
  }
}

void ListingDirectives::Block(std::size_t segment, uint16_t first, uint16_t last, const uint8_t* image) {
  const bool onlyVectors = first >= xex::runVector && last <= xex::vectorsLast;
  const bool onlyHardware = first >= xex::hardwareFirst && last <= xex::hardwareLast;
  if (plan != nullptr && plan->Covers(segment, first, last)) {
    // Traced, the hardware bytes are data lines like any other data.
    if (!onlyVectors)
      InPieces(first, last, [&](uint16_t from) {
        return ListTraced(out, dialect.syntax, symbolMask, *plan, segment, image + from, from, last, listingPiece);
      });
  } else if (onlyHardware) {
    // Reading registers as code means nothing, but assembler source must still
    // carry the bytes, or the segment's header words stand without data.
    DisassembleAsData(out, dialect.syntax, image + first, first, last);
  } else if (!onlyVectors) {
    InPieces(first, last, [&](uint16_t from) {
      return Disassemble(out, dialect.syntax, symbolMask, image + from, from, last, listingPiece);
    });
  }
  if (!onlyVectors) xasmBlock.ListedUpTo(last);
  out += '\n';
}

}  // namespace listing
