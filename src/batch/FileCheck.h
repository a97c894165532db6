#pragma once
// One file of a collection, checked: read once into memory (a large one that
// is nothing that is read, only in part), its analysis made, and where it was
// found; and what the report says of an archive. Safe to run in several
// threads at once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/FileAnalysis.h"
#include "archive/ArchiveFaults.h"
#include "batch/CollectionWalk.h"
#include "digest/Digest.h"
#include "disk/DiskFaults.h"

namespace batch {

using analysis::Verdict;

// Where a file on a disk image is, and what is wrong with its sectors.
struct OnImage {
  std::string image;  // the image's name
  std::string path;   // on the disk, "UTILS/COPY.COM"
  bool locked = false;
  uint32_t sectors = 0;
  std::vector<disk::DiskFault> faults;
};

// Where a member of an archive is.
struct InArchive {
  std::string archive;  // the archive's name
  std::string member;   // the member's path, as the archive stores it
};

struct FileCheck {
  std::string name;
  std::string shown;  // the name as the text report shows it; empty: as ShownName gives it
  std::string unreadable;      // the reason, for Unreadable and NotRead
  std::vector<uint8_t> bytes;  // the whole file, or its first bytes alone when readInPart
  // A large file whose first and last bytes showed that it is no load file
  // nor anything else that is read (see NeedsWholeFile): it was read no
  // further, or for -json in pieces for its checksums.
  bool readInPart = false;
  std::optional<digest::Checksums> checksums;  // of a file read in part, for -json
  analysis::FileAnalysis analysis;  // its verdict Unreadable or NotRead when there are no bytes to read
  std::optional<OnImage> onImage;  // for a file on a disk image
  std::optional<InArchive> inArchive;  // for a member of an archive
  // For NotRead: why (encrypted, too-large, damaged).
  archives::ArchiveFaultCode notRead = archives::ArchiveFaultCode::Damaged;
  std::string compression;  // a compressed single file, read as the file inside: "gzip", ...
  std::optional<int64_t> modified;  // of a file of its own: when it was last written, in seconds since 1970 (UTC)

  // The file's verdict as every report gives it and the summary counts it.
  Verdict Judged() const {
    return analysis::PlacedVerdict(analysis.verdict, onImage && !onImage->faults.empty());
  }
};

// What the report says of an archive: its line comes before its members'.
struct ArchiveCheck {
  std::string name;
  std::string shown;
  std::span<const uint8_t> bytes;  // the archive's own
  std::optional<InArchive> inArchive;
  std::string format;
  std::string compression;  // of the whole archive; empty for none
  bool opened = false;      // its members were read
  uint64_t members = 0;     // read and reported
  uint64_t skipped = 0;     // directories, links and devices
  std::optional<archives::ArchiveFaultCode> fault;
  std::string faultText;
};

// A file of its own, read whole unless NeedsWholeFile says otherwise; with
// checksums, a file read in part has them, read in pieces.
FileCheck CheckFile(CollectionEntry entry, const analysis::AnalysisOptions& options, bool checksums);

// The same for a file's bytes read already.
FileCheck CheckBytes(std::string name, std::vector<uint8_t> bytes, const analysis::AnalysisOptions& options);

}  // namespace batch
