/*
 * Turns the results of checks into the lines of the text report. Four functions build whole lines,
 * for a name, a file, a disk or tape image and an archive; the helpers above them return pieces
 * without a line end. Nothing is kept between calls, so the text depends on the arguments alone.
 * Faults go into the main line whatever lint says, while the sentences of warnings come on lines
 * of their own only with lint.
 */
#include "batch/ReportLines.h"

#include <algorithm>

#include "archive/ArchiveFaults.h"
#include "sdx/Executable.h"
#include "text/Hex.h"

namespace batch {
namespace {

// Zero takes the plural, as in "0 files".
std::string Plural(std::size_t count, const char* one, const char* more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

// "[word: sentence]". Appended piece by piece: GCC 12 warns of a literal
// added to a temporary string.
std::string Bracketed(std::string_view word, std::string_view sentence) {
  std::string text = "[";
  text += word;
  text += ": ";
  text += sentence;
  text += ']';
  return text;
}

std::string Bracketed(const disk::DiskFault& fault) { return Bracketed(disk::FaultWord(fault.code), fault.text); }

// "SpartaDOS X executable (3 blocks)", then the fault of its structure.
std::string ExecutableText(const sdx::Executable& executable) {
  std::string text = sdx::FormatName(executable.format);
  text += " (" + Plural(executable.blocks.size(), "block", "blocks") + ")";
  if (!executable.Sound()) text += ": Error:  " + executable.fault.text;
  return text;
}

std::string VerdictText(const FileCheck& check) {
  const xex::Fault& fault = check.analysis.scan.fault;
  // An executable is reported by its own format and fault, before the verdict is looked at.
  if (check.analysis.executable) return ExecutableText(*check.analysis.executable);
  // A disk holds BASIC programs and texts as well as load files.
  if (check.onImage && check.analysis.verdict == Verdict::NotLoadFile) {
    return "not a load file (" + Plural(check.bytes.size(), "byte", "bytes") + ")";
  }
  switch (check.analysis.verdict) {
    case Verdict::Sound: {
      const std::size_t count = check.analysis.warnings.size();
      if (count == 0) return "Ok!";
      return "Ok! (" + std::to_string(count) + (count == 1 ? " warning)" : " warnings)");
    }
    case Verdict::Faulty:
      // The fault shown here is the one EndFault picks, not the scan's own fault that the
      // NotLoadFile case shows.
      return "Error:  " + xex::FaultText(check.analysis.scan.EndFault()) +
             (check.analysis.fill.intact ? " (after a complete program)" : "");
    case Verdict::NotLoadFile:
      return xex::FaultText(fault);
    case Verdict::Unreadable:
      return "unreadable: " + check.unreadable;
    case Verdict::NotRead:
      // For a member that was not read, the unreadable text serves as the sentence in the
      // brackets.
      return Bracketed(archives::ArchiveFaultWord(check.notRead), check.unreadable);
  }
  return {};
}


std::string LintText(const disk::DiskFault& warning) {
  std::string text = "Lint :  ";
  text += disk::FaultWord(warning.code);
  text += ": ";
  text += warning.text;
  return text;
}

// "Atari DOS 2.0S", as the DOS calls itself; the others go by their names.
std::string FileSystemText(const std::string& fileSystem) {
  // rfind from position 0 can match only at the start, so it is a prefix test: "DOS 2.0S" becomes
  // "Atari DOS 2.0S".
  return fileSystem.rfind("DOS 2.", 0) == 0 ? "Atari " + fileSystem : fileSystem;
}

std::string HexWord(uint16_t value) { return text::Hex(value, 4); }

// "disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 3 files".
// A packed image's format is followed by its compression: "ATR (gzip)".
std::string DiskText(const disk::Image& image, const disk::DiskListing& listing, const std::string& format) {
  std::string text = "disk image: " + format + ", " + Plural(image.sectorCount, "sector", "sectors") + " of " +
                     std::to_string(image.sectorSize) + " bytes, ";
  if (listing.fileSystem == "none") {
    text += "no file system recognised";
    if (listing.boot) {
      text += " (boot: " + Plural(listing.boot->sectors, "sector", "sectors") + " to " + HexWord(listing.boot->load) +
              ", init " + HexWord(listing.boot->init) + ")";
    }
  } else {
    text += FileSystemText(listing.fileSystem) + ", " + Plural(listing.files.size(), "file", "files");
  }
  return text;
}

// "tape image: CAS, 14 records, 2 files", and what its boot file loads.
std::string TapeText(const disk::DiskListing& listing, const std::string& format) {
  // The caller must have seen that the listing has a tape, since it is dereferenced unchecked.
  const disk::TapeSummary& tape = *listing.tape;
  std::string text = "tape image: " + format + ", " + Plural(tape.records, "record", "records") + ", " +
                     Plural(listing.files.size(), "file", "files");
  if (tape.boot) {
    // The last address loaded, at 128 bytes a record: 3 records to $0700 end at $0700 + 384 - 1 =
    // $087F. The sum is taken in 32 bits and capped at $FFFF, so that a load running past the top
    // of memory does not show a wrapped address.
    const uint32_t last = std::min<uint32_t>(tape.boot->load + tape.boot->records * 128u - 1, 0xFFFF);
    text += " (boot: " + Plural(tape.boot->records, "record", "records") + " to " + HexWord(tape.boot->load) + "-" +
            HexWord(static_cast<uint16_t>(last)) + ", init " + HexWord(tape.boot->init) + ")";
  }
  return text;
}

std::string ImageText(const disk::Disk& disk, std::string_view compression) {
  const disk::Image& image = disk.image;
  if (!image.Readable()) {
    // The first fault of unreadable scope stands for the whole image; other faults are passed
    // over. If none has that scope, the usual line is built below.
    for (const disk::DiskFault& fault : image.faults) {
      if (disk::FaultRow(fault.code).scope != disk::FaultScope::Unreadable) continue;
      return "disk image: Error:  " + fault.text;
    }
  }
  // A later part of a split set gets only this note, without listing, faults or warning count.
  if (image.splitPart != 0) {
    return "disk image: " + image.format + ", part " + std::to_string(image.splitPart) + " of a split set, read with its first part";
  }
  const disk::DiskListing& listing = disk.listing;
  std::string format = image.format;
  if (!compression.empty()) format += " (" + std::string(compression) + ")";
  std::string text = listing.tape ? TapeText(listing, format) : DiskText(image, listing, format);
  // The image's own faults come before those of its file system, the order ImageLines keeps for
  // warnings too.
  for (const auto* faults : {&image.faults, &listing.faults}) {
    for (const disk::DiskFault& fault : *faults) {
      text += ' ';
      text += Bracketed(fault);
    }
  }
  // The count covers both lists and is shown without lint as well, so a reader knows there are
  // warnings to ask for.
  const std::size_t warnings = image.warnings.size() + listing.warnings.size();
  if (warnings > 0) text += " (" + Plural(warnings, "warning", "warnings") + ")";
  return text;
}

// Appended piece by piece, as Bracketed.
std::string ArchiveText(const ArchiveCheck& archive) {
  std::string text = "archive: ";
  text += archive.format;
  if (!archive.compression.empty()) {
    text += " (";
    text += archive.compression;
    text += ')';
  }
  // Members are counted only for an archive that was opened; one that was not shows its format
  // and, if set, its fault.
  if (archive.opened) {
    text += ", ";
    text += Plural(archive.members, "member", "members");
    if (archive.skipped > 0) {
      text += ", ";
      text += std::to_string(archive.skipped);
      text += " skipped";
    }
  }
  if (archive.fault) {
    text += ' ';
    text += Bracketed(archives::ArchiveFaultWord(*archive.fault), archive.faultText);
  }
  return text;
}

}  // namespace

std::string ShownName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, pass as below
    // 0x20 and turn every UTF-8 letter into question marks. The result keeps its length in bytes.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string ArchiveLine(const ArchiveCheck& archive) {
  // The shown name is used as it stands, without passing through ShownName here.
  std::string line = archive.shown;
  line += ": ";
  line += ArchiveText(archive);
  line += '\n';
  return line;
}

std::string ImageLines(const std::string& shownName, const disk::Disk& disk, bool lint, std::string_view compression) {
  // The prefix is repeated on each line, so that a warning line still names its image when lines
  // are filtered.
  const std::string shown = shownName + ": ";
  std::string lines = shown + ImageText(disk, compression) + "\n";
  if (lint) {
    for (const auto* warnings : {&disk.image.warnings, &disk.listing.warnings}) {
      for (const disk::DiskFault& warning : *warnings) lines += shown + LintText(warning) + "\n";
    }
  }
  return lines;
}

std::string TextLines(const FileCheck& check, bool lint) {
  // A shown name that is already set wins; otherwise the raw name is made printable, so a line end
  // in it cannot split the report line.
  const std::string name = (check.shown.empty() ? ShownName(check.name) : check.shown) + ": ";
  std::string faults;
  if (check.onImage) {
    // Sector faults go before the verdict of the first line only; the lint lines below start with
    // the bare name.
    for (const disk::DiskFault& fault : check.onImage->faults) faults += Bracketed(fault) + " ";
  }
  std::string lines = name + faults + VerdictText(check) + "\n";
  if (lint) {
    for (const analysis::Warning& warning : check.analysis.warnings) lines += name + analysis::LintText(warning) + "\n";
    // Loader verdicts are given only for a sound or faulty load file; warnings are printed
    // whatever the verdict.
    const bool loads = check.analysis.verdict == Verdict::Sound || check.analysis.verdict == Verdict::Faulty;
    if (loads) {
      for (const analysis::LoaderVerdict& verdict : check.analysis.loaders) lines += name + analysis::LoaderText(verdict) + "\n";
    }
  }
  return lines;
}

}  // namespace batch
