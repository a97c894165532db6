/*
 * Parses the command line in one pass over argv, filling an Options and packing the file names to
 * the front of the same array. ParseSwitches takes each argument through a shared cursor, looks a
 * switch up in a table and hands its row to ApplySwitch, which may draw further arguments through
 * the same cursor as values. The functions return 1 to go on and 0 to stop, and a 0 from a value
 * reader passes up unchanged to end the parse. Combinations of switches are checked after the
 * loop, so their order on the line does not matter there.
 */
#include "cli/Switches.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "file/Console.h"
#include "file/FileId.h"
#include "cli/Options.h"
#include "text/Hex.h"

namespace {

// Reading and packing positions in the same argv. For "prog -d a b", a moves to slot 1 and b to
// slot 2, and positionalCount ends at 3 because it starts at 1 for the program name.
struct ArgCursor {
  bool switchesEnded = false;  // after "--" every argument is a file name
  int argsLeft = 0;
  int positionalCount = 1;
  char** nextPositional = nullptr;
  char** nextArg = nullptr;
  char* currentArg = nullptr;  // past the switch character once taken as a switch
};

// State shared by the argument readers below, so they work only once ParseSwitches has set it. It
// is set afresh at each parse, which lets the program run again in one process; two parses cannot
// overlap.
ArgCursor cursor;

enum class SwitchAction {
  Help, Xa, Xasm, Disassemble, Silent, Gaps, Split, Allow, Disallow, DisallowAll, Dumps, Compare, Fingerprint,
  Batch, Json, Lint, Jobs, Trace, Info, InfoOut, Extract, Html, Checksums,
};

// Names are held without the switch character, so "-d" and "/d" find the same row.
struct SwitchRow {
  std::string_view name;
  std::string_view alias;  // empty when there is none
  SwitchAction action;
  uint32_t group;          // the symbol group of the allow and disallow switches
};

// The length must match the rows: a spare element would have an empty name, which a bare "-" would
// match as Help. Names are compared whole and in the case shown, so the order of rows does not
// affect the result.
constexpr std::array<SwitchRow, 33> switchTable{{
    {"help", "?", SwitchAction::Help, 0},
    {"xa", "", SwitchAction::Xa, 0},
    {"xasm", "", SwitchAction::Xasm, 0},
    {"d", "dis", SwitchAction::Disassemble, 0},
    {"silent", "s", SwitchAction::Silent, 0},
    {"gaps", "", SwitchAction::Gaps, 0},
    {"split", "", SwitchAction::Split, 0},
    {"allow_zpage_lo", "azl", SwitchAction::Allow, symZeroPageLow},
    {"allow_zpage_hi", "azh", SwitchAction::Allow, symZeroPageHigh},
    {"allow_osvars", "aov", SwitchAction::Allow, symOsVariables},
    {"allow_chips", "ac", SwitchAction::Allow, symHardwareChips},
    {"allow_mathrom", "amr", SwitchAction::Allow, symMathRom},
    {"allow_osrom", "aos", SwitchAction::Allow, symOsRom},
    {"disallow_zpage_lo", "dzl", SwitchAction::Disallow, symZeroPageLow},
    {"disallow_zpage_hi", "dzh", SwitchAction::Disallow, symZeroPageHigh},
    {"disallow_osvars", "dov", SwitchAction::Disallow, symOsVariables},
    {"disallow_chips", "dc", SwitchAction::Disallow, symHardwareChips},
    {"disallow_mathrom", "dmr", SwitchAction::Disallow, symMathRom},
    {"disallow_osrom", "dos", SwitchAction::Disallow, symOsRom},
    {"disallow_all", "dall", SwitchAction::DisallowAll, 0},
    {"dumps", "", SwitchAction::Dumps, 0},
    {"compare", "", SwitchAction::Compare, 0},
    {"fingerprint", "", SwitchAction::Fingerprint, 0},
    {"batch", "", SwitchAction::Batch, 0},
    {"json", "", SwitchAction::Json, 0},
    {"lint", "", SwitchAction::Lint, 0},
    {"jobs", "", SwitchAction::Jobs, 0},
    {"trace", "", SwitchAction::Trace, 0},
    {"info", "", SwitchAction::Info, 0},
    {"infoout", "", SwitchAction::InfoOut, 0},
    {"extract", "", SwitchAction::Extract, 0},
    {"html", "", SwitchAction::Html, 0},
    {"checksums", "", SwitchAction::Checksums, 0},
}};

struct UsageLine {
  std::string_view text;
  std::string_view description;
};

// Help text is separate from switchTable, so a new switch needs an entry in both arrays and both
// lengths raised.
constexpr std::array<UsageLine, 33> usageLines{{
    {"-help", "-this help"},
    {"-xa", "-uses XA format for disassembler output"},
    {"-xasm", "-uses XASM format for disassembler output"},
    {"-d", "-disassembles"},
    {"-silent", "-silent operation"},
    {"-gaps hexnum", "-length of gap fill (hexadecimal)"},
    {"-split", "-split into blocks"},
    {"-allow_zpage_lo", "-allow zpage lo symbols"},
    {"-allow_zpage_hi", "-allow zpage hi symbols"},
    {"-allow_osvars", "-allow os variables symbols"},
    {"-allow_chips", "-allow hw chips symbols"},
    {"-allow_mathrom", "-allow math rom symbols"},
    {"-allow_osrom", "-allow os rom symbols"},
    {"-disallow_zpage_lo", "-disallow zpage lo symbols"},
    {"-disallow_zpage_hi", "-disallow zpage hi symbols"},
    {"-disallow_osvars", "-disallow os variables symbols"},
    {"-disallow_chips", "-disallow hw chips symbols"},
    {"-disallow_mathrom", "-disallow math rom symbols"},
    {"-disallow_osrom", "-disallow os rom symbols"},
    {"-disallow_all", "-disallows all symbols"},
    {"-dumps", "-dump symbol table"},
    {"-compare A B", "-compare what files A and B load"},
    {"-fingerprint", "-print the SHA-256 fingerprint of the load"},
    {"-batch", "-check every file named, or named on standard input"},
    {"-json", "-report as JSON, one object per file"},
    {"-lint", "-show load warnings"},
    {"-jobs n", "-files checked in parallel (decimal)"},
    {"-trace", "-traces the code: data as data, with labels"},
    {"-info file", "-reads hints for the trace"},
    {"-infoout file", "-writes the trace's findings as hints"},
    {"-extract dir", "-writes the files on disk images and in archives into dir"},
    {"-html file", "-writes the study view of the traced listing as HTML"},
    {"-checksums", "-with -json, the checksums without the load fingerprint"},
}};

// The longest switch text, "-disallow_zpage_lo", takes 18 characters, which leaves three spaces
// before its description.
constexpr int usageColumn = 21;

// An empty argument has '\0' as its first character and so counts as a value or a file name, not a
// switch.
bool IsSwitchCharacter(char c) { return c == '-' || c == '/'; }

// The scanf "%X" conversion, kept to 32 bits without overflow. Returns 0 when
// no digit could be converted.
int ConvertHex(const char* text, int& value) {
  const std::optional<uint32_t> converted = text::ScanHex(text);
  if (!converted) return 0;
  value = static_cast<int>(*converted);
  return 1;
}

// A count of threads: decimal digits only, 1 to maxJobs.
constexpr uint32_t maxJobs = 1024;

// The limit is tested after each digit, so value never goes above 1024 * 10 + 9 and cannot
// overflow, however long the text. Zero is refused because 0 in Options already means one job a
// core. jobs is written only on success.
int ConvertJobCount(const char* text, uint32_t& jobs) {
  if (*text == '\0') return 0;
  uint32_t value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(*text - '0');
    if (value > maxJobs) return 0;
  }
  if (value == 0) return 0;
  jobs = value;
  return 1;
}

// -trace and the switches of its hints files: a listing, plain unless a syntax
// is chosen.
void StartTrace(Options& options) {
  options.trace = true;
  options.disassemble = true;
}

// Carries out a matched switch; returns 0 when the parse must stop.
int ApplySwitch(const SwitchRow& row, Options& options) {
  switch (row.action) {
    case SwitchAction::Help:
      // PrintUsage returns 0, so -help ends the parse at once and later arguments are not looked
      // at.
      return PrintUsage(usageHeading);
    case SwitchAction::Xa:
      options.disassemble = true;
      options.syntax = SyntaxMode::Xa;
      return 1;
    case SwitchAction::Xasm:
      options.disassemble = true;
      options.syntax = SyntaxMode::Xasm;
      return 1;
    case SwitchAction::Disassemble:
      options.disassemble = true;
      options.disassembleTyped = true;
      return 1;
    case SwitchAction::Silent:
      options.silent = true;
      return 1;
    case SwitchAction::Gaps: {
      int value = 0;
      if (!ReadHexValue(value)) return 0;
      options.gapLength = static_cast<uint16_t>(value);
      return 1;
    }
    case SwitchAction::Split:
      options.split = true;
      return 1;
    case SwitchAction::Allow:
      // Allowed and disallowed groups are gathered apart and combined in SymbolMask, so a group
      // named in both is left out whichever came first.
      options.allowedSymbols |= row.group;
      return 1;
    case SwitchAction::Disallow:
      options.disallowedSymbols |= row.group;
      return 1;
    case SwitchAction::DisallowAll:
      // Clears only what has been allowed so far, so order counts: "-disallow_all -allow_chips"
      // leaves the chips group, while the reverse order leaves none.
      options.allowedSymbols = 0;
      return 1;
    case SwitchAction::Dumps:
      options.dumps = true;
      return 1;
    case SwitchAction::Compare: {
      char* switchText = cursor.currentArg;
      if (!NextArgAsName(options.compareFirst)) return 0;
      cursor.currentArg = switchText;  // a missing B is told about the switch too
      return NextArgAsName(options.compareSecond);
    }
    case SwitchAction::Fingerprint:
      options.fingerprint = true;
      return 1;
    case SwitchAction::Batch:
      options.batch = true;
      return 1;
    case SwitchAction::Json:
      options.json = true;
      return 1;
    case SwitchAction::Lint:
      options.lint = true;
      return 1;
    case SwitchAction::Jobs:
      return ReadJobCount(options.jobs);
    case SwitchAction::Trace:
      StartTrace(options);
      options.traceTyped = true;
      return 1;
    case SwitchAction::Info:
      StartTrace(options);
      return NextArgAsName(options.infoName);
    case SwitchAction::InfoOut:
      StartTrace(options);
      return NextArgAsName(options.infoOutName);
    case SwitchAction::Extract:
      return NextArgAsName(options.extractDir);
    case SwitchAction::Html:
      // The page is traced; standard output stays as the other switches make it.
      return NextArgAsName(options.htmlName);
    case SwitchAction::Checksums:
      options.checksums = true;
      return 1;
  }
  // Each action returns from its own case; a new one without a case would stop the parse here.
  return 0;
}

// The alias is compared only when there is one. Without that test a bare "-", whose name is empty,
// would match the first row lacking an alias, -xa.
const SwitchRow* FindSwitch(std::string_view name) {
  for (const SwitchRow& row : switchTable) {
    if (name == row.name || (!row.alias.empty() && name == row.alias)) return &row;
  }
  return nullptr;
}

}  // namespace

// When nothing is left, currentArg stays as it was.
int NextArg() {
  if (cursor.argsLeft == 0) return 0;
  cursor.currentArg = *cursor.nextArg++;
  --cursor.argsLeft;
  return 1;
}

// Takes the argument even when it returns 0 for a switch, and the main loop relies on that to find
// the switch in currentArg. A 0 can also mean that nothing was left, which the loop rules out
// beforehand by testing argsLeft.
int NextArgIsValue() {
  if (!NextArg()) return 0;
  return IsSwitchCharacter(cursor.currentArg[0]) ? 0 : 1;
}

namespace {

// The argument after the current switch, converted; 0, with a message naming
// the switch, when it is missing or does not convert.
template <typename Value>
int ReadSwitchValue(Value& value, int (*convert)(const char*, Value&)) {
  // Kept because the next read moves currentArg on. For "-gaps -d" the value counts as missing,
  // and the message names 'gaps', without its dash.
  const char* switchText = cursor.currentArg;
  if (!NextArgIsValue()) {
    console::OutF("Missing value for switch '%s'\n", switchText);
    return 0;
  }
  if (!convert(cursor.currentArg, value)) {
    console::OutF("Invalid value for switch '%s': %s\n", switchText, cursor.currentArg);
    return 0;
  }
  return 1;
}

}  // namespace

int ReadHexValue(int& value) { return ReadSwitchValue(value, ConvertHex); }

int ReadJobCount(uint32_t& jobs) { return ReadSwitchValue(jobs, ConvertJobCount); }

// Always returns 0, so ApplySwitch can pass the result on as its signal to stop. A null heading
// prints the lines alone.
int PrintUsage(const char* heading) {
  if (heading != nullptr) console::OutF("%s\n", heading);
  for (const UsageLine& line : usageLines) {
    // The precision arguments bound both texts by their length, as a string_view need not end in a
    // null character.
    console::OutF("%-*.*s%.*s\n", usageColumn, static_cast<int>(line.text.size()), line.text.data(),
                  static_cast<int>(line.description.size()), line.description.data());
  }
  return 0;
}

// Takes the next argument whatever it begins with, so that absolute paths work as names; "-html
// -d" therefore names a file "-d". The pointer stored is argv's own, not a copy.
int NextArgAsName(const char*& name) {
  const char* switchText = cursor.currentArg;
  if (!NextArg()) {
    console::OutF("Missing value for switch '%s'\n", switchText);
    return 0;
  }
  name = cursor.currentArg;
  return 1;
}

namespace {

// An argument is read before it is placed, so the write position never passes the read position
// and only slots already read are overwritten.
void TakePositional(char* arg) {
  *cursor.nextPositional++ = arg;
  ++cursor.positionalCount;
}

}  // namespace

// Returns 1 with argc and argv cut down to the program name and the file names, or 0 when the run
// must stop. Some failures return before argc is updated, so callers should use neither after a 0.
int ParseSwitches(int& argc, char** argv, Options& options) {
  // A program can be started with no arguments at all, not even its name.
  cursor = ArgCursor{false, argc > 1 ? argc - 1 : 0, 1, argv + 1, argv + 1, nullptr};
  int result = 1;
  while (cursor.argsLeft != 0 && result != 0) {
    if (cursor.switchesEnded) {
      NextArg();
      TakePositional(cursor.currentArg);
      continue;
    }
    if (NextArgIsValue()) {
      TakePositional(cursor.currentArg);
      continue;
    }
    // The full text is kept for messages and for paths, since currentArg is about to step past the
    // switch character.
    char* typed = cursor.currentArg;
    if (std::string_view(typed) == "--") {
      cursor.switchesEnded = true;
      continue;
    }
    ++cursor.currentArg;
    const SwitchRow* row = FindSwitch(cursor.currentArg);
    // A Unix absolute path is a file name when it is no switch and names something.
    if (row == nullptr && typed[0] == '/' && IdentifyPath(typed).known) {
      TakePositional(typed);
      continue;
    }
    // An argument beginning with '/' that is neither a switch nor a known path ends here too,
    // unless "--" came before it.
    if (row == nullptr) {
      console::OutF("Invalid switch: %s\n", typed);
      return 0;
    }
    result = ApplySwitch(*row, options);
  }
  // Slots from the new argc on still hold old pointers and are no longer part of the list.
  argc = cursor.positionalCount;
  // The files on disk images are those that a collection run finds.
  if (result != 0 && options.checksums && !options.json) {
    console::Out("-checksums works only with -json\n");
    return 0;
  }
  if (result != 0 && options.extractDir != nullptr && !options.batch && !options.json) {
    console::Out("-extract works only with -batch or -json\n");
    return 0;
  }
  return result;
}
