#include "batch/EntryReport.h"

#include <optional>
#include <utility>

#include "batch/Extract.h"
#include "batch/FileCheck.h"
#include "batch/JsonReport.h"
#include "batch/ReportLines.h"
#include "disk/DiskSource.h"
#include "disk/DiskWalk.h"

namespace batch {
namespace {

void AddFile(FileReport& report, const FileCheck& check, const ReportOptions& options) {
  report.tally.AddFile(check);
  report.text += options.json ? JsonLine(check) : TextLines(check, options.lint);
}

FileReport ReportImage(const FileCheck& imageFile, disk::Disk& disk, const ReportOptions& options) {
  FileReport report;
  report.tally.images = 1;
  // Every fault of the image but the warnings: of its container, or of a
  // directory of its file system.
  report.tally.failing = !disk.image.faults.empty() || !disk.listing.faults.empty();
  report.text = options.json ? ImageJsonLine(imageFile.name, imageFile.bytes, disk)
                             : ImageLines(imageFile.name, disk, options.lint);
  for (disk::DiskFile& file : disk.listing.files) {
    FileCheck check = CheckBytes(imageFile.name + "!" + file.path, std::move(file.bytes), options.gapLength);
    check.onImage = OnImage{imageFile.name, file.path, file.locked, file.sectors, std::move(file.faults)};
    AddFile(report, check, options);
    if (options.extractDir == nullptr) continue;
    std::string message;
    if (!ExtractFile(ExtractPath(options.extractDir, imageFile.name, file.path), check.bytes, message)) {
      report.errors += message + "\n";
      report.tally.writeFailed = true;
    }
  }
  return report;
}

}  // namespace

FileReport ReportEntry(CollectionEntry entry, const ReportOptions& options) {
  FileReport report;
  if (!entry.unreadable.empty() && entry.name.find('!') != std::string::npos) {
    disk::SourceOnDisk source = disk::ResolveSource(entry.name);
    if (source.named && !source.reason.empty()) {
      entry.unreadable = std::move(source.reason);
    } else if (source.named) {
      FileCheck check = CheckBytes(std::move(entry.name), std::move(source.bytes), options.gapLength);
      check.onImage = OnImage{std::move(source.image), std::move(source.path), source.locked, source.sectors,
                              std::move(source.faults)};
      AddFile(report, check, options);
      return report;
    }
  }
  const FileCheck check = CheckFile(std::move(entry), options.gapLength);
  if (check.verdict == Verdict::NotLoadFile) {
    if (std::optional<disk::Disk> disk = disk::ReadDisk(check.name, check.bytes)) return ReportImage(check, *disk, options);
  }
  AddFile(report, check, options);
  return report;
}

}  // namespace batch
