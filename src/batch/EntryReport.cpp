#include "batch/EntryReport.h"

#include <optional>
#include <utility>

#include "archive/ArchiveFaults.h"
#include "archive/ArchiveReader.h"
#include "archive/ContainedSource.h"
#include "archive/MemberName.h"
#include "batch/Extract.h"
#include "batch/FileCheck.h"
#include "batch/JsonReport.h"
#include "batch/ReportLines.h"
#include "disk/DiskSource.h"
#include "disk/DiskWalk.h"

namespace batch {
namespace {

// Where a file of the collection stands: loose, or a member of an archive.
struct Place {
  std::string name;   // as the JSON report has it, every byte as it is
  std::string shown;  // as the text report shows it
  std::optional<InArchive> inArchive;
  int depth = 0;  // the archives around it
  // -extract, under its directory: the folder where what it holds goes
  // ("pack.zip/disks/games.atr.d"), where it goes itself as a member
  // ("pack.zip/disks/games.atr"), and why nothing of it may be written, when
  // a member's path on the way would leave the directory.
  std::string folder;
  std::string written;
  std::string refusal;
  std::optional<int64_t> modified;  // of a file of its own, as FileCheck's
};

Place Loose(const std::string& name, std::optional<int64_t> modified) {
  return {name, ShownName(name), std::nullopt, 0, ExtractFolder(name), {}, {}, modified};
}

// A member's file goes beside the folder of what it holds, an image's files
// or an archive's members: pack.zip/disk.atr and pack.zip/disk.atr.d/GAME.COM.
Place MemberOf(const Place& archive, const std::string& path) {
  const archives::ExtractName extracted = archives::ExtractedPath(path);
  Place member{archive.name + archives::memberSeparator + path,
               archive.shown + archives::memberSeparator + archives::EscapedPath(path),
               InArchive{archive.name, path},
               archive.depth + 1,
               {},
               {},
               archive.refusal.empty() ? std::string(extracted.refusal) : archive.refusal,
               std::nullopt};
  if (member.refusal.empty()) {
    member.written = archive.folder + "/" + extracted.path;
    member.folder = member.written + ".d";
  }
  return member;
}

// What the analysis of each file finds: the repair and the fingerprint only
// for the JSON record that shows them (-checksums leaves them out).
analysis::AnalysisOptions Analysis(const ReportOptions& options) {
  const bool whole = options.json && !options.checksums;
  return {.gapLength = options.gapLength, .repair = whole, .fingerprint = whole};
}

void AddFile(FileReport& report, const FileCheck& check, const ReportOptions& options) {
  report.tally.AddFile(check);
  report.text += options.json ? JsonLine(check, options.checksums) : TextLines(check, options.lint);
}

void Append(FileReport& report, FileReport more) {
  report.tally.Add(more.tally);
  report.text += more.text;
  report.errors += more.errors;
}

// -extract: a file that has a line of its own, at its path under the
// directory, unless a refusal on the way keeps it from being written.
void Extract(FileReport& report, const ReportOptions& options, const std::string& shown, const std::string& relative,
             const std::string& refusal, std::span<const uint8_t> bytes) {
  if (options.extractDir == nullptr) return;
  std::string message;
  if (!refusal.empty()) {
    message = "Refusing to extract " + shown + ": " + refusal;
  } else {
    switch (ExtractFile(options.extractDir, relative, bytes, message)) {
      case Extracted::Written:
        return;
      case Extracted::AlreadyThere:
        report.tally.extractedAlready += 1;
        return;
      case Extracted::Refused:
        break;
    }
  }
  report.errors += message + "\n";
  report.tally.writeFailed = true;
}

// A file on a disk image, in the folder of the image.
void ExtractOnImage(FileReport& report, const ReportOptions& options, const std::string& shown, const Place& image,
                    const std::string& path, std::span<const uint8_t> bytes) {
  if (options.extractDir == nullptr) return;
  const archives::ExtractName extracted = archives::ExtractedPath(path);
  const std::string refusal = image.refusal.empty() ? std::string(extracted.refusal) : image.refusal;
  Extract(report, options, shown, image.folder + "/" + extracted.path, refusal, bytes);
}

// A member, whatever it is, as it is stored.
void ExtractMember(FileReport& report, const ReportOptions& options, const Place& place, std::span<const uint8_t> bytes) {
  if (place.inArchive) Extract(report, options, place.shown, place.written, place.refusal, bytes);
}

// "game.atr" for "games/game.dcm" or "pack.zip!game.dcm": the name of an
// image's ATR form beside its files.
std::string AtrName(const std::string& image) {
  std::string name = image.substr(image.find_last_of("/!") + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot != 0) name.resize(dot);
  return name + ".atr";
}

void ReportImage(FileReport& report, const Place& place, std::span<const uint8_t> bytes, disk::Disk& disk,
                 const ReportOptions& options) {
  report.tally.images += 1;
  // Every fault of the image but the warnings: of its container, or of a
  // directory of its file system.
  if (!disk.image.faults.empty() || !disk.listing.faults.empty()) report.tally.failing = true;
  report.text += options.json ? ImageJsonLine(place.name, bytes, disk, place.inArchive, place.modified)
                              : ImageLines(place.shown, disk, options.lint);
  std::vector<std::string> written;
  if (options.extractDir != nullptr) {
    for (const disk::DiskFile& file : disk.listing.files) written.push_back(file.path);
    written = DistinctPaths(written);
  }
  for (std::size_t index = 0; index < disk.listing.files.size(); ++index) {
    disk::DiskFile& file = disk.listing.files[index];
    FileCheck check = CheckBytes(place.name + "!" + file.path, std::move(file.bytes), Analysis(options));
    check.shown = place.shown + "!" + file.path;
    check.onImage = OnImage{place.name, file.path, file.locked, file.sectors, std::move(file.faults)};
    AddFile(report, check, options);
    if (options.extractDir != nullptr) ExtractOnImage(report, options, check.shown, place, written[index], check.bytes);
  }
  // What an emulator can mount of an image that it may not read as it is.
  if (options.extractDir != nullptr && disk.image.Converted() && disk.image.Readable() && disk.image.sectorCount != 0) {
    ExtractOnImage(report, options, place.shown, place, AtrName(place.name), disk::AtrBytes(disk.image));
  }
}

FileCheck NotRead(const Place& place, archives::ArchiveFaultCode code, const std::string& libarchiveText) {
  FileCheck check;
  check.name = place.name;
  check.shown = place.shown;
  check.inArchive = place.inArchive;
  check.analysis.verdict = Verdict::NotRead;
  check.notRead = code;
  check.unreadable = archives::ArchiveFaultText(code, libarchiveText);
  return check;
}

void ReportBytes(FileReport& report, const Place& place, std::vector<uint8_t> bytes, const ReportOptions& options);

// A compressed single file is the file inside it (never itself compressed:
// libarchive takes every layer of compression off at once); what -extract
// writes is the file as it is stored.
void ReportCompressed(FileReport& report, const Place& place, archives::ArchiveReader& reader,
                      std::span<const uint8_t> stored, const ReportOptions& options) {
  ExtractMember(report, options, place, stored);
  archives::Member inside;
  FileCheck check;
  if (!reader.Next(inside)) {
    check = NotRead(place, archives::ArchiveFaultCode::Damaged, reader.Fault());
  } else if (inside.fault != archives::MemberFault::None) {
    check = NotRead(place, archives::MemberFaultCode(inside.fault), inside.damage);
  } else {
    check = CheckBytes(place.name, std::move(inside.bytes), Analysis(options));
    check.shown = place.shown;
    check.inArchive = place.inArchive;
    if (check.analysis.verdict == Verdict::NotLoadFile) {
      if (std::optional<disk::Disk> disk = disk::ReadDisk(place.name, check.bytes)) {
        ReportImage(report, place, check.bytes, *disk, options);
        return;
      }
    }
  }
  check.compression = reader.Compression();
  AddFile(report, check, options);
}

// The archive's line, then its members in the archive's order, each as the
// same bytes would be as a loose file. Members are read one at a time, so
// that only one of them (and those of the archives around it) is in memory.
void ReportArchive(FileReport& report, const Place& place, archives::ArchiveReader& reader,
                   std::span<const uint8_t> bytes, const ReportOptions& options) {
  ArchiveCheck archive;
  archive.name = place.name;
  archive.shown = place.shown;
  archive.bytes = bytes;
  archive.inArchive = place.inArchive;
  archive.format = reader.Format();
  archive.compression = reader.Compression();
  FileReport members;
  if (reader.What() == archives::Container::Unreadable) {
    archive.fault = archives::ArchiveFaultCode::NotInBuild;
  } else if (place.depth >= archives::nestingLimit) {
    // An archive this deep is left closed.
    archive.fault = archives::ArchiveFaultCode::Nested;
  } else {
    archive.opened = true;
    archives::Member member;
    while (reader.Next(member)) {
      if (member.kind != archives::MemberKind::File) {
        ++archive.skipped;
        continue;
      }
      ++archive.members;
      const Place inner = MemberOf(place, member.path);
      if (member.fault == archives::MemberFault::None) {
        ReportBytes(members, inner, std::move(member.bytes), options);
      } else {
        AddFile(members, NotRead(inner, archives::MemberFaultCode(member.fault), member.damage), options);
      }
    }
    if (!reader.Fault().empty()) archive.fault = archives::ReaderFaultCode(reader);
  }
  if (archive.fault) archive.faultText = archives::ArchiveFaultText(*archive.fault, reader.Fault());
  report.tally.archives += 1;
  report.tally.members += archive.members;
  if (archive.fault && archive.fault != archives::ArchiveFaultCode::Nested) report.tally.failing = true;
  report.text += options.json ? ArchiveJsonLine(archive) : ArchiveLine(archive);
  Append(report, std::move(members));
}

// A file, loose or a member, checked as a load file: else a disk image, an
// archive, a compressed file, or none of them.
void ReportChecked(FileReport& report, const Place& place, FileCheck check, const ReportOptions& options) {
  check.shown = place.shown;
  check.inArchive = place.inArchive;
  if (check.analysis.verdict == Verdict::NotLoadFile && !check.readInPart) {
    // A loose image may be the first part of a split set, read with the parts beside it.
    std::optional<disk::Disk> disk =
        place.inArchive ? disk::ReadDisk(check.name, check.bytes) : disk::ReadDiskFile(check.name, check.bytes);
    if (disk) {
      ExtractMember(report, options, place, check.bytes);
      ReportImage(report, place, check.bytes, *disk, options);
      return;
    }
    archives::ArchiveReader reader(check.bytes);
    switch (reader.What()) {
      case archives::Container::Archive:
      case archives::Container::Unreadable:
        ExtractMember(report, options, place, check.bytes);
        ReportArchive(report, place, reader, check.bytes, options);
        return;
      case archives::Container::Compressed:
        ReportCompressed(report, place, reader, check.bytes, options);
        return;
      case archives::Container::None:
        break;
    }
  }
  AddFile(report, check, options);
  ExtractMember(report, options, place, check.bytes);
}

void ReportBytes(FileReport& report, const Place& place, std::vector<uint8_t> bytes, const ReportOptions& options) {
  ReportChecked(report, place, CheckBytes(place.name, std::move(bytes), Analysis(options)), options);
}

// A name that names no file, but a file on a disk image or a member of an
// archive: reported as the walk of its image or archive reports it, a member
// that is a disk image or an archive with what it holds. False when it names
// neither.
bool ReportNamed(FileReport& report, CollectionEntry& entry, const ReportOptions& options) {
  archives::ContainedSource contained = archives::ReadContainedSource(entry.name, archives::Stored::AsStored);
  if (!contained.named) return false;
  if (!contained.reason.empty()) {
    entry.unreadable = std::move(contained.reason);
    return false;
  }
  Place container = Loose(contained.file, std::nullopt);
  for (const std::string& member : contained.within) container = MemberOf(container, member);
  if (contained.onDisk) {
    FileCheck check = CheckBytes(std::move(entry.name), std::move(contained.bytes), Analysis(options));
    check.onImage = OnImage{container.name, contained.path, contained.locked, contained.sectors,
                            std::move(contained.faults)};
    AddFile(report, check, options);
    ExtractOnImage(report, options, ShownName(check.name), container, contained.path, check.bytes);
    return true;
  }
  Place place = MemberOf(container, contained.path);
  place.shown = ShownName(entry.name);
  report.tally.members += 1;
  ReportBytes(report, place, std::move(contained.bytes), options);
  return true;
}

}  // namespace

FileReport ReportEntry(CollectionEntry entry, const ReportOptions& options) {
  FileReport report;
  if (!entry.unreadable.empty() && entry.name.find('!') != std::string::npos && ReportNamed(report, entry, options)) {
    return report;
  }
  FileCheck check = CheckFile(std::move(entry), Analysis(options), options.json);
  const Place place = Loose(check.name, check.modified);
  ReportChecked(report, place, std::move(check), options);
  return report;
}

}  // namespace batch
