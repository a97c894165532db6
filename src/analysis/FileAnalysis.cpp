#include "analysis/FileAnalysis.h"

#include "compare/LoadFingerprint.h"

namespace analysis {

FileAnalysis AnalyzeFile(std::span<const uint8_t> bytes, const AnalysisOptions& options) {
  FileAnalysis analysis;
  analysis.executable = sdx::ReadExecutable(bytes);
  const sdx::Executable* executable = analysis.executable ? &*analysis.executable : nullptr;
  if (executable == nullptr || options.executableAsLoadFile) {
    analysis.scan = xex::ScanLoadFile(bytes);
    const xex::LoadScan& scan = analysis.scan;
    if (scan.fault.code != xex::FaultCode::NotLoadFile) {
      analysis.facts = xex::SummarizeLoad(scan, bytes);
      analysis.warnings = FindWarnings(scan, analysis.facts, bytes);
      analysis.fill = ReadFill(scan, bytes);
      if (options.repair) {
        analysis.repair = repair::PlanRepair(scan, options.gapLength);
        analysis.repairedDiffers = repair::RepairedDiffers(scan, analysis.repair);
      }
      if (options.fingerprint) analysis.fingerprint = compare::LoadFingerprint(bytes);
    }
  }
  analysis.verdict = ReadingVerdict(analysis.scan, executable);
  if (analysis.verdict != Verdict::NotLoadFile)
    analysis.loaders = JudgeLoaders(FindLoadCases(analysis.scan, analysis.facts, executable));
  return analysis;
}

}  // namespace analysis
