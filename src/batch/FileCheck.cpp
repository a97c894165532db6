#include "batch/FileCheck.h"

#include <utility>

#include "batch/WholeRead.h"
#include "file/FileReading.h"

namespace batch {

namespace {

// The pieces that a file read in part passes through its checksums.
constexpr std::size_t checksumPiece = std::size_t{1} << 20;

// A file that is no load file nor anything else that is read.
FileCheck NotLoadFile(std::string name, std::vector<uint8_t> first) {
  FileCheck check;
  check.name = std::move(name);
  check.bytes = std::move(first);
  check.readInPart = true;
  check.analysis.scan = xex::ScanLoadFile(check.bytes);
  check.analysis.verdict = Verdict::NotLoadFile;
  return check;
}

// The checksums of the whole file, whose first bytes are read already; false,
// with the reason, when a read fails.
bool ReadChecksums(file::FileReading& file, std::span<const uint8_t> first, digest::Checksums& sums,
                   std::string& reason) {
  digest::ChecksumRun run;
  run.Update(first);
  std::vector<uint8_t> piece;
  piece.reserve(checksumPiece);
  do {
    piece.clear();
    if (!file.ReadMore(piece, checksumPiece, reason)) return false;
    run.Update(piece);
  } while (piece.size() == checksumPiece);
  sums = run.Final();
  return true;
}

}  // namespace

FileCheck CheckFile(CollectionEntry entry, const analysis::AnalysisOptions& options, bool checksums) {
  FileCheck check;
  check.name = std::move(entry.name);
  if (!entry.unreadable.empty()) {
    check.unreadable = std::move(entry.unreadable);
    return check;
  }
  file::FileReading file;
  if (!file.Open(check.name.c_str(), check.unreadable)) return check;
  std::vector<uint8_t> bytes;
  if (!file.ReadMore(bytes, firstBytes, check.unreadable)) return check;
  if (file.Length() > firstBytes && !NeedsWholeFile(check.name, bytes, file.Last(lastBytes))) {
    digest::Checksums sums;
    if (checksums && !ReadChecksums(file, bytes, sums, check.unreadable)) return check;
    FileCheck partial = NotLoadFile(std::move(check.name), std::move(bytes));
    if (checksums) partial.checksums = sums;
    partial.modified = file.Modified();
    return partial;
  }
  if (!file.ReadRest(bytes, check.unreadable)) return check;
  FileCheck checked = CheckBytes(std::move(check.name), std::move(bytes), options);
  checked.modified = file.Modified();
  return checked;
}

FileCheck CheckBytes(std::string name, std::vector<uint8_t> bytes, const analysis::AnalysisOptions& options) {
  FileCheck check;
  check.name = std::move(name);
  check.bytes = std::move(bytes);
  check.analysis = analysis::AnalyzeFile(check.bytes, options);
  return check;
}

}  // namespace batch
