#pragma once
// The one program-wide record: every switch of the command line and the state
// of the current run.

#include <cstdint>

#include "file/FileId.h"

struct BlockRange;
namespace trace {
class ListingPlan;
}

enum class SyntaxMode : int32_t {
  Plain = 0,  // plain listing with addresses and bytes in front
  Xa = 1,     // source for the XA cross-assembler
  Xasm = 2,   // source for the XASM cross-assembler
};

// Assembler source rather than the plain listing.
inline constexpr bool IsSource(SyntaxMode syntax) { return syntax != SyntaxMode::Plain; }

// Symbol groups, one bit each. Bit 8 belongs to no group.
enum SymbolCategory : uint32_t {
  symZeroPageLow = 1,
  symZeroPageHigh = 2,
  symOsVariables = 4,
  symNoGroup = 8,
  symHardwareChips = 16,
  symMathRom = 32,
  symOsRom = 64,
  symDefaultGroups = symZeroPageLow | symOsVariables | symHardwareChips | symOsRom,
  symAllGroups = symDefaultGroups | symZeroPageHigh | symMathRom,
};

constexpr int32_t addressSpaceSize = 0x10000;

// The block that XASM is writing at the point the source has reached: an ORG of
// the address after its last byte would continue it.
struct XasmBlock {
  int32_t open = 0;         // an ORG began it and no RUN or INI has ended it since
  uint16_t next = 0;        // the address after its last byte
  int32_t afterHeader = 0;  // a repeated $FFFF header waits for the next ORG
};

struct RunSettings {
  BlockRange* blockList = nullptr;   // loaded ranges since the last flush
  int32_t runVectorSeen = 0;         // a segment loaded a byte of RUNAD
  int32_t disassemble = 0;
  // -d itself and -trace itself were given: -xa, -xasm, -trace, -info and
  // -infoout turn the listing on too, and a conflict names the switch typed.
  int32_t disassembleTyped = 0;
  int32_t traceTyped = 0;
  int32_t silent = 0;
  int32_t hadError = 1;              // outcome of the last segment read: 1 failed
  int32_t split = 0;                 // also write each loaded block to a file of its own
  int32_t destOpen = 0;
  int32_t dumps = 0;                 // write the symbol include file
  uint32_t allowedSymbols = symDefaultGroups;
  uint32_t disallowedSymbols = 0;
  SyntaxMode syntax = SyntaxMode::Plain;
  const char* linePrefix = nullptr;  // ";" ahead of report lines in assembler source
  XasmBlock xasmBlock;
  uint16_t blockFileNumber = 0;
  uint16_t gapLength = 0;
  const char* sourceName = nullptr;
  const char* destName = nullptr;
  uint8_t* image = nullptr;          // the 64 KiB Atari address space
  int32_t fileLength = 0;
  // A file could not be written, or was refused to protect another: the run
  // goes on but ends with exit status -1.
  int32_t outputFailed = 0;
  FileId sourceId;                   // the open source, never to be overwritten
  FileId destId;                     // the open destination
  const char* compareFirst = nullptr;   // -compare A B: no report, the two loads compared
  const char* compareSecond = nullptr;
  int32_t fingerprint = 0;              // -fingerprint: the load fingerprint instead of the report
  // A whole collection: one line (or JSON object) per file, load warnings,
  // files checked in parallel.
  int32_t batch = 0;
  int32_t json = 0;
  int32_t lint = 0;
  uint32_t jobs = 0;                 // 0: one a core
  int32_t trace = 0;                 // list code and data apart, with labels
  const char* infoName = nullptr;    // the hints file to read (-info)
  const char* infoOutName = nullptr; // the hints file to write (-infoout)
  const char* extractDir = nullptr;  // -extract: where the files on disk images are written
  const trace::ListingPlan* plan = nullptr;  // the traced listing, while the file is read
  int32_t segmentsRead = 0;          // segments read whole so far
};

extern RunSettings runSettings;

// Back to the defaults, for another run in the same process.
void ResetRunSettings();

// The first given, in this order, of the switches that write a listing or
// files: -xa, -xasm, -d, -trace, -info, -infoout, -split, -dumps. Null when
// none was given. A run that writes nothing but its own report refuses it.
const char* WritingSwitch(const RunSettings& settings);
