#include "listing/ListingDirectives.h"

#include <string>

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "listing/Disassembler.h"
#include "listing/TracedListing.h"
#include "trace/ListingPlan.h"

namespace {

bool InXa() { return runSettings.syntax == SyntaxMode::Xa; }
bool InXasm() { return runSettings.syntax == SyntaxMode::Xasm; }

// In XA a vector is a segment of its own: its two addresses, then its word.
void PrintXaVector(const char* firstWord, const char* lastWord, uint16_t address) {
  console::Out(firstWord);
  console::Out(lastWord);
  console::OutF("\t\t.WORD\t$%04X\n", address);
}

// The prefix that makes XASM start a block at first, as the file does. XASM
// continues its block at a plain ORG of the address after that block's last
// byte, and writes a repeated header only before a block that ORG f: starts.
// After a block that ends at $FFFF the address wraps to $0000: ORG a: there is
// right however XASM counts past $FFFF.
const char* XasmOriginPrefix(uint16_t first) {
  const XasmBlock& block = runSettings.xasmBlock;
  if (block.afterHeader) return "f:";
  if (block.open && first == block.next) return "a:";
  return "";
}

void StartXasmBlock(uint16_t first) { runSettings.xasmBlock = {.open = 1, .next = first, .afterHeader = 0}; }

void NoteListedUpTo(uint16_t last) { runSettings.xasmBlock.next = static_cast<uint16_t>(last + 1); }

// RUN and INI write blocks of their own, and XASM starts a new block at the ORG
// after them whatever its address. A header waiting for a block is lost there:
// these blocks take no prefix.
void EndXasmBlock() { runSettings.xasmBlock = {}; }

// A long listing goes to the console a piece at a time, so that it never
// stands whole in memory: list(text, from) appends the lines from `from` on
// and returns where the next piece begins.
constexpr std::size_t listingPiece = 1 << 16;

template <typename List>
void PrintInPieces(uint16_t first, uint16_t last, const List& list) {
  std::string text;
  for (uint32_t at = first; at <= last; text.clear()) {
    at = list(text, static_cast<uint16_t>(at));
    console::Out(text);
  }
}

}  // namespace

void PrintInclude() {
  if (runSettings.allowedSymbols == 0) return;
  if (InXa()) console::Out("#include \"system.inc\"\n");
  if (InXasm()) console::Out("\t\tICL\t'symbols.asx'\n");
}

void PrintFileHeader() {
  if (InXa()) console::Out("\t\t.WORD\t$FFFF\n");
}

void PrintRepeatedHeader() {
  PrintFileHeader();
  if (InXasm()) runSettings.xasmBlock.afterHeader = 1;
}

void PrintOrigin(uint16_t first, uint16_t last) {
  if (InXa()) {
    // The origin lies four bytes below first, where the two address words go, so
    // that the code assembles at first; xa wraps below $0000 to $FFFC-$FFFF.
    console::OutF("\t\t*=\t$%04X\n\t\t.WORD\t$%04X\n\t\t.WORD\t$%04X\n",
                  static_cast<uint16_t>(first - 4), first, last);
    // Labels take the address xa assembles at, which runs on past $FFFF where
    // the origin wrapped: traced source starts again at first.
    if (runSettings.plan != nullptr && first < 4) console::OutF("\t\t*=\t$%04X\n", first);
  }
  if (InXasm()) {
    console::OutF("\t\tORG\t%s$%04X\n", XasmOriginPrefix(first), first);
    StartXasmBlock(first);
  }
}

void PrintRunVector(uint16_t address) {
  if (InXa()) PrintXaVector("\t\t.WORD\t$02E0\n", "\t\t.WORD\t$02E1\n", address);
  if (InXasm()) {
    console::OutF("\t\tRUN\t$%04X\n", address);
    EndXasmBlock();
  }
}

void PrintInitVector(uint16_t address) {
  if (InXa()) PrintXaVector("\t\t.WORD\t$02E2\n", "\t\t.WORD\t$02E3\n", address);
  if (InXasm()) {
    console::OutF("\t\tINI\t$%04X\n", address);
    EndXasmBlock();
  }
}

void PrintPartialVector(uint16_t address) {
  PrintOrigin(address, address);
  std::string text;
  DisassembleAsData(text, runSettings.syntax, runSettings.image + address, address, address);
  console::Out(text);
  NoteListedUpTo(address);
}

void DisassembleBlock(uint16_t first, uint16_t last) {
  const bool onlyVectors = first >= 0x02E0 && last <= 0x02E3;
  const bool onlyHardware = first >= 0xD000 && last <= 0xD7FF;
  const uint8_t* bytes = runSettings.image + first;
  const auto segment = static_cast<std::size_t>(runSettings.segmentsRead - 1);
  if (runSettings.plan != nullptr && runSettings.plan->Covers(segment, first, last)) {
    // Traced, the hardware bytes are data lines like any other data.
    if (!onlyVectors)
      PrintInPieces(first, last, [&](std::string& text, uint16_t from) {
        return ListTraced(text, runSettings.syntax, runSettings.allowedSymbols, *runSettings.plan, segment,
                          runSettings.image + from, from, last, listingPiece);
      });
  } else if (onlyHardware) {
    // Reading registers as code means nothing, but assembler source must still
    // carry the bytes, or the segment's header words stand without data.
    std::string text;
    DisassembleAsData(text, runSettings.syntax, bytes, first, last);
    console::Out(text);
  } else if (!onlyVectors) {
    PrintInPieces(first, last, [&](std::string& text, uint16_t from) {
      return Disassemble(text, runSettings.syntax, runSettings.allowedSymbols, runSettings.image + from, from, last,
                         listingPiece);
    });
  }
  if (!onlyVectors) NoteListedUpTo(last);
  console::Out("\n");
}
