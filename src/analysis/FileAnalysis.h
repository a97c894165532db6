#pragma once
// One analysis of a file's bytes, made once and rendered by every report: the
// reading and its verdict, what the load does, its warnings, what each loader
// makes of it, the repair's plan, what it loads as a fingerprint, and the plan
// of its traced listing; each part but the reading made when asked for. Safe
// to make in several threads at once.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/FillAfterProgram.h"
#include "analysis/LoadWarnings.h"
#include "analysis/LoaderVerdicts.h"
#include "analysis/Verdict.h"
#include "digest/Digest.h"
#include "repair/RepairPlan.h"
#include "sdx/Executable.h"
#include "plan/HintsFile.h"
#include "plan/ListingPlan.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace analysis {

struct AnalysisOptions {
  uint16_t gapLength = 0;    // as -gaps gives it, for the repair
  bool load = true;          // the load summary, the warnings, the fill and the loaders' verdicts
  bool repair = true;        // the repair's plan, and whether the repaired file would differ
  bool fingerprint = false;  // what the load leaves in memory, which costs more than the rest
  // The report of one file reads an executable as the load file it also is;
  // its loaders still know it for an executable.
  bool executableAsLoadFile = false;
  // Trace the code with these hints and plan its listing, keeping what the
  // trace found (for -infoout and the page) when findings is set.
  const plan::Hints* trace = nullptr;
  bool findings = false;
};

struct FileAnalysis {
  Verdict verdict = Verdict::Unreadable;  // of the bytes alone
  xex::LoadScan scan;
  xex::LoadSummary facts;
  std::vector<Warning> warnings;
  Fill fill;
  LoaderVerdicts loaders{};
  std::optional<sdx::Executable> executable;  // a SpartaDOS X or MADS relocatable file
  repair::RepairPlan repair;                  // when asked for
  bool repairedDiffers = false;               // the repaired file would not be the same bytes
  std::optional<digest::Sha256Value> fingerprint;
  std::optional<plan::ListingPlan> plan;      // when traced
  std::optional<plan::HintError> hintError;   // a hint the file does not bear out: no plan

  // A load file, read up to its end or its fault (not an executable).
  bool IsLoadFile() const { return verdict != Verdict::NotLoadFile && !executable; }
  // What -strict stops on: a load warning, or a loader that fails on the file.
  bool WarnsOrFails() const;
};

FileAnalysis AnalyzeFile(std::span<const uint8_t> bytes, const AnalysisOptions& options = {});

}  // namespace analysis
