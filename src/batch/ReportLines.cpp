#include "batch/ReportLines.h"


namespace batch {
namespace {

// A line per file: a line end or other control character in a name is shown
// as "?" (the JSON report has the name as it is).
std::string LineName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string VerdictText(const FileCheck& check) {
  const xex::Fault& fault = check.scan.fault;
  switch (check.verdict) {
    case Verdict::Sound: {
      const std::size_t count = check.warnings.size();
      if (count == 0) return "Ok!";
      return "Ok! (" + std::to_string(count) + (count == 1 ? " warning)" : " warnings)");
    }
    case Verdict::Faulty:
      return std::string("Error:  ") + (fault.code == xex::FaultCode::None ? headerOnlyText : fault.text);
    case Verdict::NotLoadFile:
      return fault.text;
    case Verdict::Unreadable:
      return "unreadable: " + check.unreadable;
  }
  return {};
}

}  // namespace

std::string LintText(const Warning& warning) {
  return "Lint :  " + std::string(WarningWord(warning.code)) + ": " + WarningText(warning);
}

std::string TextLines(const FileCheck& check, bool lint) {
  const std::string name = LineName(check.name) + ": ";
  std::string lines = name + VerdictText(check) + "\n";
  if (lint) {
    for (const Warning& warning : check.warnings) lines += name + LintText(warning) + "\n";
  }
  return lines;
}

void AppendLintLines(std::string& out, const xex::LoadScan& scan, std::span<const uint8_t> file,
                     std::string_view prefix) {
  for (const Warning& warning : FindWarnings(scan, xex::SummarizeLoad(scan, file))) {
    out += prefix;
    out += LintText(warning);
    out += '\n';
  }
}

}  // namespace batch
