/*
 * Runs a whole collection and turns it into an exit status. Source names, from the caller or
 * standard input, feed a walk; RunInOrder pulls entries from it, has them checked by up to
 * JobCount workers, and hands back each report to be tallied and printed. The walk and the tally
 * are shared without a lock, so next and emit must not overlap with themselves.
 */
#include "batch/BatchRun.h"

#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "batch/CollectionWalk.h"
#include "batch/EntryReport.h"
#include "batch/JsonReport.h"
#include "batch/OrderedRunner.h"
#include "file/Console.h"

namespace batch {
namespace {

// Zero asks for one job per core; hardware_concurrency may itself return 0 when it cannot tell,
// which becomes 1.
unsigned JobCount(uint32_t jobs) {
  if (jobs != 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// The order sets the precedence: a run with one unreadable file and three faulty ones returns
// batchSomeUnreadable, not batchSomeFaulty. A failed extraction counts like an unreadable file.
int Status(const Tally& tally) {
  if (tally.unreadable != 0 || tally.writeFailed) return batchSomeUnreadable;
  if (tally.failing) return batchSomeFaulty;
  return batchAllSound;
}

std::string Count(uint64_t count) { return std::to_string(count); }

}  // namespace

int RunBatch(std::vector<std::string> sources, const BatchOptions& batchOptions) {
  const bool json = batchOptions.json;
  // Tested before standard input is read, so an unavailable format fails without consuming the
  // names.
  if (json && !JsonReportAvailable()) {
    console::Out("-json is not in this build of Tolvane: it needs nlohmann-json3-dev, libssl-dev and zlib1g-dev\n");
    return batchCommandLineError;
  }

  Tally tally;
  if (sources.empty()) {
    std::string list;
    std::string reason;
    if (!ReadStandardInput(list, reason)) {
      console::ErrF("Unable to read the names on standard input: %s\n", reason.c_str());
      return batchSomeUnreadable;
    }
    sources = SplitNameList(list);
  }
  CollectionWalk walk(std::move(sources));
  const ReportOptions options{batchOptions.gapLength, json, batchOptions.lint, batchOptions.extractDir};
  RunInOrder(JobCount(batchOptions.jobs), {
      .next = [&](CollectionEntry& entry) { return walk.Next(entry); },
      .work = [&](CollectionEntry& entry) { return ReportEntry(std::move(entry), options); },
      .emit = [&](const FileReport& report) {
        tally.Add(report.tally);
        console::Out(report.text);
        if (!report.errors.empty()) console::ErrF("%s", report.errors.c_str());
      },
  });
  if (batchOptions.batch) {
    std::string summary = "Files: " + Count(tally.files) + ", sound: " + Count(tally.sound) +
                          ", with warnings: " + Count(tally.warned) + ", faulty: " + Count(tally.faulty) +
                          ", not load files: " + Count(tally.notLoadFiles) + ", unreadable: " + Count(tally.unreadable);
    // A collection of loose files has the summary it always had.
    if (tally.images != 0 || tally.filesOnImages != 0) summary += ", images: " + Count(tally.images) + ", files on images: " + Count(tally.filesOnImages);
    // Either count can be nonzero alone: a member named directly adds to members without an
    // archive being reported.
    if (tally.archives != 0 || tally.members != 0) summary += ", archives: " + Count(tally.archives) + ", members: " + Count(tally.members);
    console::ErrF("%s\n", summary.c_str());
  }
  return Status(tally);
}

}  // namespace batch
