/*
 * Reads repository files whole as raw bytes, runs the program to learn its switches, and splits or
 * quotes text. UsageSwitches passes the captured -help output to SplitLines and keeps the first
 * word of the switch lines.
 */
#include "Documents.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

std::string RepositoryText(const std::string& path) {
  std::ifstream in(std::string(TOLVANE_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> UsageSwitches() {
  TempDir dir;
  const ProgramResult usage = RunTolvane({"-help"}, dir.path());
  std::vector<std::string> switches;
  for (const std::string& line : SplitLines(usage.out)) {
    // The heading lines do not begin with "-"; each switch line does, and the
    // switch ends at the first blank ("-gaps hexnum").
    if (line.empty() || line[0] != '-') continue;
    switches.push_back(line.substr(0, line.find(' ')));
  }
  return switches;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  // A single quote would end the quoted word, so one inside it closes the word, follows escaped
  // and opens it again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
