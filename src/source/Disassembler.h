#pragma once
// Turns a range of the address image into 6502 source lines on standard output.

#include <cstdint>

#include "driver/RunSettings.h"

// Lines for the bytes of first..last (inclusive); bytes points at the byte of
// first. Names come from the symbol groups in symbolMask.
void Disassemble(SyntaxMode syntax, uint32_t symbolMask, const uint8_t* bytes, uint16_t first,
                 uint16_t last);

// One data line per byte of first..last, in the assembler's data form (".BYT"
// or "DTA"), for bytes that must be reproduced but not read as code.
void DisassembleAsData(SyntaxMode syntax, const uint8_t* bytes, uint16_t first, uint16_t last);
