/*
 * Sums the verdicts on single files into counts and flags, which a collection run merges report by
 * report and then turns into its exit status.
 */
#include "batch/ReportTally.h"

namespace batch {

void Tally::Add(const Tally& other) {
  files += other.files;
  sound += other.sound;
  warned += other.warned;
  faulty += other.faulty;
  notLoadFiles += other.notLoadFiles;
  unreadable += other.unreadable;
  images += other.images;
  filesOnImages += other.filesOnImages;
  archives += other.archives;
  members += other.members;
  // Flags only ever turn true, so reports merge to the same result in any order.
  failing = failing || other.failing;
  writeFailed = writeFailed || other.writeFailed;
  extractedAlready += other.extractedAlready;
  warnedOrFailing = warnedOrFailing || other.warnedOrFailing;
}

void Tally::AddFile(const FileCheck& check) {
  ++files;
  if (check.onImage) ++filesOnImages;
  if (check.analysis.WarnsOrFails()) warnedOrFailing = true;
  switch (check.Judged()) {
    case Verdict::Sound:
      ++sound;
      // Such a file counts in both sound and warned.
      if (!check.analysis.warnings.empty()) ++warned;
      break;
    case Verdict::Faulty:
    case Verdict::NotRead:
      ++faulty;
      failing = true;
      break;
    case Verdict::NotLoadFile:
      ++notLoadFiles;
      // A text or a BASIC program on a disk is what disks hold.
      if (!check.onImage) failing = true;
      break;
    case Verdict::Unreadable:
      // Leaves failing alone: the exit status tests this count itself, ahead of failing.
      ++unreadable;
      break;
  }
}

}  // namespace batch
