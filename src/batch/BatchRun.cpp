#include "batch/BatchRun.h"

#include <cstdint>
#include <thread>
#include <utility>

#include "batch/CollectionWalk.h"
#include "batch/FileCheck.h"
#include "batch/JsonReport.h"
#include "batch/OrderedRunner.h"
#include "batch/ReportLines.h"
#include "file/Console.h"

namespace batch {
namespace {

struct Counts {
  uint64_t files = 0;
  uint64_t sound = 0;
  uint64_t warned = 0;  // sound files with warnings
  uint64_t faulty = 0;
  uint64_t notLoadFiles = 0;
  uint64_t unreadable = 0;
};

void Count(Counts& counts, const FileReport& report) {
  ++counts.files;
  switch (report.verdict) {
    case Verdict::Sound:
      ++counts.sound;
      if (report.warned) ++counts.warned;
      break;
    case Verdict::Faulty:
      ++counts.faulty;
      break;
    case Verdict::NotLoadFile:
      ++counts.notLoadFiles;
      break;
    case Verdict::Unreadable:
      ++counts.unreadable;
      break;
  }
}

unsigned JobCount(uint32_t jobs) {
  if (jobs != 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

int Status(const Counts& counts) {
  if (counts.unreadable != 0) return batchSomeUnreadable;
  if (counts.faulty != 0 || counts.notLoadFiles != 0) return batchSomeFaulty;
  return batchAllSound;
}

}  // namespace

int RunBatch(std::vector<std::string> sources, const BatchOptions& options) {
  const bool json = options.json;
  if (json && !JsonReportAvailable()) {
    console::Out("-json is not in this build of Tolvane: it needs nlohmann-json3-dev, libssl-dev and zlib1g-dev\n");
    return batchCommandLineError;
  }

  Counts counts;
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
  const bool lint = options.lint;
  const uint16_t gapLength = options.gapLength;
  RunInOrder(JobCount(options.jobs), {
      .next = [&](CollectionEntry& entry) { return walk.Next(entry); },
      .work = [&](CollectionEntry& entry) {
        const FileCheck check = CheckFile(std::move(entry), gapLength);
        return FileReport{check.verdict, !check.warnings.empty(),
                                 json ? JsonLine(check) : TextLines(check, lint)};
      },
      .emit = [&](const FileReport& report) {
        Count(counts, report);
        console::Out(report.text);
      },
  });
  if (options.batch) {
    console::ErrF("Files: %llu, sound: %llu, with warnings: %llu, faulty: %llu, not load files: %llu, unreadable: %llu\n",
                  static_cast<unsigned long long>(counts.files), static_cast<unsigned long long>(counts.sound),
                  static_cast<unsigned long long>(counts.warned), static_cast<unsigned long long>(counts.faulty),
                  static_cast<unsigned long long>(counts.notLoadFiles),
                  static_cast<unsigned long long>(counts.unreadable));
  }
  return Status(counts);
}

}  // namespace batch
