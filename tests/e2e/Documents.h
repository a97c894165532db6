#pragma once
// What the tests of the README, the manual page and the installed files share:
// the repository's own files, and the switches as the program's usage lists them.

#include <string>
#include <vector>

// The text of a file of the repository, by its path from the repository root.
std::string RepositoryText(const std::string& path);

// Every switch of the usage that -help prints, with its "-", in usage order.
std::vector<std::string> UsageSwitches();

// text split at its line ends; a last line end opens no line of its own.
std::vector<std::string> SplitLines(const std::string& text);

// A word for the shell, in single quotes.
std::string ShellQuoted(const std::string& word);
