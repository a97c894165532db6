#pragma once
// Load warnings: things a sound load file does that often break it on a real
// machine, or show that it was copied badly. Each has a stable code word and
// one sentence; the table below is the whole list.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/BankingStores.h"
#include "xex/LoadSummary.h"
#include "xex/LoadScan.h"

namespace analysis {

enum class WarningCode : uint8_t {
  NoStart,
  RunUnloaded,
  InitUnloaded,
  LowMemory,
  BasicArea,
  OsArea,
  HardwareStore,
  RunBytewise,
  InitBytewise,
  ZeroPadding,
  Overlap,
};

struct WarningRow {
  WarningCode code;
  std::string_view word;       // the code as the reports show it
  std::string_view predicate;  // the sentence, after its subject
};

// In the order of the codes.
inline constexpr std::array<WarningRow, 11> warningTable{{
    {WarningCode::NoStart, "no-start", "sets neither a run address nor an init address, so DOS loads it and starts nothing."},
    {WarningCode::RunUnloaded, "run-unloaded", "lies in no block that the file loads."},
    {WarningCode::InitUnloaded, "init-unloaded", "lies in no block loaded before DOS calls it."},
    {WarningCode::LowMemory, "low-memory", "loads into $0700-$1FFF, where DOS 2.x and its buffers live, and may overwrite DOS."},
    {WarningCode::BasicArea, "basic-area", "loads into $A000-$BFFF: with BASIC on (no PORTB store before it turns BASIC off) the BASIC ROM sits there and the bytes are lost."},
    {WarningCode::OsArea, "os-area", "loads into the OS ROM at $C000-$CFFF or $D800-$FFFF, and no PORTB store before it turns the ROM off."},
    {WarningCode::HardwareStore, "hardware-store", "stores into the hardware registers at $D000-$D7FF, and is not a one-byte PORTB store."},
    {WarningCode::RunBytewise, "run-bytewise", "loads one byte of the run vector RUNAD alone, so the run address depends on another segment."},
    {WarningCode::InitBytewise, "init-bytewise", "loads one byte of the init vector INITAD alone, so DOS calls an address whose other byte is left from before."},
    {WarningCode::ZeroPadding, "zero-padding", "read as $0000-$0000 segments: padding to the end of a disk sector, not part of the program."},
    {WarningCode::Overlap, "overlap", "stores over bytes that an earlier segment loaded before any init call or the run could see them."},
}};

struct Warning {
  WarningCode code = WarningCode::NoStart;
  uint32_t offset = 0;  // the file offset of the segment it is about (0 for the whole file)
  std::string subject;  // "Segment 0700-07FF", "Run address 3000", ...
};

std::string_view WarningWord(WarningCode code);
// The sentence: the subject, a blank and the predicate.
std::string WarningText(const Warning& warning);
// "Lint :  CODE: SENTENCE", the warning's line in a report, without the line end.
std::string LintText(const Warning& warning);

// The warnings of a load read up to its end or its fault, in file order of
// the segments they are about, then those about the whole file. Of a file
// that a fault cuts short, only those about what loaded before the fault.
// banking: the file's PORTB stores (ReadInits).
std::vector<Warning> FindWarnings(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                  std::span<const BankingStore> banking, std::span<const uint8_t> file);

}  // namespace analysis
