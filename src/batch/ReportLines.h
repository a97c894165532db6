#pragma once
// The text report of a collection, one line per file:
//   NAME: Ok!
//   NAME: Ok! (N warnings)
//   NAME: Error:  TEXT
//   NAME: Error:  TEXT (after a complete program)
//   NAME: Not an Atari 8-bit binary load format file
//   NAME: SpartaDOS X executable (N blocks)
//   NAME: unreadable: REASON
// and, with -lint, a line per warning after the file's line, then one per
// loader:
//   NAME: Lint :  CODE: SENTENCE
//   NAME: Loader:  LOADER: VERDICT[: REASON]
// A disk image has a line of its own, then one per file on it, named
// IMAGE!PATH, each the line of its bytes as a loose file with the faults of
// its sectors in brackets before the verdict:
//   IMAGE: disk image: ATR, 720 sectors of 128 bytes, Atari DOS 2.0S, 14 files
//   IMAGE: disk image: ATR (gzip), 720 sectors of 128 bytes, Atari DOS 2.0S, 14 files
//   IMAGE!PATH: [CODE: SENTENCE] Ok!
//   IMAGE!PATH: not a load file (N bytes)
// An archive too, its members named ARCHIVE!MEMBER, each the line of its
// bytes as a loose file, disk image or archive; a member that cannot be read
// has its fault in brackets instead:
//   ARCHIVE: archive: ZIP, 12 members, 2 skipped
//   ARCHIVE: archive: tar (gzip), 3 members [ends-early: TEXT]
//   ARCHIVE!MEMBER: Ok!
//   ARCHIVE!MEMBER: [encrypted: encrypted, and not read]

#include <string>
#include <string_view>

#include "batch/FileCheck.h"
#include "disk/DiskWalk.h"

namespace batch {

// A name as the text report shows it: a line end or other control character
// as "?" (the JSON report has the name as it is).
std::string ShownName(const std::string& name);

// The file's line and, when lint is set, its warning lines.
std::string TextLines(const FileCheck& check, bool lint);

// The line of a disk image, shown so, and, when lint is set, of its warnings;
// a packed image's format is followed by its compression: "ATR (gzip)".
std::string ImageLines(const std::string& shown, const disk::Disk& disk, bool lint, std::string_view compression = {});

// The line of an archive.
std::string ArchiveLine(const ArchiveCheck& archive);

}  // namespace batch
