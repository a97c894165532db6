#include "cli/HintsFiles.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommentName.h"
#include "file/Console.h"
#include "file/File.h"
#include "file/WholeFile.h"
#include "listing/AtariSymbols.h"
#include "plan/LabelFile.h"
#include "plan/LabelNames.h"
#include "plan/SymbolFile.h"

namespace cli {

namespace {

// The include file's name of the address, in any case (XASM does not tell
// cases apart).
bool IsAtariNameOf(std::string_view name, uint16_t address) {
  return std::any_of(listing::atariSymbols.begin(), listing::atariSymbols.end(),
                     [&](const listing::AtariSymbol& symbol) {
                       return symbol.address == address && plan::SameNameIgnoringCase(name, symbol.name);
                     });
}

// A label of that name would clash with the include file's name of another
// address.
bool IsSystemName(std::string_view name, uint16_t address) {
  if (IsAtariNameOf(name, address)) return false;
  return std::any_of(listing::atariSymbols.begin(), listing::atariSymbols.end(),
                     [&](const listing::AtariSymbol& symbol) { return plan::SameNameIgnoringCase(name, symbol.name); });
}

// The file's text; false, after the message naming it as what, when it
// cannot be read.
bool ReadText(const char* name, const char* what, std::string& text) {
  file::CFile file;
  bool read = file.OpenRead(name) != 0;
  if (read) {
    text.resize(static_cast<std::size_t>(file.GetLength()));
    int got = 0;
    read = text.empty() || (file.Read(text.data(), file.GetLength(), &got) && got == file.GetLength());
    file.Close();
  }
  if (!read) console::ErrF("Unable to read %s %s\n", what, name);
  return read;
}

// The Atari names of the address in mask, the reading one first where
// writing it has another; empty where it has none.
std::string AtariNamesOf(uint16_t address, uint32_t mask) {
  const char* read = listing::FindSymbol(address, 0, mask);
  if (read == nullptr) return {};
  const std::string_view written = listing::FindSymbol(address, 1, mask);
  return written == read ? std::string(read) : std::string(read) + "/" + std::string(written);
}

}  // namespace

void ReportHintError(const char* name, const plan::HintError& error) {
  console::ErrF("%s:%u: %s\n", name, static_cast<unsigned>(error.line), error.text.c_str());
}

int ReadSymbolFiles(const Options& options, plan::NameTest systemName, plan::Hints& hints) {
  std::string text;
  plan::HintError error;
  for (const char* name : options.labelsNames) {
    std::vector<plan::HintLabel> names;
    if (!ReadText(name, "symbol file", text)) return 0;
    if (!plan::ParseSymbolFile(text, names, error)) {
      ReportHintError(name, error);
      return 0;
    }
    plan::AddSymbolNames(names, systemName, hints);
  }
  return 1;
}

int ReadTraceHints(const Options& options, plan::Hints& hints) {
  std::string text;
  plan::HintError error;
  if (options.infoName != nullptr) {
    if (!ReadText(options.infoName, "hints file", text)) return 0;
    if (!plan::ParseHints(text, IsSystemName, hints, error)) {
      ReportHintError(options.infoName, error);
      return 0;
    }
  }
  const std::size_t first = hints.labels.size();
  if (!ReadSymbolFiles(options, IsSystemName, hints)) return 0;
  for (std::size_t i = first; i < hints.labels.size(); ++i)
    hints.labels[i].atari = AtariNamesOf(hints.labels[i].address, options.SymbolMask());
  // The include file names the address so already, and defines the name.
  std::erase_if(hints.labels, [](const plan::HintLabel& label) { return IsAtariNameOf(label.name, label.address); });
  return 1;
}

bool WriteFoundHints(const char* name, const char* sourceName, const plan::ListingPlan& plan) {
  return file::WriteWholeFile(name,
                              FormatHints(plan.Found(), "Tolvane -trace of " + CommentSafeName(sourceName, false)));
}

bool WriteLabelFile(const char* name, const plan::ListingPlan& plan) {
  return file::WriteWholeFile(name, plan::FormatLabelFile(plan));
}

}  // namespace cli
