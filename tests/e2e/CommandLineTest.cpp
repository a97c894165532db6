// The command line as a user meets it: usage, refusals and their exit statuses.

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/UsageText.h"

namespace {

const std::string& usage = usageText;

const Bytes soundFile = LoadFileBuilder().Segment(0x2000, {0xEA, 0x60});

struct CommandLineCase {
  const char* title;
  std::vector<std::string> args;
  std::string out;
};

// Every one of these stops before the banner, with exit status 1, and leaves
// the directory as it was.
const CommandLineCase stops[] = {
    {"no arguments", {}, usage},
    {"switches only", {"-d", "-xa"}, usage},
    {"help after a file", {"in.xex", "-help"}, usage},
    {"help alias", {"/?"}, usage},
    {"help stops the parse", {"-help", "-bogus"}, usage},
    {"upper case is another switch", {"-D", "in.xex"}, "Invalid switch: -D\n"},
    {"no prefixes", {"-silen", "in.xex"}, "Invalid switch: -silen\n"},
    {"double dash", {"--help"}, "Invalid switch: --help\n"},
    {"lone dash", {"in.xex", "-"}, "Invalid switch: -\n"},
    {"slash is a switch character", {"/tmp/in.xex"}, "Invalid switch: /tmp/in.xex\n"},
    {"gaps without value", {"in.xex", "-gaps"}, "Missing value for switch 'gaps'\n"},
    {"gaps followed by a switch", {"-gaps", "-d", "in.xex"}, "Missing value for switch 'gaps'\n"},
    {"gaps value that is no number", {"-gaps", "zz", "in.xex"}, "Invalid value for switch 'gaps': zz\n"},
    {"gaps value that is empty", {"-gaps", "", "in.xex"}, "Invalid value for switch 'gaps': \n"},
    {"three files", {"in.xex", "out.xex", "third", "fourth"}, "Too many arguments: third\n"},
};

TEST(CommandLine, StopsBeforeTheBanner) {
  for (const CommandLineCase& c : stops) {
    SCOPED_TRACE(c.title);
    CheckRun({.args = c.args, .inputs = {{"in.xex", soundFile}}, .out = c.out, .err = "", .status = 1});
  }
}

TEST(CommandLine, SwitchesMixWithFileNames) {
  CheckRun({.args = {"-s", "in.xex", "-gaps", "7z", "/dis"},
            .inputs = {{"in.xex", soundFile}},
            .out = "in.xex: 2000  EA          NOP\t\n2001  60          RTS\t\n\n\nOk!\n",
            .err = banner});
}

}  // namespace
