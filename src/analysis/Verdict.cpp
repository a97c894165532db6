/*
 * Turns the outcome of a reading into one verdict, which sector faults may then worsen, and into
 * its word.
 */
#include "analysis/Verdict.h"

#include "sdx/Executable.h"

namespace analysis {

std::string_view VerdictWord(Verdict verdict) { return verdictTable[static_cast<std::size_t>(verdict)].word; }

Verdict ReadingVerdict(const xex::LoadScan& scan, const sdx::Executable* executable) {
  // A non-null executable decides alone: the scan's NotLoadFile fault is then not looked at.
  if (executable != nullptr) return executable->Sound() ? Verdict::Sound : Verdict::Faulty;
  if (scan.fault.code == xex::FaultCode::NotLoadFile) return Verdict::NotLoadFile;
  return scan.Sound() ? Verdict::Sound : Verdict::Faulty;
}

Verdict PlacedVerdict(Verdict ofBytes, bool sectorFaults) {
  if (!sectorFaults || ofBytes == Verdict::Unreadable) return ofBytes;
  return Verdict::Faulty;
}

}  // namespace analysis
