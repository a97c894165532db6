#include "source/ListingDirectives.h"

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "source/Disassembler.h"
#include "source/TracedListing.h"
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

}  // namespace

void PrintInclude() {
  if (runSettings.allowedSymbols == 0) return;
  if (InXa()) console::Out("#include \"system.inc\"\n");
  if (InXasm()) console::Out("\t\tICL\t'symbols.asx'\n");
}

void PrintFileHeader() {
  if (InXa()) console::Out("\t\t.WORD\t$FFFF\n");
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
  if (InXasm()) console::OutF("\t\tORG\t$%04X\n", first);
}

void PrintRunVector(uint16_t address) {
  if (InXa()) PrintXaVector("\t\t.WORD\t$02E0\n", "\t\t.WORD\t$02E1\n", address);
  if (InXasm()) console::OutF("\t\tRUN\t$%04X\n", address);
}

void PrintInitVector(uint16_t address) {
  if (InXa()) PrintXaVector("\t\t.WORD\t$02E2\n", "\t\t.WORD\t$02E3\n", address);
  if (InXasm()) console::OutF("\t\tINI\t$%04X\n", address);
}

void PrintPartialVector(uint16_t address) {
  PrintOrigin(address, address);
  DisassembleAsData(runSettings.syntax, runSettings.image + address, address, address);
}

void DisassembleBlock(uint16_t first, uint16_t last) {
  const bool onlyVectors = first >= 0x02E0 && last <= 0x02E3;
  const bool onlyHardware = first >= 0xD000 && last <= 0xD7FF;
  const uint8_t* bytes = runSettings.image + first;
  const auto segment = static_cast<std::size_t>(runSettings.segmentsRead - 1);
  if (runSettings.plan != nullptr && runSettings.plan->Covers(segment, first, last)) {
    // Traced, the hardware bytes are data lines like any other data.
    if (!onlyVectors)
      ListTraced(runSettings.syntax, runSettings.allowedSymbols, *runSettings.plan, segment, bytes, first, last);
  } else if (onlyHardware) {
    // Reading registers as code means nothing, but assembler source must still
    // carry the bytes, or the segment's header words stand without data.
    DisassembleAsData(runSettings.syntax, bytes, first, last);
  } else if (!onlyVectors) {
    Disassemble(runSettings.syntax, runSettings.allowedSymbols, bytes, first, last);
  }
  console::Out("\n");
}
