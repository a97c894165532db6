/*
 * Turns a scanned file into a verdict per loader, and that into text. FindLoadCases reduces the
 * scan, its fault and its remarks to a sorted list of cases. JudgeLoaders looks each case up in
 * loaderTable, adds what the followed run of that loader shows (refused, nothing started, a jump
 * into unloaded memory) and keeps the worst outcome with its reasons. LoaderText wraps
 * VerdictText, which adds RunText's account of the calls and the start. The enum values serve as
 * array indexes throughout, so LoadCase, LoaderId and Outcome must keep the order of their tables.
 */
#include "analysis/LoaderVerdicts.h"

#include <algorithm>
#include <optional>

#include "sdx/Executable.h"
#include "text/Hex.h"
#include "xex/AtariFacts.h"

namespace analysis {
namespace {

// Padding segments are skipped, so fill that happens to cross an area does not count as loading
// over it.
bool AnyMeets(const xex::LoadScan& scan, xex::MemoryAreaId id) {
  const xex::MemoryArea& area = xex::AreaOf(id);
  return std::any_of(scan.segments.begin(), scan.segments.end(), [&](const xex::Segment& segment) {
    return !segment.IsPadding() && area.Meets(segment.first, segment.last);
  });
}

// The case of the fault that ends a reading inside a segment or its words.
std::optional<LoadCase> FaultCase(xex::FaultCode code) {
  switch (code) {
    case xex::FaultCode::Truncated:
      return LoadCase::TruncatedLast;
    case xex::FaultCode::InvalidRange:
      return LoadCase::RangeBelowFirst;
    case xex::FaultCode::EndOfFile:
    case xex::FaultCode::EndInFirstAddress:
    case xex::FaultCode::EndInLastAddress:
      return LoadCase::EndInHeader;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<LoadCase> FindLoadCases(const xex::LoadScan& scan, const xex::LoadSummary& facts,
                                    const sdx::Executable* executable, std::span<const uint8_t> file) {
  std::vector<LoadCase> cases;
  // An executable gets this one case and nothing from the scan; a format other than SpartaDosX
  // counts as needing relocation.
  if (executable != nullptr) {
    cases.push_back(executable->format == sdx::Format::SpartaDosX ? LoadCase::NeedsSpartaDosX
                                                                   : LoadCase::NeedsRelocation);
    return cases;
  }
  if (scan.fault.code == xex::FaultCode::NotLoadFile) return cases;
  for (const xex::Remark& remark : scan.remarks) {
    if (remark.code != xex::RemarkCode::PartialInitAddress) continue;
    // The segment holds one byte of INITAD: $02E2 at its end or $02E3 at its start.
    const bool lowOnly = scan.segments[remark.segment].last == xex::initVector;
    // A segment $02E0-$02E2 ends on the low byte and gives InitLowByteOnly; one at $02E3-$0300
    // gives InitHighByteOnly. A file with one of each gets both cases.
    cases.push_back(lowOnly ? LoadCase::InitLowByteOnly : LoadCase::InitHighByteOnly);
  }
  switch (scan.fault.code) {
    case xex::FaultCode::Truncated:
      cases.push_back(LoadCase::TruncatedLast);
      break;
    case xex::FaultCode::InvalidRange:
      cases.push_back(LoadCase::RangeBelowFirst);
      break;
    default:
      break;
  }
  // After the last segment read whole: what comes there is no segment of the program.
  bool ended = scan.fault.code == xex::FaultCode::None;
  switch (scan.fault.code) {
    case xex::FaultCode::EndOfFile:
    case xex::FaultCode::EndInFirstAddress:
    case xex::FaultCode::EndInLastAddress:
      cases.push_back(LoadCase::EndInHeader);
      ended = true;
      break;
    case xex::FaultCode::GarbageFill:
      cases.push_back(LoadCase::FillAsSegment);
      // The second scan does not stop at fill, so its fault is the one that loaders meet while
      // reading the fill as segments. Fill that reads through without such a fault adds only
      // FillAsSegment.
      if (const std::optional<LoadCase> fillCase = FaultCase(xex::ScanLoadFile(file, xex::ScanRules{false}).fault.code))
        cases.push_back(*fillCase);
      ended = true;
      break;
    default:
      break;
  }
  // A fault inside a segment leaves the start unknown.
  const bool loads = std::any_of(scan.segments.begin(), scan.segments.end(),
                                 [](const xex::Segment& segment) { return !segment.IsPadding(); });
  // Truncated and InvalidRange leave ended false, so neither they nor a missing run address add a
  // case here. LoadsNothing goes first: a file without a real segment is not also reported as
  // NoStart.
  if (ended && !loads) {
    cases.push_back(LoadCase::LoadsNothing);
  } else if (ended && !facts.runAddress)
    cases.push_back(facts.initCalls.empty() ? LoadCase::NoStart : LoadCase::NoRunAfterInit);
  // A segment can meet both areas: $1500-$1600 gives OverDos and OverDup.
  if (AnyMeets(scan, xex::MemoryAreaId::FileManager)) cases.push_back(LoadCase::OverDos);
  if (AnyMeets(scan, xex::MemoryAreaId::Dup)) cases.push_back(LoadCase::OverDup);
  // Sorting by enum value puts the cases in table order, whatever order they were found in, and
  // brings repeats together for unique to drop, such as two segments that each write only INITAD's
  // low byte.
  std::sort(cases.begin(), cases.end());
  cases.erase(std::unique(cases.begin(), cases.end()), cases.end());
  return cases;
}

LoaderVerdicts JudgeLoaders(std::span<const LoadCase> cases, const LoaderRuns& runs) {
  LoaderVerdicts verdicts;
  for (std::size_t loader = 0; loader < verdicts.size(); ++loader) {
    LoaderVerdict& verdict = verdicts[loader];
    verdict.loader = static_cast<LoaderId>(loader);
    verdict.run = runs[loader];
    const LoaderRun& run = verdict.run;
    std::vector<LoaderAction> actions;
    for (const LoadCase loadCase : cases) {
      const bool aboutNoRun = loadCase == LoadCase::NoStart || loadCase == LoadCase::NoRunAfterInit;
      if (aboutNoRun && run.runFromFile) continue;
      actions.push_back(loaderTable[static_cast<std::size_t>(loadCase)].actions[loader]);
    }
    if (!run.opens && !run.refusal.empty()) actions.push_back({Outcome::Fails, run.refusal});
    // Taken after the refusal is added, so a failure already explained by a table row or a refusal
    // does not get "starts nothing" as well.
    const bool tableFails = std::any_of(actions.begin(), actions.end(),
                                        [](const LoaderAction& action) { return action.outcome == Outcome::Fails; });
    if (run.opens && run.initCalls.empty() && !run.run && !tableFails)
      actions.push_back({Outcome::Fails, "starts nothing"});
    // The action's reason is only a view of this string, so it is declared outside the branches
    // and must stay unchanged until the loops below have copied the reason.
    std::string unloaded;
    if (run.unloadedInit) {
      unloaded = "calls " + text::Hex(*run.unloadedInit, 4) + ", which no segment loaded before the call";
    } else if (run.run && run.unloadedRun) {
      unloaded = "starts " + text::Hex(*run.run, 4) + ", which no segment loaded";
    }
    if (!unloaded.empty()) actions.push_back({Outcome::Fails, unloaded});
    // Outcome is ordered by severity, so max picks the worst. For DOS 2, TruncatedLast (Fails)
    // with OverDup (Runs) gives Fails, and the loop below then leaves out the DUP reason.
    for (const LoaderAction& action : actions) verdict.outcome = std::max(verdict.outcome, action.outcome);
    for (const LoaderAction& action : actions) {
      if (action.outcome != verdict.outcome || action.reason.empty()) continue;
      if (verdict.reason.find(action.reason) != std::string::npos) continue;
      if (!verdict.reason.empty()) verdict.reason += "; ";
      verdict.reason += action.reason;
    }
  }
  return verdicts;
}

std::string RunText(const LoaderRun& run) {
  if (!run.opens) return {};
  std::string text;
  const std::size_t calls = run.initCalls.size();
  const std::size_t named = calls > callsNamed ? callsNamed : calls;
  for (std::size_t k = 0; k < named; ++k) {
    // Two calls read "calls 4000 and 4010". With 12 calls k + 1 stops at 10, so the ten named are
    // joined by commas and " and 2 more" follows.
    text += k == 0 ? "calls " : k + 1 == calls ? " and " : ", ";
    text += text::Hex(run.initCalls[k], 4);
  }
  if (named < calls) text += " and " + std::to_string(calls - named) + " more";
  // Either flag concerns the last call, and following a loader stops there before a run address is
  // set, so returning early leaves no start unmentioned.
  if (run.initNeverReturns) return text + ", which never returns";
  if (run.unloadedInit) return text + ", where nothing was loaded";
  if (run.run) return text + (text.empty() ? "runs " : ", then runs ") + text::Hex(*run.run, 4);
  return text + (text.empty() ? "starts nothing" : ", then starts nothing");
}

std::string LoaderText(const LoaderVerdict& verdict) {
  return "Loader:  " + std::string(loaderWords[static_cast<std::size_t>(verdict.loader)]) + ": " + VerdictText(verdict);
}

std::string VerdictText(const LoaderVerdict& verdict) {
  std::string text(outcomeWords[static_cast<std::size_t>(verdict.outcome)]);
  if (!verdict.reason.empty()) {
    text += ": ";
    text += verdict.reason;
  }
  // What the loader does, unless the reason says it already ("starts nothing").
  const std::string does = RunText(verdict.run);
  // For DOS 2 with NoStart the reason begins "starts nothing", which is also the whole of RunText,
  // so no brackets are added. A loader that does not open the file has an empty RunText and gets
  // none either.
  if (!does.empty() && verdict.reason.find(does) == std::string::npos) text += " (" + does + ")";
  return text;
}

}  // namespace analysis
