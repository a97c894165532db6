/*
 * Reads the trace hints, then traces the whole source and plans its listing before any line is
 * written. The hints that ReadTraceHints fills go into PlanTracedListing, which loads the source
 * into memory, builds the plan and, if asked, has WriteFoundHints save the findings. Names and the
 * failure flag are shared through runSettings. A return of 0 stops the run, but a failed hints
 * output only sets outputFailed, and planning still succeeds.
 */
#include "cli/TracePrepass.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommentName.h"
#include "file/Console.h"
#include "file/FileId.h"
#include "file/OpenFailure.h"
#include "settings/RunSettings.h"
#include "listing/AtariSymbols.h"
#include "trace/LabelNames.h"

namespace {

// A label of that name would clash with the include file's, or with one in
// XASM, which does not tell cases apart.
bool IsSystemName(std::string_view name) {
  for (const AtariSymbol& symbol : atariSymbols) {
    if (trace::SameNameIgnoringCase(name, symbol.name)) return true;
  }
  return false;
}

void WriteFoundHints(const trace::ListingPlan& plan) {
  const char* name = runSettings.infoOutName;
  const FileId id = IdentifyPath(name);
  // Compared before OpenWrite, so the source is never opened for writing under another spelling of
  // its path.
  if (SameFile(id, runSettings.sourceId)) {
    console::ErrF("Refusing to overwrite the source file %s\n", name);
    runSettings.outputFailed = 1;
    return;
  }
  const std::string text = FormatHints(plan.Found(), "Tolvane -trace of " + CommentSafeName(runSettings.sourceName, false));
  CFile file;
  if (!file.OpenWrite(name)) {
    ReportOpenFailure(name, OpenFailureText(file));
    runSettings.outputFailed = 1;
    return;
  }
  file.Write(text.data(), static_cast<int>(text.size()), nullptr);
  file.Close();
  if (file.WriteFailed()) {
    console::ErrF("Unable to write file %s\n", name);
    runSettings.outputFailed = 1;
  }
}

}  // namespace

int ReadTraceHints(trace::Hints& hints) {
  if (runSettings.infoName == nullptr) return 1;
  return trace::ReadHintsFile(runSettings.infoName, IsSystemName, hints);
}

int PlanTracedListing(CFile& source, const trace::Hints& hints, trace::ListingPlan& plan) {
  std::vector<uint8_t> file(static_cast<std::size_t>(source.GetLength()));
  int got = 0;
  source.Seek(0, SEEK_SET);
  // A failed read or a negative count becomes 0, since a negative one would turn into a huge size
  // in the resize below. A short read leaves just the bytes obtained.
  if (!file.empty() && (!source.Read(file.data(), source.GetLength(), &got) || got < 0)) got = 0;
  file.resize(static_cast<std::size_t>(got));
  // Rewound so that the next reader of source starts at its header again.
  source.Seek(0, SEEK_SET);
  // The run stops at the header of a file that is no load file.
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xFF) return 1;
  trace::HintError error;
  // The third argument asks for the findings to be kept, which only WriteFoundHints needs here.
  if (!trace::BuildListingPlan(file, hints, runSettings.infoOutName != nullptr, plan, error)) {
    trace::ReportHintError(runSettings.infoName, error);
    return 0;
  }
  if (runSettings.infoOutName != nullptr) WriteFoundHints(plan);
  return 1;
}
