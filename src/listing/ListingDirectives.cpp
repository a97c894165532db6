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

void ListingDirectives::Include() {
  if (symbolMask != 0 && syntax == SyntaxMode::Xa) out += "#include \"system.inc\"\n";
  if (symbolMask != 0 && syntax == SyntaxMode::Xasm) out += "\t\tICL\t'symbols.asx'\n";
  Equates();
}

void ListingDirectives::Equates() {
  if (plan == nullptr) return;
  for (const auto& [address, name] : plan->Equates()) {
    out += name;
    out += syntax == SyntaxMode::Xasm ? "\tEQU\t$" : syntax == SyntaxMode::Xa ? "\t=\t$" : " = $";
    out += address < 0x100 ? text::Hex(address, 2) : text::Hex(address, 4);
    out += '\n';
  }
}

void ListingDirectives::FileHeader() {
  if (syntax == SyntaxMode::Xa) out += "\t\t.WORD\t$FFFF\n";
}

void ListingDirectives::RepeatedHeader() {
  FileHeader();
  if (syntax == SyntaxMode::Xasm) xasmBlock.HeaderRepeated();
}

void ListingDirectives::Origin(uint16_t first, uint16_t last) {
  if (syntax == SyntaxMode::Xa) {
    // The origin lies four bytes below first, where the two address words go, so
    // that the code assembles at first; xa wraps below $0000 to $FFFC-$FFFF.
    Append(out, "\t\t*=\t$%04X\n\t\t.WORD\t$%04X\n\t\t.WORD\t$%04X\n", static_cast<uint16_t>(first - 4), first, last);
    // Labels take the address xa assembles at, which runs on past $FFFF where
    // the origin wrapped: traced source starts again at first.
    if (plan != nullptr && first < 4) Append(out, "\t\t*=\t$%04X\n", first);
  }
  if (syntax == SyntaxMode::Xasm) {
    const std::string_view prefix = xasmBlock.OriginPrefix(first);
    Append(out, "\t\tORG\t%.*s$%04X\n", static_cast<int>(prefix.size()), prefix.data(), first);
    xasmBlock.Start(first);
  }
}

// In XA a vector is a segment of its own: its two addresses, then its word.
// A vector's address: the label of a traced listing where it has one.
void ListingDirectives::PutVectorAddress(uint16_t address) {
  if (plan != nullptr && plan->HasLabel(address)) {
    trace::GeneratedName buffer;
    out += plan->LabelName(address, buffer);
  } else {
    Append(out, "$%04X", address);
  }
  out += '\n';
}

void ListingDirectives::XaVector(std::string_view firstWord, std::string_view lastWord, uint16_t address) {
  out += firstWord;
  out += lastWord;
  out += "\t\t.WORD\t";
  PutVectorAddress(address);
}

void ListingDirectives::RunVector(uint16_t address) {
  if (syntax == SyntaxMode::Xa) XaVector("\t\t.WORD\t$02E0\n", "\t\t.WORD\t$02E1\n", address);
  if (syntax == SyntaxMode::Xasm) {
    out += "\t\tRUN\t";
    PutVectorAddress(address);
    xasmBlock.End();
  }
}

void ListingDirectives::InitVector(uint16_t address) {
  if (syntax == SyntaxMode::Xa) XaVector("\t\t.WORD\t$02E2\n", "\t\t.WORD\t$02E3\n", address);
  if (syntax == SyntaxMode::Xasm) {
    out += "\t\tINI\t";
    PutVectorAddress(address);
    xasmBlock.End();
  }
}

void ListingDirectives::PartialVector(uint16_t address, const uint8_t* image) {
  Origin(address, address);
  DisassembleAsData(out, syntax, image + address, address, address);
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
        return ListTraced(out, syntax, symbolMask, *plan, segment, image + from, from, last, listingPiece);
      });
  } else if (onlyHardware) {
    // Reading registers as code means nothing, but assembler source must still
    // carry the bytes, or the segment's header words stand without data.
    DisassembleAsData(out, syntax, image + first, first, last);
  } else if (!onlyVectors) {
    InPieces(first, last, [&](uint16_t from) {
      return Disassemble(out, syntax, symbolMask, image + from, from, last, listingPiece);
    });
  }
  if (!onlyVectors) xasmBlock.ListedUpTo(last);
  out += '\n';
}

}  // namespace listing
