#include "batch/FileCheck.h"

#include <utility>

#include "batch/RepairCheck.h"
#include "file/WholeFile.h"

namespace batch {

FileCheck CheckFile(CollectionEntry entry, uint16_t gapLength) {
  FileCheck check;
  check.name = std::move(entry.name);
  if (!entry.unreadable.empty()) {
    check.unreadable = std::move(entry.unreadable);
    return check;
  }
  if (!ReadWholeFile(check.name.c_str(), check.bytes, check.unreadable)) return check;
  return CheckBytes(std::move(check.name), std::move(check.bytes), gapLength);
}

FileCheck CheckBytes(std::string name, std::vector<uint8_t> bytes, uint16_t gapLength) {
  FileCheck check;
  check.name = std::move(name);
  check.bytes = std::move(bytes);
  check.scan = xex::ScanLoadFile(check.bytes);
  const xex::LoadScan& scan = check.scan;
  if (scan.fault.code == xex::FaultCode::NotLoadFile) {
    check.verdict = Verdict::NotLoadFile;
    return check;
  }
  check.verdict = scan.Sound() ? Verdict::Sound : Verdict::Faulty;
  check.facts = xex::SummarizeLoad(scan, check.bytes);
  check.warnings = FindWarnings(scan, check.facts);
  check.repairedDiffers = RepairedDiffers(scan, gapLength);
  return check;
}

}  // namespace batch
