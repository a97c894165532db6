#pragma once
// Tests that need a real assembler, cc65 or an archiver skip when it is
// missing, except under CI (the environment variable CI is set), where the
// missing tool is a failure.
//
//   if (auto missing = MissingTool("xa")) { if (UnderCi()) FAIL() << *missing; GTEST_SKIP() << *missing; }

#include <initializer_list>
#include <optional>
#include <string>

// A message naming the tool and its Debian package when it is not on PATH, else nothing.
std::optional<std::string> MissingTool(const std::string& name);
// The message for the first of the tools that is missing.
std::optional<std::string> MissingTools(std::initializer_list<std::string> names);
bool UnderCi();

struct CommandResult {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error together
};
// Runs a shell command line in directory.
CommandResult RunCommand(const std::string& commandLine, const std::string& directory);
