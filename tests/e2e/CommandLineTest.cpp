// The command line as a user meets it: usage, refusals and their exit statuses.

#include <gtest/gtest.h>

#include "RunCase.h"
#include "support/TempDir.h"
#include "support/UsageText.h"

namespace {

const std::string& usage = usageText;

const Bytes soundFile = LoadFileBuilder().Segment(0x2000, {0xEA, 0x60});

struct CommandLineCase {
  const char* title;
  std::vector<std::string> args;
  std::string out;
  std::string err = "";
};

// The line after a switch that does not exist, and after too many names.
const std::string helpHint = "Tolvane -help lists the switches\n";
const std::string batchHint = "Tolvane -batch checks many files: Tolvane -batch file...\n";

// Every one of these stops before the banner, with exit status 1, and leaves
// the directory as it was.
const CommandLineCase stops[] = {
    {"no arguments", {}, usage},
    {"switches only", {"-d", "-xa"}, usage},
    {"help after a file", {"in.xex", "-help"}, usage},
    {"help alias", {"/?"}, usage},
    {"help stops the parse", {"-help", "-bogus"}, usage},
    {"upper case is another switch", {"-D", "in.xex"}, "Invalid switch: -D\n", helpHint},
    {"no prefixes", {"-silen", "in.xex"}, "Invalid switch: -silen\n", helpHint},
    {"double dash", {"--help"}, "Invalid switch: --help\n", helpHint},
    {"lone dash", {"in.xex", "-"}, "Invalid switch: -\n", helpHint},
    {"slash path to nothing is a switch", {"/nonexistent/in.xex"}, "Invalid switch: /nonexistent/in.xex\n", helpHint},
    {"gaps without value", {"in.xex", "-gaps"}, "Missing value for switch 'gaps'\n"},
    {"gaps followed by a switch", {"-gaps", "-d", "in.xex"}, "Missing value for switch 'gaps'\n"},
    {"gaps value that is no number", {"-gaps", "zz", "in.xex"}, "Invalid value for switch 'gaps': zz\n"},
    {"gaps value that is empty", {"-gaps", "", "in.xex"}, "Invalid value for switch 'gaps': \n"},
    {"-h", {"-h"}, "Invalid switch: -h\n", helpHint},
    {"--version", {"--version", "in.xex"}, "Invalid switch: --version\n", helpHint},
    {"three files", {"in.xex", "out.xex", "third", "fourth"}, "Too many arguments: third\n", batchHint},
    {"three files with switches", {"-d", "in.xex", "out.xex", "third"}, "Too many arguments: third\n", batchHint},
};

TEST(CommandLine, StopsBeforeTheBanner) {
  for (const CommandLineCase& c : stops) {
    SCOPED_TRACE(c.title);
    CheckRun({.args = c.args, .inputs = {{"in.xex", soundFile}}, .out = c.out, .err = c.err, .status = 1});
  }
}

TEST(CommandLine, SwitchesMixWithFileNames) {
  CheckRun({.args = {"-s", "in.xex", "-gaps", "7z", "/dis"},
            .inputs = {{"in.xex", soundFile}},
            .out = "in.xex: 2000  EA          NOP\t\n2001  60          RTS\t\n\n\nOk!\n",
            .err = banner});
}

// Unix names: an absolute path that is no switch is a file name when it names
// something, and "--" ends the switches.
TEST(CommandLine, AbsolutePathsAndDoubleDashNameFiles) {
  TempDir dir;
  dir.Write("game.xex", soundFile);
  dir.Write("-dash.xex", soundFile);
  const std::string absolute = dir.File("game.xex");
  const ProgramResult byPath = RunTolvane({"-silent", absolute}, dir.path());
  EXPECT_EQ(byPath.out, absolute + ": Ok!\n");
  EXPECT_EQ(byPath.status, 0);

  const ProgramResult dashed = RunTolvane({"-silent", "--", "-dash.xex"}, dir.path());
  EXPECT_EQ(dashed.out, "-dash.xex: Ok!\n");
  EXPECT_EQ(dashed.status, 0);

  // /d is still the switch, whatever the file system holds.
  const ProgramResult both = RunTolvane({"/d", absolute}, dir.path());
  EXPECT_EQ(both.out, "Binary file:  " + absolute + "\n[0002] Block:  2000-2001 (0002)\n2000  EA          NOP\t\n2001  60          RTS\t\n\n\nOk!\n");

  const ProgramResult missing = RunTolvane({"/nonexistent"}, dir.path());
  EXPECT_EQ(missing.out, "Invalid switch: /nonexistent\n");
  EXPECT_EQ(missing.err, helpHint);
  EXPECT_EQ(missing.status, 1);
}

}  // namespace
