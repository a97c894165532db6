/*
 * Turns the command line into option fields and an argv that holds only file names. ParseSwitches
 * takes the arguments one at a time from an ArgCursor, finds each switch in switchTable and has
 * ApplySwitch set the fields. A switch with a value draws it from the same cursor, so the main
 * loop never meets that value. A value that cannot be read is reported where it is read, and the
 * false passed back up ends the parse. Switches that depend on another one are checked only after
 * the last argument.
 */
#include "cli/Switches.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "file/Console.h"
#include "file/FileId.h"
#include "cli/Options.h"
#include "text/Hex.h"

namespace cli {

namespace {

// The widest entry, "-disallow_zpage_lo", has 18 characters, which leaves three blanks before its
// text. One wider than the column would not be cut, but would push its text to the right.
constexpr int usageColumn = 21;

bool IsSwitchCharacter(char c) { return c == '-' || c == '/'; }

// The scanf "%X" conversion, kept to 32 bits without overflow. False when no
// digit could be converted.
bool ConvertHex(const char* text, int& value) {
  const std::optional<uint32_t> converted = text::ScanHex(text);
  if (!converted) return false;
  value = static_cast<int>(*converted);
  return true;
}

// A count of threads: decimal digits only, 1 to maxJobs.
constexpr uint32_t maxJobs = 1024;

bool ConvertJobCount(const char* text, uint32_t& jobs) {
  if (*text == '\0') return false;
  uint32_t value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + static_cast<uint32_t>(*text - '0');
    // Tested after every digit, so value is at most 1024 before the next multiplication and cannot
    // overflow, however long the text is: "1025" stops at 102 * 10 + 5.
    if (value > maxJobs) return false;
  }
  // Catches "0" and "000"; leading zeros are otherwise accepted, so "08" gives 8.
  if (value == 0) return false;
  jobs = value;
  return true;
}

// The next argument as the value of a switch, converted.
template <typename Value>
bool ReadSwitchValue(ArgCursor& cursor, const char* switchName, Value& value, bool (*convert)(const char*, Value&)) {
  const char* const text = cursor.Next();
  // A switch character here means that the value was left out: "-jobs -lint" gets the missing
  // message, not the invalid one. An empty argument passes this test and is left to convert.
  if (text == nullptr || IsSwitchCharacter(text[0])) {
    console::OutF("Missing value for switch '%s'\n", switchName);
    return false;
  }
  if (!convert(text, value)) {
    console::OutF("Invalid value for switch '%s': %s\n", switchName, text);
    return false;
  }
  return true;
}

// -trace and the switches of its hints files: a listing, plain unless a syntax
// is chosen.
void StartTrace(Options& options) {
  options.trace = true;
  options.disassemble = true;
}

// Carries out a matched switch, typed as switchName; false when the parse must stop.
bool ApplySwitch(const SwitchRow& row, const char* switchName, ArgCursor& cursor, Options& options) {
  switch (row.action) {
    case SwitchAction::Help:
      PrintUsage(usageHeading);
      // False ends the parse as an error would, so arguments after -help are not looked at.
      return false;
    case SwitchAction::Xa:
      options.disassemble = true;
      options.syntax = listing::SyntaxMode::Xa;
      return true;
    case SwitchAction::Xasm:
      options.disassemble = true;
      options.syntax = listing::SyntaxMode::Xasm;
      return true;
    case SwitchAction::Disassemble:
      options.disassemble = true;
      // Set only here: -xa, -xasm and the trace switches turn the listing on without it, which
      // keeps a typed -d distinguishable.
      options.disassembleTyped = true;
      return true;
    case SwitchAction::Silent:
      options.silent = true;
      return true;
    case SwitchAction::Gaps: {
      int value = 0;
      if (!cursor.ReadHexValue(switchName, value)) return false;
      // Keeps the low 16 bits of the converted number: 12345 gives $2345.
      options.gapLength = static_cast<uint16_t>(value);
      return true;
    }
    case SwitchAction::Split:
      options.split = true;
      return true;
    case SwitchAction::Allow:
      options.allowedSymbols |= row.group;
      return true;
    case SwitchAction::Disallow:
      options.disallowedSymbols |= row.group;
      return true;
    case SwitchAction::DisallowAll:
      // Clears the groups allowed so far. As switches act in order, an allow switch typed after
      // this one sets its bit again.
      options.allowedSymbols = 0;
      return true;
    case SwitchAction::Dumps:
      options.dumps = true;
      return true;
    case SwitchAction::Compare:
      // A missing B is told about the switch too.
      return cursor.NextAsName(switchName, options.compareFirst) &&
             cursor.NextAsName(switchName, options.compareSecond);
    case SwitchAction::Fingerprint:
      options.fingerprint = true;
      return true;
    case SwitchAction::Batch:
      options.batch = true;
      return true;
    case SwitchAction::Json:
      options.json = true;
      return true;
    case SwitchAction::Lint:
      options.lint = true;
      return true;
    case SwitchAction::Jobs:
      return cursor.ReadJobCount(switchName, options.jobs);
    case SwitchAction::Trace:
      StartTrace(options);
      options.traceTyped = true;
      return true;
    case SwitchAction::Info:
      StartTrace(options);
      return cursor.NextAsName(switchName, options.infoName);
    case SwitchAction::InfoOut:
      StartTrace(options);
      return cursor.NextAsName(switchName, options.infoOutName);
    case SwitchAction::Extract:
      return cursor.NextAsName(switchName, options.extractDir);
    case SwitchAction::Html:
      // The page is traced; standard output stays as the other switches make it.
      return cursor.NextAsName(switchName, options.htmlName);
    case SwitchAction::Checksums:
      options.checksums = true;
      return true;
    case SwitchAction::AllDiffs:
      options.allDiffs = true;
      return true;
    case SwitchAction::NulSeparated:
      options.nulSeparated = true;
      return true;
    case SwitchAction::Strict:
      options.strict = true;
      return true;
    case SwitchAction::Labels: {
      StartTrace(options);
      const char* name = nullptr;
      if (!cursor.NextAsName(switchName, name)) return false;
      // Names add up over repeated -labels, whereas a second -info replaces the first name.
      options.labelsNames.push_back(name);
      return true;
    }
    case SwitchAction::LabelsOut:
      StartTrace(options);
      return cursor.NextAsName(switchName, options.labelsOutName);
  }
  // Reached only by an action without a case above. A new SwitchAction needs its own case, or its
  // switch ends the run without a message.
  return false;
}

}  // namespace

const SwitchRow* FindSwitch(std::string_view typed) {
  for (const SwitchRow& row : switchTable) {
    // The test for an empty alias keeps a lone "-", looked up as empty text, from matching the
    // first row without one.
    if (typed == row.name || (!row.alias.empty() && typed == row.alias)) return &row;
  }
  return nullptr;
}

char* ArgCursor::Next() {
  if (left == 0) return nullptr;
  --left;
  return *next++;
}

bool ArgCursor::ReadHexValue(const char* switchName, int& value) {
  return ReadSwitchValue(*this, switchName, value, ConvertHex);
}

bool ArgCursor::ReadJobCount(const char* switchName, uint32_t& jobs) {
  return ReadSwitchValue(*this, switchName, jobs, ConvertJobCount);
}

bool ArgCursor::NextAsName(const char* switchName, const char*& name) {
  const char* const text = Next();
  if (text == nullptr) {
    console::OutF("Missing value for switch '%s'\n", switchName);
    return false;
  }
  // Set only on success, and to the argument's own characters, not a copy. ParseSwitches moves
  // pointers within argv but leaves the characters alone, so the name stays valid.
  name = text;
  return true;
}

int PrintUsage(const char* heading) {
  if (heading != nullptr) console::OutF("%s\n", heading);
  for (const SwitchRow& row : switchTable) {
    std::string text = "-";
    text += row.name;
    if (!row.values.empty()) {
      text += ' ';
      text += row.values;
    }
    // The usage text is a string_view, which need not end in NUL, so its length goes along as the
    // precision.
    console::OutF("%-*s%.*s\n", usageColumn, text.c_str(), static_cast<int>(row.usage.size()), row.usage.data());
  }
  return 0;
}

int ParseSwitches(int& argc, char** argv, Options& options) {
  ArgCursor cursor(argc, argv);
  // The file names go to the slots from 1 on, which the cursor has passed.
  int count = 1;
  // Each name kept was first taken from the cursor, so count cannot overtake it and no unread
  // argument is overwritten. "-d a.xex -lint b.xex" puts a.xex in slot 1 and b.xex in slot 2, and
  // argc becomes 3.
  const auto keepName = [&](char* name) { argv[count++] = name; };
  bool switchesEnded = false;  // after "--" every argument is a file name
  bool goesOn = true;
  while (goesOn && !cursor.AtEnd()) {
    char* const typed = cursor.Next();
    // An empty argument has no switch character and is kept as a file name. Once switchesEnded is
    // set, a second "--" is a name too.
    if (switchesEnded || !IsSwitchCharacter(typed[0])) {
      keepName(typed);
      continue;
    }
    if (std::string_view(typed) == "--") {
      switchesEnded = true;
      continue;
    }
    // The table comes before the file system: "/d" is the switch -d even if a file of that name
    // exists, unless "--" precedes it.
    const SwitchRow* row = FindSwitch(typed + 1);
    // A Unix absolute path is a file name when it is no switch and names something.
    if (row == nullptr && typed[0] == '/' && file::IdentifyPath(typed).known) {
      keepName(typed);
      continue;
    }
    if (row == nullptr) {
      console::OutF("Invalid switch: %s\n", typed);
      console::ErrF("Tolvane -help lists the switches\n");
      return 0;
    }
    goesOn = ApplySwitch(*row, typed + 1, cursor, options);
  }
  // The checks below wait for the whole line, so "-checksums -json" and "-json -checksums" are
  // both accepted. They test goesOn so that a parse already stopped gets no second message.
  argc = count;
  // The files on disk images are those that a collection run finds.
  if (goesOn && options.checksums && !options.json) {
    console::Out("-checksums works only with -json\n");
    return 0;
  }
  if (goesOn && options.extractDir != nullptr && !options.batch && !options.json) {
    console::Out("-extract works only with -batch or -json\n");
    return 0;
  }
  if (goesOn && options.allDiffs && options.compareFirst == nullptr) {
    console::Out("-alldiffs works only with -compare\n");
    return 0;
  }
  if (goesOn && options.nulSeparated && !options.batch) {
    console::Out("-0 works only with -batch\n");
    return 0;
  }
  if (goesOn && options.strict && !options.lint) {
    console::Out("-strict works only with -lint\n");
    return 0;
  }
  return goesOn ? 1 : 0;
}

}  // namespace cli
