/*
 * Drives the command-line parser with argument vectors built in memory and checks the options it
 * fills in, the file names it leaves behind and the text it prints. ArgVector supplies writable
 * slots, the fixture's Parse captures the console around ParseSwitches, and the outcome is then
 * read from the shared parsed options, from count and from printed. Because parsed outlives a
 * single parse, it has to be reset before the next one. The later tests go one level down: they
 * call ArgCursor directly and hold switchTable against FindSwitch and the printed usage, so a
 * changed row can show up in several tests.
 */
#include "cli/Switches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "file/Console.h"
#include "support/UsageText.h"

namespace cli {

namespace {

using listing::SyntaxMode;
using listing::symAllGroups;
using listing::symDefaultGroups;
using listing::symHardwareChips;
using listing::symMathRom;
using listing::symOsRom;
using listing::symOsVariables;
using listing::symZeroPageHigh;
using listing::symZeroPageLow;

// What the parser filled in, as the run gets it.
Options parsed;

// Assigning a fresh object puts back the fields that Fields does not show as well, such as
// compareFirst. SetUp runs once for a test, not once for a case, so loops over cases call this
// themselves.
void ResetOptions() { parsed = Options{}; }

// The two expected texts: the list alone, as PrintUsage gives it without a heading, and the
// heading with the list, as -help prints it.
const std::string& switchList = usageSwitchList;
const std::string& usage = usageText;

// An argument vector as main gets it: the program name, the arguments and a
// null slot at the end. The texts stay where they are while the parser moves
// the pointers.
class ArgVector {
 public:
  // The program name goes in before a pointer is taken: inserting moves the strings, and short
  // ones keep their characters inside the string object, so earlier pointers would dangle. With
  // {"-d"} the texts are "Tolvane" and "-d", and there are three slots, the last one null.
  explicit ArgVector(const std::vector<std::string>& args) : texts(args) {
    texts.insert(texts.begin(), "Tolvane");
    for (std::string& text : texts) slots.push_back(text.data());
    slots.push_back(nullptr);
  }
  // Leaves out the null slot, as argc does: three arguments give 4, while slots holds 5 pointers.
  int Count() const { return static_cast<int>(texts.size()); }
  // Hands out the array itself, so the parser's moves show up in Slot afterwards. A second parse
  // would start from the moved pointers, so build a new ArgVector for each one.
  char** Slots() { return slots.data(); }
  // The index must stay below the null slot at the end, since a std::string cannot be made from a
  // null pointer.
  std::string Slot(int i) const { return slots[static_cast<std::size_t>(i)]; }

 private:
  // Owns the characters that slots points into. It must not grow or be reordered after the
  // constructor, and a copied ArgVector would still point at the texts of the first.
  std::vector<std::string> texts;
  std::vector<char*> slots;
};

// The switch fields as they stand after parsing.
struct Fields {
  // The defaults are what a parse without switches is expected to leave, so a case names just the
  // fields its switches change, and {} demands that none of them changed.
  int32_t disassemble = 0;
  SyntaxMode syntax = SyntaxMode::Plain;
  int32_t silent = 0;
  int32_t split = 0;
  int32_t dumps = 0;
  // Starts at the default groups rather than at 0. Allowing a group that is already in the set
  // changes nothing, which is why "dzl then azl" still expects symDefaultGroups.
  uint32_t allowed = symDefaultGroups;
  // A set of its own: the cases show that neither -dall nor a later allow switch takes a bit out
  // of it.
  uint32_t disallowed = 0;
  // Sixteen bits wide, so a longer number keeps its low four hex digits: 1FFFF becomes 0xFFFF.
  uint16_t gapLength = 0;
};

// The initialisers must follow the order in which Fields declares its members. A new field needs a
// line here and a comparison in ParsesTheCommandLine, or no case checks it.
Fields CurrentFields() {
  return {.disassemble = parsed.disassemble,
          .syntax = parsed.syntax,
          .silent = parsed.silent,
          .split = parsed.split,
          .dumps = parsed.dumps,
          .allowed = parsed.allowedSymbols,
          .disallowed = parsed.disallowedSymbols,
          .gapLength = parsed.gapLength};
}

// GoogleTest makes a new fixture for each test, so count and printed start fresh, but parsed lives
// at namespace scope and needs SetUp to clear it.
class SwitchesTest : public testing::Test {
 protected:
  void SetUp() override { ResetOptions(); }

  // Parses args and keeps the result, the count and what was printed.
  int Parse(ArgVector& argv) {
    // ParseSwitches changes count in place. For "a", "-d", "b" it goes in as 4 and comes back as
    // 3: the program name and the two file names.
    count = argv.Count();
    // The capture spans the parse alone, so printed holds the text of this call and replaces that
    // of the one before.
    console::StartCapture();
    const int result = ParseSwitches(count, argv.Slots(), parsed);
    printed = console::StopCapture();
    return result;
  }

  int count = 0;
  console::Captured printed;
};

struct ParseCase {
  const char* title;
  std::vector<std::string> args;
  // Whether ParseSwitches returns something other than 0. It is false for -help too, which is no
  // error; the expected text tells the two apart.
  bool goesOn;
  // The program name plus the file names left over. The rows that end in "Invalid switch" are the
  // exception: there the count is still the one passed in, so "in.xex", "-x", "-d" expects 4.
  int count;
  // Expected from slot 1 on, in the order given on the command line.
  std::vector<std::string> positionals;
  Fields fields;
  // The exact output text. The expected error text is derived from it, so a row does not state
  // that separately.
  std::string out;
};

// With "everything at once", nine slots go in, the two file names move to slots 1 and 2, the count
// becomes 3, and 7z is read as 7. A slash argument is tried as a switch first, then as an existing
// path, and is otherwise invalid: "/s" is silent, "/" is a file name. Which switches need each
// other is judged whatever their order, so -extract may stand before -json, and the file names
// have been gathered by the time the message comes out.
const ParseCase parseCases[] = {
    // clang-format off
    {"no arguments", {}, true, 1, {}, {}, ""},
    {"file names around a switch", {"a", "-d", "b"}, true, 3, {"a", "b"}, {.disassemble = 1}, ""},
    {"a lone file name", {"in.xex"}, true, 2, {"in.xex"}, {}, ""},
    {"three file names are kept for the driver", {"a", "b", "c"}, true, 4, {"a", "b", "c"}, {}, ""},
    {"an empty argument is a file name", {"", "b"}, true, 3, {"", "b"}, {}, ""},
    {"slash is a switch character", {"/d"}, true, 1, {}, {.disassemble = 1}, ""},
    {"alias dis", {"-dis"}, true, 1, {}, {.disassemble = 1}, ""},
    {"xa", {"-xa"}, true, 1, {}, {.disassemble = 1, .syntax = SyntaxMode::Xa}, ""},
    {"xasm", {"/xasm"}, true, 1, {}, {.disassemble = 1, .syntax = SyntaxMode::Xasm}, ""},
    {"xa then xasm", {"-xa", "-xasm"}, true, 1, {}, {.disassemble = 1, .syntax = SyntaxMode::Xasm}, ""},
    {"xasm then xa", {"-xasm", "-xa"}, true, 1, {}, {.disassemble = 1, .syntax = SyntaxMode::Xa}, ""},
    {"xasm then d keeps the syntax", {"-xasm", "-d"}, true, 1, {}, {.disassemble = 1, .syntax = SyntaxMode::Xasm}, ""},
    {"silent", {"-silent"}, true, 1, {}, {.silent = 1}, ""},
    {"alias s", {"/s"}, true, 1, {}, {.silent = 1}, ""},
    {"split", {"-split"}, true, 1, {}, {.split = 1}, ""},
    {"dumps", {"-dumps"}, true, 1, {}, {.dumps = 1}, ""},
    {"a slash path that exists is a file name", {"/", "-d"}, true, 2, {"/"}, {.disassemble = 1}, ""},
    {"a slash switch wins over a path", {"/s", "/"}, true, 2, {"/"}, {.silent = 1}, ""},
    {"double dash ends the switches", {"-d", "--", "-s", "/x", "--"}, true, 4, {"-s", "/x", "--"}, {.disassemble = 1}, ""},
    {"double dash alone", {"--"}, true, 1, {}, {}, ""},
    {"file names on both sides of double dash", {"a", "--", "b"}, true, 3, {"a", "b"}, {}, ""},
    {"everything at once", {"-s", "in.xex", "-gaps", "7z", "/dis", "out.xex", "-split", "-dumps"}, true, 3, {"in.xex", "out.xex"}, {.disassemble = 1, .silent = 1, .split = 1, .dumps = 1, .gapLength = 7}, ""},

    {"gaps 1f", {"-gaps", "1f"}, true, 1, {}, {.gapLength = 0x1F}, ""},
    {"gaps 0x10", {"-gaps", "0x10"}, true, 1, {}, {.gapLength = 0x10}, ""},
    {"gaps keeps the last four digits", {"-gaps", "1FFFF"}, true, 1, {}, {.gapLength = 0xFFFF}, ""},
    {"gaps stops at the first non-digit", {"-gaps", "7z"}, true, 1, {}, {.gapLength = 7}, ""},
    {"gaps skips leading blanks", {"-gaps", " 1f"}, true, 1, {}, {.gapLength = 0x1F}, ""},
    {"gaps value is no file name", {"-gaps", "10", "in.xex"}, true, 2, {"in.xex"}, {.gapLength = 0x10}, ""},
    {"a later gaps replaces an earlier one", {"-gaps", "10", "-gaps", "20"}, true, 1, {}, {.gapLength = 0x20}, ""},
    {"gaps as the last argument", {"in.xex", "-gaps"}, false, 2, {"in.xex"}, {}, "Missing value for switch 'gaps'\n"},
    {"gaps eats the switch after it", {"-gaps", "-d", "in.xex"}, false, 1, {}, {}, "Missing value for switch 'gaps'\n"},
    {"gaps eats an unknown switch silently", {"/gaps", "-bogus"}, false, 1, {}, {}, "Missing value for switch 'gaps'\n"},
    {"gaps followed by a lone dash", {"-gaps", "-"}, false, 1, {}, {}, "Missing value for switch 'gaps'\n"},
    {"gaps value that is no number", {"-gaps", "zz", "-d"}, false, 1, {}, {}, "Invalid value for switch 'gaps': zz\n"},
    {"gaps value that is empty", {"-gaps", "", "in.xex"}, false, 1, {}, {}, "Invalid value for switch 'gaps': \n"},
    {"gaps value of blanks", {"-gaps", "  "}, false, 1, {}, {}, "Invalid value for switch 'gaps':   \n"},

    {"disallow_all alone", {"-disallow_all"}, true, 1, {}, {.allowed = 0}, ""},
    {"dall then azh", {"-dall", "-azh"}, true, 1, {}, {.allowed = symZeroPageHigh}, ""},
    {"azh then dall", {"-azh", "-dall"}, true, 1, {}, {.allowed = 0}, ""},
    {"disallow_all then allow_chips", {"-disallow_all", "-allow_chips"}, true, 1, {}, {.allowed = symHardwareChips}, ""},
    {"allow_chips then disallow_all", {"-allow_chips", "-disallow_all"}, true, 1, {}, {.allowed = 0}, ""},
    {"dall leaves the disallowed set", {"-dzh", "-dall"}, true, 1, {}, {.allowed = 0, .disallowed = symZeroPageHigh}, ""},
    {"dzl then azl", {"-dzl", "-azl"}, true, 1, {}, {.allowed = symDefaultGroups, .disallowed = symZeroPageLow}, ""},
    {"azl then dzl", {"-azl", "-dzl"}, true, 1, {}, {.allowed = symDefaultGroups, .disallowed = symZeroPageLow}, ""},
    {"the groups off by default", {"-azh", "-amr"}, true, 1, {}, {.allowed = symAllGroups}, ""},
    {"disallows collect", {"-dzl", "-dc", "-dos"}, true, 1, {}, {.disallowed = symZeroPageLow | symHardwareChips | symOsRom}, ""},

    {"help", {"-help"}, false, 1, {}, {}, usage},
    {"alias ?", {"-?"}, false, 1, {}, {}, usage},
    {"alias ? after a slash", {"/?"}, false, 1, {}, {}, usage},
    {"help after a file name", {"in.xex", "-help"}, false, 2, {"in.xex"}, {}, usage},
    {"switches before help are read", {"-d", "-help", "-s"}, false, 1, {}, {.disassemble = 1}, usage},
    {"arguments after help are not read", {"-help", "-bogus", "in.xex"}, false, 1, {}, {}, usage},

    {"extract with batch", {"-batch", "-extract", "out", "a.atr"}, true, 2, {"a.atr"}, {}, ""},
    {"extract before json", {"-extract", "-odd dir", "-json"}, true, 1, {}, {}, ""},
    {"extract without batch", {"-extract", "out", "a.atr"}, false, 2, {"a.atr"}, {}, "-extract works only with -batch or -json\n"},
    {"extract as the last argument", {"-batch", "-extract"}, false, 1, {}, {}, "Missing value for switch 'extract'\n"},

    {"alldiffs with compare", {"-alldiffs", "-compare", "a.xex", "b.xex"}, true, 1, {}, {}, ""},
    {"alldiffs without compare", {"-alldiffs", "a.xex"}, false, 2, {"a.xex"}, {}, "-alldiffs works only with -compare\n"},
    {"-0 with batch", {"-0", "-batch"}, true, 1, {}, {}, ""},
    {"-0 without batch", {"-0", "a.xex"}, false, 2, {"a.xex"}, {}, "-0 works only with -batch\n"},
    {"-0 with json alone", {"-json", "-0", "a.xex"}, false, 2, {"a.xex"}, {}, "-0 works only with -batch\n"},

    {"upper case", {"-D"}, false, 2, {}, {}, "Invalid switch: -D\n"},
    {"mixed case", {"-Help"}, false, 2, {}, {}, "Invalid switch: -Help\n"},
    {"no prefix matching", {"-dis2"}, false, 2, {}, {}, "Invalid switch: -dis2\n"},
    {"no abbreviation", {"-silen"}, false, 2, {}, {}, "Invalid switch: -silen\n"},
    {"double dash", {"--help"}, false, 2, {}, {}, "Invalid switch: --help\n"},
    {"a lone dash", {"-"}, false, 2, {}, {}, "Invalid switch: -\n"},
    {"a slash path to nothing", {"/nonexistent/in.xex"}, false, 2, {}, {}, "Invalid switch: /nonexistent/in.xex\n"},
    {"unknown switch after a file name", {"in.xex", "-x", "-d"}, false, 4, {"in.xex"}, {}, "Invalid switch: -x\n"},
    // clang-format on
};

TEST_F(SwitchesTest, ParsesTheCommandLine) {
  for (const ParseCase& c : parseCases) {
    SCOPED_TRACE(c.title);
    // Without this, a switch from the row before, such as -d, would still be set and spoil the
    // next row's expected defaults.
    ResetOptions();
    ArgVector argv(c.args);
    const int result = Parse(argv);
    // Just zero or non-zero matters here, so the result is turned into a bool before it is
    // compared.
    EXPECT_EQ(result != 0, c.goesOn);
    EXPECT_EQ(count, c.count);
    // Moving the file names forward must leave the program name in its slot.
    EXPECT_EQ(argv.Slot(0), "Tolvane");
    // Slot 0 is the program name, hence the shift by one. The count compared above is what catches
    // a surplus file name, since this loop looks no further than the expected ones.
    for (std::size_t i = 0; i < c.positionals.size(); ++i) {
      EXPECT_EQ(argv.Slot(static_cast<int>(i) + 1), c.positionals[i]) << "slot " << i + 1;
    }
    const Fields fields = CurrentFields();
    // Compared member by member, so that a failure names the field that is wrong.
    EXPECT_EQ(fields.disassemble, c.fields.disassemble);
    EXPECT_EQ(fields.syntax, c.fields.syntax);
    EXPECT_EQ(fields.silent, c.fields.silent);
    EXPECT_EQ(fields.split, c.fields.split);
    EXPECT_EQ(fields.dumps, c.fields.dumps);
    EXPECT_EQ(fields.allowed, c.fields.allowed);
    EXPECT_EQ(fields.disallowed, c.fields.disallowed);
    EXPECT_EQ(fields.gapLength, c.fields.gapLength);
    EXPECT_EQ(printed.out, c.out);
    // A switch that does not exist points to the list of those that do.
    EXPECT_EQ(printed.err, c.out.starts_with("Invalid switch: ") ? "Tolvane -help lists the switches\n" : "");
  }
}

// Runs each of the six groups through its long and its short spelling. The allow half starts with
// -dall because the default set already holds some groups, and a switch that did nothing could go
// unnoticed among them. The disallow half needs no such start: the allowed set must stay as it was
// while the bit appears in the other one.
TEST_F(SwitchesTest, EveryGroupSwitchAndAliasSetsItsBit) {
  struct Group {
    const char* word;
    const char* allowAlias;
    const char* disallowAlias;
    uint32_t bit;
  };
  const Group groups[] = {
      {"zpage_lo", "azl", "dzl", symZeroPageLow}, {"zpage_hi", "azh", "dzh", symZeroPageHigh},
      {"osvars", "aov", "dov", symOsVariables},   {"chips", "ac", "dc", symHardwareChips},
      {"mathrom", "amr", "dmr", symMathRom},      {"osrom", "aos", "dos", symOsRom},
  };
  for (const Group& group : groups) {
    const std::string word = group.word;
    // Pairs of allow and disallow, the long words after a dash and the aliases after a slash. For
    // chips that gives -allow_chips with -disallow_chips, then /ac with /dc, so both switch
    // characters are covered too.
    const std::string spellings[][2] = {{"-allow_" + word, "-disallow_" + word},
                                        {std::string("/") + group.allowAlias, std::string("/") + group.disallowAlias}};
    for (const auto& [allow, disallow] : spellings) {
      SCOPED_TRACE(allow + " and " + disallow);
      // After -dall only the allowed group is left.
      ResetOptions();
      ArgVector allowArgs({"-dall", allow});
      EXPECT_NE(Parse(allowArgs), 0);
      EXPECT_EQ(parsed.allowedSymbols, group.bit);
      EXPECT_EQ(parsed.disallowedSymbols, 0u);

      ResetOptions();
      ArgVector disallowArgs({disallow});
      EXPECT_NE(Parse(disallowArgs), 0);
      EXPECT_EQ(parsed.allowedSymbols, symDefaultGroups);
      EXPECT_EQ(parsed.disallowedSymbols, group.bit);
      EXPECT_EQ(printed.out, "");
    }
  }
}

// The -gaps value converts as scanf's "%X" does; what it cannot convert stops the run.
TEST_F(SwitchesTest, GapsValueConvertsLikeScanf) {
  // No value here may begin with a dash or a slash: the parser would report it as missing,
  // whatever sscanf makes of it. " -5" is fine, since its first character is a blank.
  const char* values[] = {"0",   "1f",    "1F",     "0x10",      "0X10",     "0x",       "0xg",   "0x-1",
                          "x1",  "+",     "+1f",    " -5",       " -0x10",   "\t1A",     "1fffff", "123456789",
                          "ffffffff", "100000000", "0x0x1", " + 1", "zz", "", "  ", "7z", "g", "FFFF0"};
  for (const char* value : values) {
    SCOPED_TRACE(testing::Message() << "value \"" << value << "\"");
    unsigned int expected = 0;
    // The C library supplies the expected number while the test runs. Comparing with 1 matters:
    // sscanf returns 0 for "zz" but EOF, which is not 0 either, for an empty or blank text.
    const bool converts = std::sscanf(value, "%X", &expected) == 1;
    ResetOptions();
    ArgVector argv({"-gaps", value});
    EXPECT_EQ(Parse(argv) != 0, converts);
    if (converts) {
      // The cut to sixteen bits is applied to the expected number as well: "1fffff" becomes
      // 0xFFFF, and " -5", which wraps to 0xFFFFFFFB, becomes 0xFFFB.
      EXPECT_EQ(parsed.gapLength, static_cast<uint16_t>(expected));
      EXPECT_EQ(printed.out, "");
    } else {
      EXPECT_EQ(printed.out, "Invalid value for switch 'gaps': " + std::string(value) + "\n");
    }
  }
}

// Nineteen hex digits are more than 64 bits can hold. A conversion that stopped at its largest
// value would leave 0xFFFF; the expected 0x0123 requires that the high digits simply drop out.
TEST_F(SwitchesTest, GapsLengthIsTheLastFourDigitsOfAnyLongNumber) {
  ArgVector argv({"-gaps", "123456789ABCDEF0123"});
  EXPECT_NE(Parse(argv), 0);
  EXPECT_EQ(parsed.gapLength, 0x0123);
}

TEST_F(SwitchesTest, UsageIsTheHeadingAndTheSwitchList) {
  console::StartCapture();
  // The 0 is the same result that ParseSwitches gives for -help. A null heading, as in the second
  // call, prints the list alone.
  EXPECT_EQ(PrintUsage(usageHeading), 0);
  EXPECT_EQ(console::StopCapture().out, usage);
  console::StartCapture();
  EXPECT_EQ(PrintUsage(nullptr), 0);
  const console::Captured withoutHeading = console::StopCapture();
  EXPECT_EQ(withoutHeading.out, switchList);
  EXPECT_EQ(withoutHeading.err, "");
}

// Every line of the list names a switch that the parser knows, in a column of 21.
TEST_F(SwitchesTest, EverySwitchInTheUsageIsAccepted) {
  // Printing without the heading leaves one line for each switch, so the loop needs to skip
  // nothing.
  console::StartCapture();
  PrintUsage(nullptr);
  // The stream keeps its own copy of the text, so the captured object may end with this statement.
  std::istringstream lines(console::StopCapture().out);
  int lineCount = 0;
  for (std::string line; std::getline(lines, line); ++lineCount) {
    SCOPED_TRACE(line);
    // Stops the test on a short line, since the next two checks index it directly. The switch and
    // its values fill columns 0 to 20, the last of them blank, and the description starts with its
    // dash at 21.
    ASSERT_GT(line.size(), 21u);
    EXPECT_EQ(line[20], ' ');
    EXPECT_EQ(line[21], '-');
    // Cuts the line at its first blank, so "-gaps hexnum" gives "-gaps".
    const std::string text = line.substr(0, line.find(' '));
    ResetOptions();
    // -gaps and -jobs show their values as "hexnum" and "n", which are none;
    // -compare its files as A and B, -info, -infoout, -html, -labels and
    // -labelsout theirs as "file".
    std::vector<std::string> args{text};
    // Supplies what a switch needs to be accepted alone on the line: a value, or a partner such as
    // -batch for -0, which is refused without it. A new switch of either kind needs a line here.
    if (text == "-gaps" || text == "-jobs") args.push_back("1");
    if (text == "-compare") args.insert(args.end(), {"a.xex", "b.xex"});
    if (text == "-info" || text == "-infoout") args.push_back("hints.txt");
    if (text == "-html") args.push_back("page.html");
    if (text == "-labels") args.push_back("prog.lbl");
    if (text == "-labelsout") args.push_back("prog.lab");
    if (text == "-extract") args.insert(args.end(), {"out", "-batch"});
    if (text == "-checksums") args.push_back("-json");
    if (text == "-alldiffs") args.insert(args.end(), {"-compare", "a.xex", "b.xex"});
    if (text == "-0") args.push_back("-batch");
    if (text == "-strict") args.push_back("-lint");
    ArgVector argv(args);
    // -help is accepted as well, but it stops the run, so it is the one switch with a result of 0.
    EXPECT_EQ(Parse(argv) != 0, text != "-help");
  }
  // Goes up with each switch added to the list. It also keeps the test from passing when nothing
  // is printed and the loop has no lines to check.
  EXPECT_EQ(lineCount, 38);
}

// -compare takes the next two arguments as its files, whatever they look like.
TEST_F(SwitchesTest, CompareTakesTheNextTwoArgumentsAsTheyStand) {
  // In the second row "-d" and "/x" become the two names and in.xex stays as a file name, which
  // makes the count 2. With one name too few, the first is already stored when the second is found
  // missing, so the fourth row expects "a.xex" and null.
  const struct {
    std::vector<std::string> args;
    bool goesOn;
    const char* first;
    const char* second;
    int count;
    const char* out;
  } cases[] = {
      {{"-compare", "a.xex", "b.xex"}, true, "a.xex", "b.xex", 1, ""},
      {{"-compare", "-d", "/x", "in.xex"}, true, "-d", "/x", 2, ""},
      {{"/compare", "--", "-", "-s"}, true, "--", "-", 1, ""},
      {{"-compare", "a.xex"}, false, "a.xex", nullptr, 1, "Missing value for switch 'compare'\n"},
      {{"-compare"}, false, nullptr, nullptr, 1, "Missing value for switch 'compare'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
    ResetOptions();
    ArgVector argv(c.args);
    EXPECT_EQ(Parse(argv) != 0, c.goesOn);
    EXPECT_EQ(count, c.count);
    // A null pointer is read as an empty text, and the std::string on the other side makes this
    // compare characters rather than addresses.
    EXPECT_EQ(parsed.compareFirst == nullptr ? "" : parsed.compareFirst, std::string(c.first ? c.first : ""));
    EXPECT_EQ(parsed.compareSecond == nullptr ? "" : parsed.compareSecond,
              std::string(c.second ? c.second : ""));
    // Still 0 in the row with "-d", which shows that it was taken as a name and not also acted on
    // as a switch.
    EXPECT_EQ(parsed.disassemble, 0);
    EXPECT_EQ(printed.out, c.out);
  }
  ResetOptions();
  // Unlike -compare, -fingerprint takes no argument of its own: in.xex stays a file name and the
  // count is 2.
  ArgVector fingerprint({"-fingerprint", "in.xex"});
  EXPECT_NE(Parse(fingerprint), 0);
  EXPECT_EQ(parsed.fingerprint, 1);
  EXPECT_EQ(count, 2);
}

// The cursor takes the arguments after the program's name in order; a value
// that begins with a switch character is missing, and taken all the same.
TEST(ArgCursor, ReadsTheArgumentsInOrder) {
  ArgVector argv({"in.xex", "-d", "/x", "1f"});
  ArgCursor cursor(argv.Count(), argv.Slots());
  EXPECT_STREQ(cursor.Next(), "in.xex");
  int value = 0;
  console::StartCapture();
  EXPECT_FALSE(cursor.ReadHexValue("gaps", value));  // -d, used up
  EXPECT_FALSE(cursor.ReadHexValue("gaps", value));  // /x, used up
  // Two refused values have been used up, but "1f" is still to come.
  EXPECT_FALSE(cursor.AtEnd());
  EXPECT_TRUE(cursor.ReadHexValue("gaps", value));
  EXPECT_EQ(value, 0x1F);
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Next(), nullptr);
  EXPECT_FALSE(cursor.ReadHexValue("gaps", value));
  // A failed read leaves the variable as it was, here at the 0x1F of the read before.
  EXPECT_EQ(value, 0x1F);
  // The same message stands for both causes: twice for an argument that begins with a switch
  // character, once for the end of the arguments.
  EXPECT_EQ(console::StopCapture().out,
            "Missing value for switch 'gaps'\n"
            "Missing value for switch 'gaps'\n"
            "Missing value for switch 'gaps'\n");
}

// The caller's switch name goes into the message as given; "help" serves here although -help takes
// no value. The row with " -2" expects -2, so the cut to sixteen bits seen with -gaps is not made
// by ReadHexValue.
TEST(ArgCursor, ReadHexValueNamesTheSwitchItIsGiven) {
  struct Case {
    std::vector<std::string> args;
    bool result;
    int value;
    std::string out;
  };
  const Case cases[] = {
      {{}, false, -1, "Missing value for switch 'help'\n"},
      {{"-d"}, false, -1, "Missing value for switch 'help'\n"},
      {{"zz"}, false, -1, "Invalid value for switch 'help': zz\n"},
      {{"0x2E0"}, true, 0x2E0, ""},
      {{" -2"}, true, -2, ""},
      {{"7z"}, true, 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "nothing" : c.args.front());
    ArgVector argv(c.args);
    ArgCursor cursor(argv.Count(), argv.Slots());
    // A start value that differs from the numbers read shows whether a failed call wrote to it.
    int value = -1;
    console::StartCapture();
    EXPECT_EQ(cursor.ReadHexValue("help", value), c.result);
    EXPECT_EQ(console::StopCapture().out, c.out);
    EXPECT_EQ(value, c.value);
  }
}

// In contrast to ReadHexValue, a leading dash or slash is no obstacle. The call fails just when no
// argument is left, and then the name keeps its earlier value, here "/x".
TEST(ArgCursor, NextAsNameTakesTheNextArgumentAsItStands) {
  ArgVector argv({"-d", "/x"});
  ArgCursor cursor(argv.Count(), argv.Slots());
  const char* name = nullptr;
  console::StartCapture();
  EXPECT_TRUE(cursor.NextAsName("info", name));
  EXPECT_STREQ(name, "-d");
  EXPECT_TRUE(cursor.NextAsName("info", name));
  EXPECT_STREQ(name, "/x");
  EXPECT_FALSE(cursor.NextAsName("info", name));
  EXPECT_STREQ(name, "/x");
  EXPECT_EQ(console::StopCapture().out, "Missing value for switch 'info'\n");
}

TEST(ArgCursor, WithNothingLeftChangesNothing) {
  // The empty list still yields a program name, so the count is 1 and the cursor starts at its
  // end.
  ArgVector argv({});
  ArgCursor cursor(argv.Count(), argv.Slots());
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(cursor.Next(), nullptr);
  EXPECT_EQ(cursor.Next(), nullptr);
  // A program started with no argv[0] at all gets a count of 0.
  char* slots[] = {nullptr};
  // Stepping over a program name that is not there would put the position past a count of 0, so
  // AtEnd must hold in this case too.
  EXPECT_TRUE(ArgCursor(0, slots).AtEnd());
}

// The names and aliases are told apart, each usage line is its row's in the
// table's order, and a switch is found by its whole name or alias alone.
TEST(SwitchTable, NamesAreUniqueAndEachRowHasItsUsageLine) {
  // Names and aliases share one set, so an alias that equals another row's name fails as well as a
  // repeated name.
  std::set<std::string_view> spellings;
  for (const SwitchRow& row : switchTable) {
    SCOPED_TRACE(std::string(row.name));
    ASSERT_FALSE(row.name.empty());
    EXPECT_TRUE(spellings.insert(row.name).second) << "name used twice";
    // A row may have no alias. Putting the empty text into the set would make the second such row
    // look like a duplicate.
    if (!row.alias.empty()) {
      EXPECT_TRUE(spellings.insert(row.alias).second) << "alias used twice";
    }
    EXPECT_EQ(row.usage.substr(0, 1), "-");
    // Holds in both directions: an allow or disallow row must carry its group bits, and a row with
    // another action must carry none.
    EXPECT_EQ(row.group != 0, row.action == SwitchAction::Allow || row.action == SwitchAction::Disallow);
  }
  console::StartCapture();
  PrintUsage(nullptr);
  std::istringstream lines(console::StopCapture().out);
  std::size_t index = 0;
  for (std::string line; std::getline(lines, line); ++index) {
    // Ends the test before a surplus line could index past the table; the check after the loop
    // catches a line too few.
    ASSERT_LT(index, switchTable.size()) << line;
    const SwitchRow& row = switchTable[index];
    std::string expected = "-";
    expected += row.name;
    if (!row.values.empty()) {
      expected += ' ';
      expected += row.values;
    }
    // Pads with blanks up to the description column: "-gaps hexnum" has 12 characters and gets 9
    // more.
    expected.resize(21, ' ');
    expected += row.usage;
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(index, switchTable.size());
}

TEST(SwitchTable, OnlyAWholeNameOrAliasFindsASwitch) {
  for (const SwitchRow& row : switchTable) {
    for (const std::string_view spelling : {row.name, row.alias}) {
      if (spelling.empty()) continue;
      SCOPED_TRACE(std::string(spelling));
      // Compares addresses: FindSwitch has to return the table's own row, not an equal one.
      EXPECT_EQ(FindSwitch(spelling), &row);
      // A prefix finds only the switch that has it as its whole name or alias
      // (-d within -dis and -dumps, -xa within -xasm).
      for (std::size_t length = 1; length < spelling.size(); ++length) {
        const std::string_view prefix = spelling.substr(0, length);
        const SwitchRow* found = FindSwitch(prefix);
        if (found != nullptr) {
          EXPECT_TRUE(found->name == prefix || found->alias == prefix) << prefix;
        }
      }
      // One letter too many must find nothing. So no switch may be spelled like another one with
      // an x added.
      std::string longer(spelling);
      longer += 'x';
      EXPECT_EQ(FindSwitch(longer), nullptr);
    }
  }
  // Since an alias may be empty, a plain comparison with the aliases could match here; nothing may
  // be found.
  EXPECT_EQ(FindSwitch(""), nullptr);
}

TEST_F(SwitchesTest, AnEmptyArgumentVectorReadsAsNoArguments) {
  // A program started with no argv[0] at all gets a count of 0.
  char* slots[] = {nullptr};
  // ArgVector puts a program name in front, so this case builds its slots by hand. The count comes
  // back as 1, the same as for a command line without arguments, and the run goes on.
  int argc = 0;
  console::StartCapture();
  EXPECT_NE(ParseSwitches(argc, slots, parsed), 0);
  EXPECT_EQ(console::StopCapture().out, "");
  EXPECT_EQ(argc, 1);
}

}  // namespace

}  // namespace cli
