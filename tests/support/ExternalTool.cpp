/*
 * Finds out whether the programs a test needs are on PATH, and runs shell commands while
 * collecting their output. A missing tool comes back as a ready message that says where to get it;
 * an empty optional means it was found.
 */
#include "support/ExternalTool.h"

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace {

struct ToolSource {
  std::string_view tool;
  std::string_view from;
};

// Where each tool the tests run comes from.
constexpr ToolSource toolSources[] = {
    {"xa", "Debian: xa65"},
    {"cl65", "Debian: cc65"},
    {"ca65", "Debian: cc65"},
    {"ld65", "Debian: cc65"},
    {"groff", "Debian: groff-base"},
    {"7z", "Debian: p7zip-full"},
    {"xz", "Debian: xz-utils"},
    {"xasm", "XASM 3.2.1, not packaged by Debian: build it from its source with Debian's ldc"},
    {"lsatr", "mkatr/lsatr, not packaged by Debian: build them with ../shared/peers/build-mkatr.sh"},
    {"mkatr", "mkatr/lsatr, not packaged by Debian: build them with ../shared/peers/build-mkatr.sh"},
};

// "Debian: NAME" where the package has the tool's name.
std::string WhereFrom(const std::string& name) {
  for (const ToolSource& source : toolSources) {
    if (source.tool == name) return " (" + std::string(source.from) + ")";
  }
  return " (Debian: " + name + ")";
}

}  // namespace

std::optional<std::string> MissingTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries are passed over, and an unset PATH makes every tool missing.
    if (!dir.empty() && ::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return std::nullopt;
  }
  return "'" + name + "' is not on PATH" + WhereFrom(name) + "; test skipped";
}

std::optional<std::string> MissingTools(std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    if (auto missing = MissingTool(name)) return missing;
  }
  return std::nullopt;
}

bool UnderCi() {
  const char* ci = std::getenv("CI");
  // Any text counts, even "0" or "false"; a variable set to nothing counts as not set.
  return ci != nullptr && *ci != '\0';
}

CommandResult RunCommand(const std::string& commandLine, const std::string& directory) {
  // If cd fails, the command does not run and the status is cd's. directory must not contain a
  // single quote, and commandLine must not end in a semicolon, as one is added.
  const std::string full = "cd '" + directory + "' && { " + commandLine + " ; } 2>&1";
  CommandResult result;
  FILE* pipe = ::popen(full.c_str(), "r");
  // The result keeps status -1 and no output when no shell could be started.
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.output.append(chunk.data(), got);
  // The output is read to its end first, so the command is not cut off or blocked by a full pipe.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
