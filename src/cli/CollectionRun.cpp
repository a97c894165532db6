#include "cli/CollectionRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>  // with glibc, defines __GLIBC__
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "batch/CollectionWalk.h"
#include "batch/NameStream.h"
#include "batch/EntryReport.h"
#include "batch/JsonReport.h"
#include "batch/OrderedRunner.h"
#include "file/Console.h"
#include "file/FileId.h"
#include "file/OutputRegistry.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cli {

using namespace batch;

namespace {

unsigned JobCount(uint32_t jobs) {
  if (jobs != 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// The directory of -extract must not be one of the files or directories named,
// which the run reads: false, after the refusal, when it is one.
bool ClaimExtractDirectory(const std::vector<std::string>& sources, const char* directory) {
  if (directory == nullptr) return true;
  file::OutputRegistry outputs;
  for (const std::string& source : sources) outputs.AddSource(file::IdentifyPath(source.c_str()));
  const std::optional<file::FileRole> clash = outputs.Claim(file::FileRole::ExtractDirectory, directory);
  if (clash) console::ErrF("%s\n", file::RefusalText(*clash, directory).c_str());
  return !clash;
}

int Status(const Tally& tally, bool strict) {
  if (tally.unreadable != 0 || tally.writeFailed) return batchSomeUnreadable;
  if (tally.failing) return batchSomeFaulty;
  if (strict && tally.warnedOrFailing) return batchSomeWarnedOrFailing;
  return batchAllSound;
}

std::string Count(uint64_t count) { return std::to_string(count); }

// The workers each free a file's buffers before they take the next file. By
// default glibc then gives the top of each thread's heap back to the kernel,
// and the next file faults it in again: eight workers spent a quarter more CPU
// time than one. Freed memory is kept up to 32 MiB a heap; blocks of 4 MiB and
// more come from the kernel and go back to it.
void KeepFreedMemoryForTheNextFile() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

// libarchive turns the DOS times of ZIP headers into times with mktime, and
// without TZ glibc looks at /etc/localtime again on every call, under a lock
// that all threads share: the workers that read a ZIP archive's members each
// from a reader of their own then wait on each other. With TZ naming that
// same file, it is read once. No report shows a local time.
void ReadTheTimeZoneOnce() {
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
}

// A pipe or a socket, where names come as the producer finds them.
bool NamesFromPipe() {
  struct stat status {};
  return ::fstat(STDIN_FILENO, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

}  // namespace

int RunBatch(std::vector<std::string> sources, const BatchOptions& batchOptions) {
  const bool json = batchOptions.json;
  if (json && !JsonReportAvailable()) {
    console::Out("-json is not in this build of Tolvane: it needs nlohmann-json3-dev, libssl-dev and zlib1g-dev\n");
    return batchCommandLineError;
  }

  if (!ClaimExtractDirectory(sources, batchOptions.extractDir)) return batchSomeUnreadable;

  KeepFreedMemoryForTheNextFile();
  ReadTheTimeZoneOnce();
  Tally tally;
  // With none named, the names come from standard input, checked as they come.
  NameStream names(STDIN_FILENO, batchOptions.nulSeparated);
  const bool fromInput = sources.empty();
  CollectionWalk walk = fromInput ? CollectionWalk([&names](std::string& name) { return names.Next(name); },
                                                   [&names] { return names.Ready(); })
                                  : CollectionWalk(std::move(sources));
  // Names from a pipe may come slowly: whoever reads the report sees each
  // file's lines once they are done, not when the buffer fills.
  const bool flushEachFile = fromInput && NamesFromPipe();
  const ReportOptions options{batchOptions.gapLength, json, batchOptions.lint, batchOptions.extractDir,
                              batchOptions.checksums};
  RunInOrder(JobCount(batchOptions.jobs), {
      // Once standard output is gone (its reader quit), nothing more is checked.
      .next = [&](CollectionEntry& entry) { return !console::OutFailed() && walk.Next(entry); },
      .work = [&](CollectionEntry& entry) { return ReportEntry(std::move(entry), options); },
      .emit = [&](const FileReport& report) {
        tally.Add(report.tally);
        console::Out(report.text);
        if (!report.errors.empty()) console::ErrF("%s", report.errors.c_str());
        if (flushEachFile) console::FlushOut();
      },
      .ready = [&] { return walk.Ready(); },
  });
  if (fromInput && !names.Failure().empty()) {
    console::ErrF("Unable to read the names on standard input: %s\n", names.Failure().c_str());
    // A list that could not be read at all has no collection to sum up.
    if (!names.AnyName()) return batchSomeUnreadable;
  }
  if (batchOptions.batch) {
    std::string summary = "Files: " + Count(tally.files) + ", sound: " + Count(tally.sound) +
                          ", with warnings: " + Count(tally.warned) + ", faulty: " + Count(tally.faulty) +
                          ", not load files: " + Count(tally.notLoadFiles) + ", unreadable: " + Count(tally.unreadable);
    // A collection of loose files has the summary it always had.
    if (tally.images != 0 || tally.filesOnImages != 0) summary += ", images: " + Count(tally.images) + ", files on images: " + Count(tally.filesOnImages);
    if (tally.archives != 0 || tally.members != 0) summary += ", archives: " + Count(tally.archives) + ", members: " + Count(tally.members);
    if (walk.Skipped() != 0) summary += ", skipped: " + Count(walk.Skipped());
    if (tally.extractedAlready != 0) summary += ", already extracted: " + Count(tally.extractedAlready);
    console::ErrF("%s\n", summary.c_str());
  }
  return fromInput && !names.Failure().empty() ? batchSomeUnreadable : Status(tally, batchOptions.strict);
}

}  // namespace cli
