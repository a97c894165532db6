#include "cli/RunDriver.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/ReportLines.h"
#include "cli/CommentName.h"
#include "cli/LoadRuns.h"
#include "cli/Switches.h"
#include "cli/TracePrepass.h"
#include "file/Console.h"
#include "file/File.h"
#include "file/OpenFailure.h"
#include "repair/BlockList.h"
#include "repair/SegmentReader.h"
#include "settings/RunSettings.h"
#include "listing/ListingDirectives.h"
#include "listing/SymbolDump.h"

namespace {

constexpr uint16_t loadFileHeader = 0xFFFF;
constexpr uint16_t runVectorFirst = 0x02E0;
constexpr uint16_t runVectorLast = 0x02E1;

// The include file that the listing's include line names, for -dumps. A file
// that will not be written needs no refusal, even when it is the source.
void WriteSymbolFile() {
  const char* name = runSettings.syntax == SyntaxMode::Xa     ? "system.inc"
                     : runSettings.syntax == SyntaxMode::Xasm ? "symbols.asx"
                                                              : nullptr;
  if (name == nullptr || !DumpWritesFile(runSettings.allowedSymbols)) return;
  if (SameFile(IdentifyPath(name), runSettings.sourceId)) {
    console::ErrF("Refusing to overwrite the source file %s\n", name);
    runSettings.outputFailed = 1;
    return;
  }
  if (!DumpSymbols(name, runSettings.syntax, runSettings.allowedSymbols)) runSettings.outputFailed = 1;
}

void PrintNameLine() {
  if (runSettings.silent) {
    console::OutF("%s: ", runSettings.sourceName);
  } else if (runSettings.syntax == SyntaxMode::Plain) {
    console::OutF("Binary file:  %s\n", runSettings.sourceName);
  } else {
    console::OutF("%sBinary file:  %s\n", runSettings.linePrefix, CommentSafeName(runSettings.sourceName, runSettings.syntax == SyntaxMode::Xa).c_str());
  }
}

// The run from the banner on, once the command line has named the files.
int RunFile(int argc, char** argv, const trace::Hints& hints) {
  console::ErrF("Tolvane v2.71\n");
  runSettings.sourceName = argv[1];
  if (argc == 3) runSettings.destName = argv[2];

  CFile source;
  CFile dest;
  if (!source.OpenRead(runSettings.sourceName)) {
    ReportOpenFailure(runSettings.sourceName, OpenFailureText(source));
    return -1;
  }
  runSettings.sourceId = source.Identity();
  trace::ListingPlan plan;
  if (runSettings.trace) {
    if (!PlanTracedListing(source, hints, plan)) return 1;
    runSettings.plan = &plan;
  }

  runSettings.allowedSymbols &= ~runSettings.disallowedSymbols;
  if (runSettings.dumps) WriteSymbolFile();
  runSettings.linePrefix = runSettings.syntax == SyntaxMode::Plain ? "" : ";";

  if (source.ReadWord() != loadFileHeader) {
    console::OutF("%s: Not an Atari 8-bit binary load format file\n", runSettings.sourceName);
    source.Close();
    return -1;
  }
  PrintNameLine();

  // From here on, a run that ends early first ends the name line that -silent
  // leaves open, so that the next file's line starts on a line of its own.
  if (argc > 2) {
    if (SameFile(IdentifyPath(runSettings.destName), runSettings.sourceId)) {
      console::EndOutLine();
      console::ErrF("Refusing to overwrite the source file %s\n", runSettings.destName);
      return -1;
    }
    if (!dest.OpenWrite(runSettings.destName)) {
      console::EndOutLine();
      ReportOpenFailure(runSettings.destName, OpenFailureText(dest));
      return -1;
    }
    runSettings.destOpen = 1;
    runSettings.destId = dest.Identity();
    dest.WriteWord(loadFileHeader);
  }

  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[addressSpaceSize]());
  if (!image) {
    console::EndOutLine();
    console::ErrF("Unable to allocate memory for address space.\n");
    return -1;
  }
  runSettings.image = image.get();
  runSettings.fileLength = source.GetLength();
  source.Seek(2, SEEK_SET);

  PrintInclude();
  PrintFileHeader();
  while (source.GetPos() < runSettings.fileLength) {
    runSettings.hadError = ReadSegment(source, dest) ? 0 : 1;
    if (runSettings.hadError) break;
  }
  source.Close();
  // No verdict follows a fault, nor a file of just the header.
  if (runSettings.hadError) console::EndOutLine();

  // The run vector goes last, once, with the value the image holds at the end.
  if (runSettings.runVectorSeen) AddBlock(runVectorFirst, runVectorLast);
  // Without a destination this only releases the blocks.
  WriteBlocks(dest);
  if (runSettings.destOpen) {
    dest.Close();
    if (dest.WriteFailed()) {
      console::ErrF("Unable to write file %s\n", runSettings.destName);
      runSettings.outputFailed = 1;
    } else if (!CheckRepairedFile()) {
      runSettings.outputFailed = 1;
    }
  }
  runSettings.image = nullptr;
  image.reset();
  runSettings.plan = nullptr;

  if (runSettings.hadError == 0) {
    console::Out(runSettings.linePrefix);
    console::Out("Ok!\n");
  }
  if (runSettings.lint) batch::PrintLintLines(runSettings.sourceName, runSettings.linePrefix);
  return 0;
}

// -batch takes any number of sources, or none for names on standard input
// (not from a terminal: there no name was given); -json alone takes one file.
int RunCollection(int argc, char** argv) {
  if (argc == 1 && (!runSettings.batch || ::isatty(STDIN_FILENO))) {
    PrintUsage(usageHeading);
    return 1;
  }
  if (!runSettings.batch && argc > 2) {
    console::OutF("Too many arguments: %s\n", argv[2]);
    return 1;
  }
  return batch::RunBatch(std::vector<std::string>(argv + 1, argv + argc));
}

int RunCommandLine(int argc, char** argv) {
  if (!ParseSwitches(argc, argv)) return 1;
  if (LoadQueryAsked()) return RunLoadQuery(argc, argv);
  if (runSettings.batch || runSettings.json) return RunCollection(argc, argv);
  if (argc == 1) {
    PrintUsage(usageHeading);
    return 1;
  }
  if (argc > 3) {
    console::OutF("Too many arguments: %s\n", argv[3]);
    return 1;
  }
  trace::Hints hints;
  if (!ReadTraceHints(hints)) return 1;
  return RunFile(argc, argv, hints);
}

}  // namespace

int RunTolvane(int argc, char** argv) {
  ResetRunSettings();
  console::Reset();
  int status = RunCommandLine(argc, argv);
  if (status == 0 && runSettings.outputFailed) status = -1;
  if (!console::FlushOut()) {
    console::ErrF("Unable to write standard output\n");
    status = -1;
  }
  runSettings.image = nullptr;
  runSettings.plan = nullptr;
  return status;
}
