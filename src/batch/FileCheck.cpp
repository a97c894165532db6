#include "batch/FileCheck.h"

#include <utility>

#include "batch/FileBytes.h"
#include "batch/RepairCheck.h"

namespace batch {

FileCheck CheckFile(CollectionEntry entry, uint16_t gapLength) {
  FileCheck check;
  check.name = std::move(entry.name);
  if (!entry.unreadable.empty()) {
    check.unreadable = std::move(entry.unreadable);
    return check;
  }
  FileBytes file = ReadWholeFile(check.name);
  if (!file.read) {
    check.unreadable = std::move(file.reason);
    return check;
  }
  check.bytes = std::move(file.bytes);
  check.scan = load::ScanLoadFile(check.bytes);
  const load::LoadScan& scan = check.scan;
  if (scan.fault.code == load::FaultCode::NotLoadFile) {
    check.verdict = Verdict::NotLoadFile;
    return check;
  }
  check.verdict = scan.Sound() ? Verdict::Sound : Verdict::Faulty;
  check.facts = load::SummarizeLoad(scan, check.bytes);
  check.warnings = FindWarnings(scan, check.facts);
  check.repairedDiffers = RepairedDiffers(scan, gapLength);
  return check;
}

}  // namespace batch
