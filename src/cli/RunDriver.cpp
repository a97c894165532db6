/*
 * Takes one command line from its switches to an exit status. RunTolvane resets the console, runs
 * RunCommandLine under a handler for failed allocations, and flushes standard output last.
 * RunCommandLine parses the switches and hands over to the first run that fits: a load query, a
 * collection, or the report of a single file with its hints.
 */
#include "cli/RunDriver.h"

#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "cli/CollectionRun.h"
#include "cli/FileRun.h"
#include "cli/LoadQueries.h"
#include "cli/Options.h"
#include "cli/Switches.h"
#include "cli/HintsFiles.h"
#include "file/Console.h"

namespace cli {

namespace {

// -batch takes any number of sources, or none for names on standard input
// (not from a terminal: there no name was given); -json alone takes one file.
int RunCollection(const Options& options, int argc, char** argv) {
  if (argc == 1 && (!options.batch || ::isatty(STDIN_FILENO))) {
    PrintUsage(usageHeading);
    return 1;
  }
  if (!options.batch && argc > 2) {
    console::OutF("Too many arguments: %s\n", argv[2]);
    return 1;
  }
  const char* mode = options.batch ? "-batch" : "-json";
  // The report is all a collection run writes.
  if (const char* conflict = WritingSwitch(options)) {
    console::OutF("%s cannot be used with %s: it writes nothing but the report\n", mode, conflict);
    return batchCommandLineError;
  }
  // With -batch and names piped in, argc is 1 and this list is empty.
  return RunBatch(std::vector<std::string>(argv + 1, argv + argc),
                         {.batch = options.batch,
                          .json = options.json,
                          .lint = options.lint,
                          .strict = options.strict,
                          .jobs = options.jobs,
                          .gapLength = options.gapLength,
                          .extractDir = options.extractDir,
                          .checksums = options.checksums,
                          .nulSeparated = options.nulSeparated});
}

int RunCommandLine(int argc, char** argv) {
  Options parsed;
  // From here on argv[1] up to argc - 1 are file names alone, so argc == 1 means none was given.
  if (!ParseSwitches(argc, argv, parsed)) return 1;
  const Options& options = parsed;
  // Asked before -batch and -json, so that -compare with -batch is refused as a conflict and not
  // run as a collection.
  if (LoadQueryAsked(options)) return RunLoadQuery(options, argc, argv);
  if (options.batch || options.json) return RunCollection(options, argc, argv);
  if (argc == 1) {
    PrintUsage(usageHeading);
    return 1;
  }
  if (argc > 3) {
    console::OutF("Too many arguments: %s\n", argv[3]);
    console::ErrF("Tolvane -batch checks many files: Tolvane -batch file...\n");
    return 1;
  }
  plan::Hints hints;
  if (!ReadTraceHints(options, hints)) return 1;
  return RunFile(options, argv[1], argc == 3 ? argv[2] : nullptr, hints);
}

}  // namespace

int RunTolvane(int argc, char** argv) {
  console::Reset();
  int status;
  try {
    status = RunCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    // Whatever the run was holding went with the stack.
    console::EndOutLine();
    console::ErrF("Unable to alloc memory--aborted\n");
    status = -1;
  }
  // Flushed after the handler, so a run out of memory gets here too. A failed flush replaces any
  // status: a -compare that returned 2 ends with -1.
  if (!console::FlushOut()) {
    console::ErrF("Unable to write standard output\n");
    status = -1;
  }
  return status;
}

}  // namespace cli
