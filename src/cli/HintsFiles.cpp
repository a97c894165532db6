#include "cli/HintsFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommentName.h"
#include "file/Console.h"
#include "file/File.h"
#include "file/WholeFile.h"
#include "listing/AtariSymbols.h"
#include "plan/LabelNames.h"

namespace cli {

namespace {

// A label of that name would clash with the include file's, or with one in
// XASM, which does not tell cases apart.
bool IsSystemName(std::string_view name) {
  for (const listing::AtariSymbol& symbol : listing::atariSymbols) {
    if (plan::SameNameIgnoringCase(name, symbol.name)) return true;
  }
  return false;
}

int ReadHintsFile(const char* name, plan::NameTest systemName, plan::Hints& hints) {
  file::CFile file;
  std::string text;
  bool read = file.OpenRead(name) != 0;
  if (read) {
    text.resize(static_cast<std::size_t>(file.GetLength()));
    int got = 0;
    read = text.empty() || (file.Read(text.data(), file.GetLength(), &got) && got == file.GetLength());
    file.Close();
  }
  if (!read) {
    console::ErrF("Unable to read hints file %s\n", name);
    return 0;
  }
  plan::HintError error;
  if (!plan::ParseHints(text, systemName, hints, error)) {
    ReportHintError(name, error);
    return 0;
  }
  return 1;
}

}  // namespace

void ReportHintError(const char* name, const plan::HintError& error) {
  console::ErrF("%s:%u: %s\n", name, static_cast<unsigned>(error.line), error.text.c_str());
}

int ReadTraceHints(const Options& options, plan::Hints& hints) {
  if (options.infoName == nullptr) return 1;
  return ReadHintsFile(options.infoName, IsSystemName, hints);
}

bool WriteFoundHints(const char* name, const char* sourceName, const plan::ListingPlan& plan) {
  return file::WriteWholeFile(name,
                              FormatHints(plan.Found(), "Tolvane -trace of " + CommentSafeName(sourceName, false)));
}

}  // namespace cli
