/*
 * Builds one FileAnalysis from a file's bytes. An executable is looked for first, and the
 * load-file scan runs only when none is found or the options ask for it. The scan feeds the load
 * summary, both feed the init readings, and those serve the warnings as well as the loader
 * verdicts. Parts that are not asked for keep their defaults.
 */
#include "analysis/FileAnalysis.h"

#include <algorithm>

#include "analysis/BankingStores.h"
#include "analysis/LoaderRuns.h"
#include "compare/LoadFingerprint.h"

namespace analysis {

bool FileAnalysis::WarnsOrFails() const {
  return !warnings.empty() || std::any_of(loaders.begin(), loaders.end(), [](const LoaderVerdict& loader) {
           return loader.outcome == Outcome::Fails;
         });
}

FileAnalysis AnalyzeFile(std::span<const uint8_t> bytes, const AnalysisOptions& options) {
  FileAnalysis analysis;
  InitFindings inits;
  analysis.executable = sdx::ReadExecutable(bytes);
  const sdx::Executable* executable = analysis.executable ? &*analysis.executable : nullptr;
  if (executable == nullptr || options.executableAsLoadFile) {
    analysis.scan = xex::ScanLoadFile(bytes);
    const xex::LoadScan& scan = analysis.scan;
    if (scan.fault.code != xex::FaultCode::NotLoadFile) {
      if (options.load) {
        analysis.facts = xex::SummarizeLoad(scan, bytes);
        inits = ReadInits(scan, analysis.facts, bytes);
        analysis.warnings = FindWarnings(scan, analysis.facts, inits.stores, bytes);
        analysis.fill = ReadFill(scan, bytes);
      }
      if (options.repair) {
        analysis.repair = repair::PlanRepair(scan, options.gapLength);
        analysis.repairedDiffers = repair::RepairedDiffers(scan, analysis.repair);
      }
      if (options.fingerprint) analysis.fingerprint = compare::LoadFingerprint(bytes);
      if (options.trace != nullptr) {
        plan::HintError error;
        analysis.plan.emplace();
        // The plan is built in place, so a failure has to empty it again: after a trace either
        // plan or hintError is set, not both.
        if (!plan::BuildListingPlan(bytes, *options.trace, options.findings, *analysis.plan, error)) {
          analysis.plan.reset();
          analysis.hintError = std::move(error);
        }
      }
    }
  }
  analysis.verdict = ReadingVerdict(analysis.scan, executable);
  // For an executable that was not also scanned, scan, facts and inits still hold their defaults
  // here.
  if (options.load && analysis.verdict != Verdict::NotLoadFile)
    analysis.loaders = JudgeLoaders(FindLoadCases(analysis.scan, analysis.facts, executable, bytes),
                                    FollowLoaders(analysis.scan, analysis.facts, inits.inits, bytes, executable));
  return analysis;
}

}  // namespace analysis
