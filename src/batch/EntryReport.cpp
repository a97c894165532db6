#include "batch/EntryReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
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
#include "file/FileReading.h"
#include "disk/DiskWalk.h"

namespace batch {
namespace {

// Where a file of the collection stands: loose, or a member of an archive.
struct Place {
  std::string name;   // as the JSON report has it, every byte as it is
  std::string shown;  // as the text report shows it
  std::optional<InArchive> inArchive;
  int depth = 0;      // the archives around it
  uint64_t held = 0;  // the bytes of those archives but the outermost, held while it is read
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
  return {name, ShownName(name), std::nullopt, 0, 0, ExtractFolder(name), {}, {}, modified};
}

// A member's file goes beside the folder of what it holds, an image's files
// or an archive's members: pack.zip/disk.atr and pack.zip/disk.atr.d/GAME.COM.
// The archive's bytes count among those held around the member.
Place MemberOf(const Place& archive, std::size_t archiveBytes, const std::string& path) {
  const archives::ExtractName extracted = archives::ExtractedPath(path);
  Place member{archive.name + archives::memberSeparator + path,
               archive.shown + archives::memberSeparator + archives::EscapedPath(path),
               InArchive{archive.name, path},
               archive.depth + 1,
               archive.depth == 0 ? 0 : archive.held + archiveBytes,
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

// A packed image (compression not empty) has the size and checksums of the
// image inside, as a compressed single file has.
void ReportImage(FileReport& report, const Place& place, std::span<const uint8_t> bytes, disk::Disk& disk,
                 const ReportOptions& options, std::string_view compression = {}) {
  report.tally.images += 1;
  // Every fault of the image but the warnings: of its container, or of a
  // directory of its file system.
  if (!disk.image.faults.empty() || !disk.listing.faults.empty()) report.tally.failing = true;
  report.text += options.json ? ImageJsonLine(place.name, bytes, disk, place.inArchive, place.modified, compression)
                              : ImageLines(place.shown, disk, options.lint, compression);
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

// The name of the file inside a compressed file, for the images known by
// their extension: disk.xfd.gz holds disk.xfd.
std::string UnpackedName(const std::string& name) {
  static constexpr std::array<std::string_view, 7> endings{".gz", ".bz2", ".xz", ".zst", ".lz", ".lzma", ".z"};
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  std::string ending = name.substr(dot);
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(endings.begin(), endings.end(), ending) == endings.end() ? name : name.substr(0, dot);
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
      if (std::optional<disk::Disk> disk = disk::ReadDisk(UnpackedName(place.name), check.bytes)) {
        ReportImage(report, place, check.bytes, *disk, options, reader.Compression());
        return;
      }
    }
  }
  check.compression = reader.Compression();
  AddFile(report, check, options);
}

// A file member of an archive: checked, or not read for its fault.
void ReportMember(FileReport& report, const Place& place, archives::Member& member, const ReportOptions& options) {
  if (member.fault == archives::MemberFault::None) {
    ReportBytes(report, place, std::move(member.bytes), options);
  } else {
    AddFile(report, NotRead(place, archives::MemberFaultCode(member.fault), member.damage), options);
  }
}

// Members are handed out a few at a time, up to these many or bytes: a
// small member costs less to check than to hand to a thread.
constexpr std::size_t membersPerJob = 64;
constexpr std::size_t memberBytesPerJob = std::size_t{64} << 10;

// Where an archive stands, for the work on its members.
struct ArchivePlace {
  Place place;
  std::size_t size = 0;  // its bytes
  ReportOptions options;
};

// Members taken from an archive together, checked in turn by one piece of work.
struct MemberBatch {
  std::shared_ptr<const ArchivePlace> archive;
  std::vector<archives::Member> members;
  std::size_t next = 0;  // the first not yet checked
};

FileReport CheckBatch(const std::shared_ptr<MemberBatch>& batch);

// The work that follows a member of a batch (the members of an archive among
// them), then the rest of the batch.
class RestOfBatch : public FollowingWork {
 public:
  RestOfBatch(std::unique_ptr<FollowingWork> first, std::shared_ptr<MemberBatch> rest)
      : first(std::move(first)), rest(std::move(rest)) {}

  bool Next(Job& job) override {
    if (first && first->Next(job)) return true;
    first.reset();
    if (!rest || rest->next == rest->members.size()) return false;
    job.bytes = 0;
    job.run = [rest = std::move(rest)] { return CheckBatch(rest); };
    return true;
  }

 private:
  std::unique_ptr<FollowingWork> first;
  std::shared_ptr<MemberBatch> rest;
};

// The members of a batch, each as a loose file would be, until one brings work
// of its own: the rest then follows that work.
FileReport CheckBatch(const std::shared_ptr<MemberBatch>& batch) {
  const ArchivePlace& archive = *batch->archive;
  FileReport report;
  while (batch->next < batch->members.size()) {
    archives::Member& member = batch->members[batch->next++];
    FileReport one;
    ReportMember(one, MemberOf(archive.place, archive.size, member.path), member, archive.options);
    member = {};
    std::unique_ptr<FollowingWork> following = std::move(one.then);
    Append(report, std::move(one));
    if (following) {
      report.then = std::make_unique<RestOfBatch>(std::move(following), batch);
      break;
    }
  }
  return report;
}

// An archive this deep, or in archives this large, is left closed.
bool LeftClosed(const Place& place, std::size_t size) {
  return place.depth >= archives::nestingLimit ||
         (place.depth > 0 && place.held + size > archives::nestedBytesLimit);
}

// How ReportArchive takes the members: counted only (their reports follow as
// work of their own), from their headers alone (where their data changes
// nothing of the line: see MembersStandAlone), checked, or checked as long as
// the archive proves small.
enum class Members : uint8_t { Counted, CountedFromHeaders, Checked, CheckedIfSmall };

// An archive is small, and checked whole by one thread, as a file is, up to
// these many members or bytes of them, and when no member brings work of its
// own: a collection of many small archives then costs no more than its files.
constexpr std::size_t smallArchiveMembers = 64;
constexpr std::size_t smallArchiveBytes = std::size_t{256} << 10;

// The archive's line, from a reading of the whole archive (its members
// counted, its fault), and the reports of its members after it when they are
// checked, read in the same reading, one at a time, so that only one of them
// (and those of the archives around it) is in memory. False, with the report
// as it was, for an archive that proves not small.
bool ReportArchive(FileReport& report, const Place& place, archives::ArchiveReader& reader,
                   std::span<const uint8_t> bytes, const ReportOptions& options, Members how) {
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
  } else if (LeftClosed(place, bytes.size())) {
    archive.fault = archives::ArchiveFaultCode::Nested;
  } else {
    archive.opened = true;
    const bool checked = how == Members::Checked || how == Members::CheckedIfSmall;
    std::size_t held = 0;
    archives::Member member;
    while (reader.Next(member, how != Members::CountedFromHeaders)) {
      if (member.kind != archives::MemberKind::File) {
        ++archive.skipped;
        continue;
      }
      ++archive.members;
      if (!checked) continue;
      held += member.bytes.size();
      const bool small = archive.members <= smallArchiveMembers && held <= smallArchiveBytes;
      if (how == Members::CheckedIfSmall && !small) return false;
      FileReport one;
      ReportMember(one, MemberOf(place, bytes.size(), member.path), member, options);
      if (one.then) return false;
      Append(members, std::move(one));
    }
    if (!reader.Fault().empty()) archive.fault = archives::ReaderFaultCode(reader);
  }
  if (archive.fault) archive.faultText = archives::ArchiveFaultText(*archive.fault, reader.Fault());
  report.tally.archives += 1;
  report.tally.members += archive.members;
  if (archive.fault) report.tally.failing = true;
  report.text += options.json ? ArchiveJsonLine(archive) : ArchiveLine(archive);
  Append(report, std::move(members));
  return true;
}

// An archive as work that follows the report of the file it is: first its
// line, made in any thread from a reading of the archive of its own, while
// its members are read here as the runner asks for them, a few to a piece of
// work, checked in any thread, their reports going out as they are done. A
// loose archive is read again from its file when its turn comes, so that
// the items waiting in the runner's window hold no archive.
class ArchiveWork : public FollowingWork {
 public:
  ArchiveWork(Place place, std::vector<uint8_t> bytes, const ReportOptions& options)
      : archive(std::make_shared<ArchivePlace>(ArchivePlace{std::move(place), bytes.size(), options})),
        bytes(std::move(bytes)) {}

  bool Next(Job& job) override {
    if (!held) return Open(job);
    if (!ranges.empty()) return NextRange(job);
    if (!reader) return false;
    auto batch = std::make_shared<MemberBatch>();
    batch->archive = archive;
    std::size_t taken = 0;
    archives::Member member;
    while (batch->members.size() < membersPerJob && taken < memberBytesPerJob && reader->Next(member)) {
      if (member.kind != archives::MemberKind::File) continue;
      taken += member.bytes.size();
      batch->members.push_back(std::move(member));
    }
    if (batch->members.empty()) return false;
    job.bytes = taken;
    job.run = [batch = std::move(batch)] { return CheckBatch(batch); };
    return true;
  }

 private:
  // The job of the archive's line, or of why a loose archive cannot be read again.
  bool Open(Job& job) {
    std::string reason;
    const Place& place = archive->place;
    if (place.depth == 0) {
      file::FileReading file;
      if (!file.Open(place.name.c_str(), reason) || !file.ReadRest(bytes, reason)) {
        held = std::make_shared<const std::vector<uint8_t>>();
        job.bytes = 0;
        job.run = [message = "Unable to read " + place.shown + " again: " + reason + "\n"] {
          FileReport report;
          report.errors = message;
          report.tally.unreadable = 1;
          return report;
        };
        return true;
      }
      archive->size = bytes.size();
    }
    held = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    reader = std::make_unique<archives::ArchiveReader>(*held);
    if (reader->MembersStandAlone()) PlanRanges();
    job.bytes = 0;
    // Members that stand alone are counted from their headers: their data
    // changes nothing of the archive's line.
    job.run = [archive = archive, held = held, how = ranges.empty() ? Members::Counted : Members::CountedFromHeaders] {
      FileReport report;
      archives::ArchiveReader lineReader(*held);
      ReportArchive(report, archive->place, lineReader, *held, archive->options, how);
      return report;
    };
    return true;
  }

  // Members that can be read on their own are read by the pieces of work
  // themselves, each from a reader of its own that skips to its first one:
  // the unpacking is then shared out too. The ranges are planned from the
  // headers alone, as the members would be taken here; an archive of many
  // members is read here all the same, as the skipping would cost more.
  void PlanRanges() {
    struct Header {
      bool file;
      std::size_t size;
    };
    std::vector<Header> headers;
    archives::ArchiveReader reader(*held);
    archives::Member member;
    while (reader.Next(member, false)) {
      if (headers.size() == standAloneMembers) return;
      headers.push_back({member.kind == archives::MemberKind::File,
                         static_cast<std::size_t>(std::min<uint64_t>(member.size, archives::memberLimit))});
    }
    if (!reader.Fault().empty()) return;
    // Each range skips the headers before it, at a cost: no more ranges than
    // keep the threads busy, nor than keep that to about skippedHeaders in all.
    const std::size_t leastEntries =
        std::max(headers.size() * headers.size() / (2 * skippedHeaders) + 1, headers.size() / wantedRanges);
    std::vector<Range> planned;
    Range range;
    std::size_t files = 0;
    for (const Header& header : headers) {
      ++range.entries;
      if (!header.file) continue;
      ++files;
      range.bytes += header.size;
      if ((files >= membersPerJob || range.bytes >= memberBytesPerJob) && range.entries >= leastEntries) {
        planned.push_back(range);
        range = Range{range.first + range.entries, 0, 0};
        files = 0;
      }
    }
    if (files > 0) planned.push_back(range);
    ranges = std::move(planned);
    ranges.push_back({});  // the end
    this->reader.reset();
  }

  bool NextRange(Job& job) {
    const Range range = ranges[nextRange];
    if (range.entries == 0) return false;
    ++nextRange;
    job.bytes = range.bytes;
    job.run = [archive = archive, held = held, range] {
      auto batch = std::make_shared<MemberBatch>();
      batch->archive = archive;
      // A reader that stops at a member whose data it cannot read (libarchive
      // then refuses every later call) is followed by a fresh one, so that the
      // members after it are read as their headers promise.
      std::optional<archives::ArchiveReader> own;
      bool fresh = false;  // opened at this entry, nothing read yet
      archives::Member member;
      for (std::size_t entry = 0; entry < range.entries;) {
        if (!own) {
          own.emplace(*held);
          std::size_t skipped = 0;
          while (skipped < range.first + entry && own->Next(member, false)) ++skipped;
          if (skipped < range.first + entry) break;
          fresh = true;
        }
        if (!own->Next(member)) {
          if (fresh) break;
          own.reset();
          continue;
        }
        fresh = false;
        ++entry;
        if (member.kind == archives::MemberKind::File) batch->members.push_back(std::move(member));
      }
      return CheckBatch(batch);
    };
    return true;
  }

  // Entries of the archive, in its order, directories among them.
  struct Range {
    std::size_t first = 0;
    std::size_t entries = 0;
    std::size_t bytes = 0;  // of its files, as their headers say
  };
  // The most members that are read by ranges, and the headers that the
  // ranges skip in all, about.
  static constexpr std::size_t standAloneMembers = 10000;
  static constexpr std::size_t skippedHeaders = 200000;
  static constexpr std::size_t wantedRanges = 64;

  std::shared_ptr<ArchivePlace> archive;
  std::vector<uint8_t> bytes;                        // until the work begins
  std::shared_ptr<const std::vector<uint8_t>> held;  // from then on, shared with the line's job
  std::unique_ptr<archives::ArchiveReader> reader;   // or, for members that stand alone, ranges
  std::vector<Range> ranges;
  std::size_t nextRange = 0;
};

// A file, loose or a member, checked as a load file: else a disk image, an
// archive, a compressed file, or none of them.
void ReportChecked(FileReport& report, const Place& place, FileCheck check, const ReportOptions& options) {
  check.shown = place.shown;
  check.inArchive = place.inArchive;
  if (check.analysis.verdict == Verdict::NotLoadFile && !check.readInPart) {
    // A loose image may be the first part of a split set, read with the parts
    // beside it. A packed disk image is unpacked as every compressed file is,
    // so that the same bytes get the same record whatever their name.
    std::optional<disk::Disk> disk;
    if (!archives::Unpacks(check.bytes)) {
      disk = place.inArchive ? disk::ReadDisk(check.name, check.bytes) : disk::ReadDiskFile(check.name, check.bytes);
    }
    if (disk) {
      ExtractMember(report, options, place, check.bytes);
      ReportImage(report, place, check.bytes, *disk, options);
      return;
    }
    archives::ArchiveReader reader(check.bytes);
    switch (reader.What()) {
      case archives::Container::Archive:
        ExtractMember(report, options, place, check.bytes);
        // A large archive's members follow as work of their own, unless
        // -extract writes them, whose order must be kept.
        if (options.extractDir == nullptr && !LeftClosed(place, check.bytes.size())) {
          if (ReportArchive(report, place, reader, check.bytes, options, Members::CheckedIfSmall)) return;
          report.then = std::make_unique<ArchiveWork>(
              place, place.depth == 0 ? std::vector<uint8_t>() : std::move(check.bytes), options);
          return;
        }
        ReportArchive(report, place, reader, check.bytes, options, Members::Checked);
        return;
      case archives::Container::Unreadable:
        ExtractMember(report, options, place, check.bytes);
        ReportArchive(report, place, reader, check.bytes, options, Members::Checked);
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
  for (const std::string& member : contained.within) container = MemberOf(container, 0, member);
  if (contained.onDisk) {
    FileCheck check = CheckBytes(std::move(entry.name), std::move(contained.bytes), Analysis(options));
    check.onImage = OnImage{container.name, contained.path, contained.locked, contained.sectors,
                            std::move(contained.faults)};
    AddFile(report, check, options);
    ExtractOnImage(report, options, ShownName(check.name), container, contained.path, check.bytes);
    return true;
  }
  Place place = MemberOf(container, 0, contained.path);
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
