#pragma once
// Writes the symbol table as an include file for XA ("NAME\t=\t$hhhh") or XASM
// ("NAME\tEQU\t$hhhh").

#include <cstdint>

#include "listing/Syntax.h"

namespace listing {

// True when DumpSymbols creates or replaces the file for this mask: with no
// group allowed it leaves the file alone.
bool DumpWritesFile(uint32_t mask);

// Writes every row whose group is in mask, leaving out the BASE+d rows. Nothing
// is created when mask is 0. Returns 0 when the file could not be created,
// written or closed; else 1.
int DumpSymbols(const char* fileName, SyntaxMode syntax, uint32_t mask);

}  // namespace listing
