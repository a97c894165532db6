#pragma once
// The directive lines that frame each segment in assembler source, and the
// gate in front of the disassembler. For XASM they keep track of the block
// that the source printed so far has XASM write (runSettings.xasmBlock).

#include <cstdint>

void PrintInclude();
void PrintFileHeader();
// A $FFFF header between segments: in XA the header word again, in XASM the
// f: of the next ORG.
void PrintRepeatedHeader();
// In XASM an ORG a: or ORG f: where a plain ORG would not start a block of its
// own, so that the source gives back the file's segments.
void PrintOrigin(uint16_t first, uint16_t last);
void PrintRunVector(uint16_t address);
void PrintInitVector(uint16_t address);
// The one byte of a vector that a segment holds: in source a segment of just
// that byte, so that the other byte keeps what the loader left there.
void PrintPartialVector(uint16_t address);
// Disassembles a loaded range unless it holds only the vectors or hardware
// registers, then prints an empty line.
void DisassembleBlock(uint16_t first, uint16_t last);
