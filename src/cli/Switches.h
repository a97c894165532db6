#pragma once
// The command line: switches begin with '-' or '/', everything else is a file
// name. Switches take effect at once, in command-line order. An argument that
// begins with '/', is no switch and names an existing file or directory is a
// file name, and "--" makes every argument after it a file name.

#include <array>
#include <cstdint>
#include <string_view>

#include "cli/Options.h"

namespace cli {

// Sets the fields of options and moves the file names to slots 1 and
// up of argv, leaving argc at 1 plus their number. Returns 0 when the run must
// stop (an unknown switch, a missing or unusable -gaps value, -help).
int ParseSwitches(int& argc, char** argv, Options& options);

// Prints heading (when given) and the switch list; returns 0.
int PrintUsage(const char* heading);

// The heading shown with the switch list.
inline constexpr const char* usageHeading =
    "Tolvane v" TOLVANE_VERSION "\n"
    "Atari executable checker/decompiler.\n"
    "\n"
    "Usage:  Tolvane [options] sourcefile [destfile]";

enum class SwitchAction : uint8_t {
  Help, Xa, Xasm, Disassemble, Silent, Gaps, Split, Allow, Disallow, DisallowAll, Dumps, Compare, Fingerprint,
  Batch, Json, Lint, Jobs, Trace, Info, InfoOut, Extract, Html, Checksums, AllDiffs, NulSeparated, Labels,
  LabelsOut, Strict,
};

// A switch is typed as its name or its alias after the switch character,
// exactly: no prefix stands for it.
struct SwitchRow {
  std::string_view name;
  std::string_view alias;  // empty when there is none
  SwitchAction action;
  uint32_t group;           // the symbol group of the allow and disallow switches
  std::string_view values;  // what the usage shows after the name, empty for none
  std::string_view usage;   // what it does, as the usage shows it
};

// In the order of the usage.
inline constexpr std::array<SwitchRow, 38> switchTable{{
    {"help", "?", SwitchAction::Help, 0, "", "-this help"},
    {"xa", "", SwitchAction::Xa, 0, "", "-uses XA format for disassembler output"},
    {"xasm", "", SwitchAction::Xasm, 0, "", "-uses XASM format for disassembler output"},
    {"d", "dis", SwitchAction::Disassemble, 0, "", "-disassembles"},
    {"silent", "s", SwitchAction::Silent, 0, "", "-silent operation"},
    {"gaps", "", SwitchAction::Gaps, 0, "hexnum", "-length of gap fill (hexadecimal)"},
    {"split", "", SwitchAction::Split, 0, "", "-split into blocks"},
    {"allow_zpage_lo", "azl", SwitchAction::Allow, listing::symZeroPageLow, "", "-allow zpage lo symbols"},
    {"allow_zpage_hi", "azh", SwitchAction::Allow, listing::symZeroPageHigh, "", "-allow zpage hi symbols"},
    {"allow_osvars", "aov", SwitchAction::Allow, listing::symOsVariables, "", "-allow os variables symbols"},
    {"allow_chips", "ac", SwitchAction::Allow, listing::symHardwareChips, "", "-allow hw chips symbols"},
    {"allow_mathrom", "amr", SwitchAction::Allow, listing::symMathRom, "", "-allow math rom symbols"},
    {"allow_osrom", "aos", SwitchAction::Allow, listing::symOsRom, "", "-allow os rom symbols"},
    {"disallow_zpage_lo", "dzl", SwitchAction::Disallow, listing::symZeroPageLow, "", "-disallow zpage lo symbols"},
    {"disallow_zpage_hi", "dzh", SwitchAction::Disallow, listing::symZeroPageHigh, "", "-disallow zpage hi symbols"},
    {"disallow_osvars", "dov", SwitchAction::Disallow, listing::symOsVariables, "", "-disallow os variables symbols"},
    {"disallow_chips", "dc", SwitchAction::Disallow, listing::symHardwareChips, "", "-disallow hw chips symbols"},
    {"disallow_mathrom", "dmr", SwitchAction::Disallow, listing::symMathRom, "", "-disallow math rom symbols"},
    {"disallow_osrom", "dos", SwitchAction::Disallow, listing::symOsRom, "", "-disallow os rom symbols"},
    {"disallow_all", "dall", SwitchAction::DisallowAll, 0, "", "-disallows all symbols"},
    {"dumps", "", SwitchAction::Dumps, 0, "", "-dump symbol table"},
    {"compare", "", SwitchAction::Compare, 0, "A B", "-compare what files A and B load"},
    {"fingerprint", "", SwitchAction::Fingerprint, 0, "", "-print the SHA-256 fingerprint of the load"},
    {"batch", "", SwitchAction::Batch, 0, "", "-check every file named, or named on standard input"},
    {"json", "", SwitchAction::Json, 0, "", "-report as JSON, one object per file"},
    {"lint", "", SwitchAction::Lint, 0, "", "-show load warnings"},
    {"jobs", "", SwitchAction::Jobs, 0, "n", "-files checked in parallel (decimal)"},
    {"trace", "", SwitchAction::Trace, 0, "", "-traces the code: data as data, with labels"},
    {"info", "", SwitchAction::Info, 0, "file", "-reads hints for the trace"},
    {"infoout", "", SwitchAction::InfoOut, 0, "file", "-writes the trace's findings as hints"},
    {"extract", "", SwitchAction::Extract, 0, "dir", "-writes the files on disk images and in archives into dir"},
    {"html", "", SwitchAction::Html, 0, "file", "-writes the study view of the traced listing as HTML"},
    {"checksums", "", SwitchAction::Checksums, 0, "", "-with -json, the checksums without the load fingerprint"},
    {"alldiffs", "", SwitchAction::AllDiffs, 0, "", "-with -compare, every differing byte and its offsets"},
    {"0", "", SwitchAction::NulSeparated, 0, "", "-with -batch, names on standard input end in NUL"},
    {"labels", "", SwitchAction::Labels, 0, "file", "-reads the names of a symbol file for the trace"},
    {"labelsout", "", SwitchAction::LabelsOut, 0, "file", "-writes the listing's names as a debugger's label file"},
    {"strict", "", SwitchAction::Strict, 0, "", "-with -lint, exit status 3 for a load warning or a failing loader"},
}};

// The row of a switch typed without its switch character; nullptr for none.
const SwitchRow* FindSwitch(std::string_view typed);

// The arguments after the program's name, taken one at a time: a parse's own.
class ArgCursor {
 public:
  // A program can be started with no arguments at all, not even its name.
  ArgCursor(int argc, char** argv) : next(argv + 1), left(argc > 1 ? argc - 1 : 0) {}

  bool AtEnd() const { return left == 0; }
  // Takes the next argument; nullptr, taking nothing, when none is left.
  char* Next();

  // The value of the switch named switchName (as typed, without its switch
  // character): the next argument, converted. False, with a message naming
  // the switch, when it is missing (none is left, or it begins with a switch
  // character, and is taken all the same) or does not convert.
  bool ReadHexValue(const char* switchName, int& value);
  // The value of -jobs: a decimal count from 1 to 1024.
  bool ReadJobCount(const char* switchName, uint32_t& jobs);
  // For a switch that takes a file name: the next argument as it stands,
  // whatever its first character. False, with a message, when there is none.
  bool NextAsName(const char* switchName, const char*& name);

 private:
  char** next;
  int left;
};

}  // namespace cli
