#include "batch/FileCheck.h"

#include <sys/stat.h>

#include <utility>

#include "file/WholeFile.h"
#include "repair/RepairPlan.h"

namespace batch {

FileCheck CheckFile(CollectionEntry entry, uint16_t gapLength) {
  FileCheck check;
  check.name = std::move(entry.name);
  if (!entry.unreadable.empty()) {
    check.unreadable = std::move(entry.unreadable);
    return check;
  }
  if (!ReadWholeFile(check.name.c_str(), check.bytes, check.unreadable)) return check;
  struct stat status {};
  const bool dated = ::stat(check.name.c_str(), &status) == 0;
  FileCheck checked = CheckBytes(std::move(check.name), std::move(check.bytes), gapLength);
  if (dated) checked.modified = static_cast<int64_t>(status.st_mtime);
  return checked;
}

FileCheck CheckBytes(std::string name, std::vector<uint8_t> bytes, uint16_t gapLength) {
  FileCheck check;
  check.name = std::move(name);
  check.bytes = std::move(bytes);
  if (std::optional<sdx::Executable> executable = sdx::ReadExecutable(check.bytes)) {
    check.executable = std::move(executable);
    check.verdict = check.executable->Sound() ? Verdict::Sound : Verdict::Faulty;
    check.loaders = JudgeLoaders(FindLoadCases(check.scan, check.facts, &*check.executable));
    return check;
  }
  check.scan = xex::ScanLoadFile(check.bytes);
  const xex::LoadScan& scan = check.scan;
  if (scan.fault.code == xex::FaultCode::NotLoadFile) {
    check.verdict = Verdict::NotLoadFile;
    return check;
  }
  check.verdict = scan.Sound() ? Verdict::Sound : Verdict::Faulty;
  check.facts = xex::SummarizeLoad(scan, check.bytes);
  check.warnings = FindWarnings(scan, check.facts, check.bytes);
  check.fill = ReadFill(scan, check.bytes);
  check.loaders = JudgeLoaders(FindLoadCases(scan, check.facts, nullptr));
  check.repairedDiffers = repair::RepairedDiffers(scan, repair::PlanRepair(scan, gapLength));
  return check;
}

}  // namespace batch
