// -batch and -lint as a user meets them: the line forms of the text report,
// the summary, the exit statuses, names from standard input, directory trees,
// files that cannot be read, and the same report whatever the parallelism.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "RunCase.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"
#include "support/UsageText.h"

namespace {

// Runs the Tolvane executable on small load files and compares its output, its error output and
// its exit status with what a user should see. The byte strings declared first are the shared
// inputs, and the string helpers build the verdict and summary lines that the cases splice into
// their expected text. A case either hands inputs and expectations to CheckRun, or fills a
// TempDir, starts the program there and checks the parts that matter to it. Tables of cases run
// the same steps for each row, with a trace that tells which row failed.
const Bytes rts = {0x60};
// One byte at $2000 and a run address that points to it: enough for a file without warnings. The
// address matters, because a segment within $0700-$1FFF would draw the low-memory warning.
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);
const Bytes noStart = LoadFileBuilder().Segment(0x2000, rts);                  // 1 warning
// $0800 lies within $0700-$1FFF, so the low-memory warning joins the one for the missing start.
const Bytes lowAndNoStart = LoadFileBuilder().Segment(0x0800, rts);            // 2 warnings
// The addresses promise $20FF - $2000 + 1 = $100 bytes and only $80 follow, hence the "0080 bytes
// missing" in the expected lines.
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));
// The marker that opens a load file and nothing else: it is still taken for a load file, but a
// faulty one, since no segment follows.
const Bytes headerOnly = {0xFF, 0xFF};
// Two letters where the $FFFF marker belongs. The summary counts such a file apart from the faulty
// ones.
const Bytes notLoad = TextBytes("MZ");

// The loader verdict lines of -lint, each line after prefix.
std::string LoaderLines(const std::string& prefix, const std::string& dos2, const std::string& atari800,
                        const std::string& altirra) {
  // The loaders come in a fixed order, and the prefix is repeated on each line: the file's name in
  // a batch, nothing in the report of one file. The text ends with a line end, so callers append
  // the next line directly.
  return prefix + "Loader:  dos2: " + dos2 + "\n" + prefix + "Loader:  atari800: " + atari800 + "\n" + prefix +
         "Loader:  altirra: " + altirra + "\n";
}
// The verdict for a program at $2000, which lies within $1540-$3306. It begins with "runs", so it
// is a note and no failure: StrictStatuses expects 0 for the same file.
const std::string overDup =
    "runs: loads over DUP at $1540-$3306, as most DOS 2 programs do: DOS reloads DUP when the user returns to it "
    "(runs 2000)";
const std::string runsSound = "runs (runs 2000)";
// Without a run or init address these loaders fall back on the start of the first segment, here
// $0800, where dos2 starts nothing.
const std::string firstAddress = "runs-differently: starts the first segment's first address (runs 0800)";
const std::string lowAndNoStartDos2 =
    "fails: starts nothing: no run or init address; loads over DOS at $0700-$153F";

// Files with warnings are part of the sound ones, not a class beside them. The other four counts
// add up to the total: 3 + 2 + 1 + 1 = 7 in the first test. A run that skipped something adds a
// further field to the line, so its summary does not equal this text.
std::string Summary(int files, int sound, int warned, int faulty, int notLoad, int unreadable) {
  return "Files: " + std::to_string(files) + ", sound: " + std::to_string(sound) +
         ", with warnings: " + std::to_string(warned) + ", faulty: " + std::to_string(faulty) +
         ", not load files: " + std::to_string(notLoad) + ", unreadable: " + std::to_string(unreadable) + "\n";
}

// One file for each kind of line, reported in the order of the arguments. Standard error is
// expected to hold the summary alone, without the banner that runs on one file print. The missing
// file sets the status: its 255 outranks the 2 of the faulty files.
TEST(BatchReport, EveryLineFormAndTheSummary) {
  CheckRun({.args = {"-batch", "sound.xex", "one.xex", "two.xex", "cut.xex", "header.xex", "text.txt", "missing.xex"},
            .inputs = {{"sound.xex", sound},
                       {"one.xex", noStart},
                       {"two.xex", lowAndNoStart},
                       {"cut.xex", truncated},
                       {"header.xex", headerOnly},
                       {"text.txt", notLoad}},
            .out = "sound.xex: Ok!\n"
                   "one.xex: Ok! (1 warning)\n"
                   "two.xex: Ok! (2 warnings)\n"
                   "cut.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
                   "header.xex: Error:  No segment follows the header\n"
                   "text.txt: Not an Atari 8-bit binary load format file\n"
                   "missing.xex: unreadable: No such file or directory\n",
            .err = Summary(7, 3, 2, 2, 1, 1),
            .status = 255});
}

// A file's warnings follow its own line and the loader lines follow the warnings, each with the
// file's name in front. The second file has no warning and still gets its loader lines. The file
// with warnings counts among the sound: 2 sound, 1 with warnings.
TEST(BatchReport, LintAddsALineForEachWarning) {
  CheckRun({.args = {"-batch", "-lint", "two.xex", "sound.xex"},
            .inputs = {{"two.xex", lowAndNoStart}, {"sound.xex", sound}},
            .out = "two.xex: Ok! (2 warnings)\n"
                   "two.xex: Lint :  low-memory: Segment 0800-0800 loads into $0700-$1FFF, where DOS 2.x and its "
                   "buffers live, and may overwrite DOS.\n"
                   "two.xex: Lint :  no-start: The file sets neither a run address nor an init address, so DOS "
                   "loads it and starts nothing.\n" +
                   LoaderLines("two.xex: ", lowAndNoStartDos2, firstAddress, firstAddress) + "sound.xex: Ok!\n" +
                   LoaderLines("sound.xex: ", overDup, runsSound, runsSound),
            .err = Summary(2, 2, 1, 0, 0, 0)});
}

// The batch line of a file is the line that -silent prints for it, but for
// the count of warnings and the note on fill after a complete program.
TEST(BatchReport, LinesAreThoseOfSilent) {
  // A complete program that the next entries extend. It is const, so each entry has to copy it
  // before adding bytes of its own.
  const LoadFileBuilder four = LoadFileBuilder().Segment(0x2000, {1, 2, 3, 4});
  // After the complete program come, in turn, a second header with a segment, a header alone, one
  // byte, a start address without an end, one and a half addresses, and sixteen $1A bytes. Of the
  // later entries, one ends before it starts ($2000-$1FFF), and one stores the run address in two
  // segments, high byte first: $20 at $02E1 and $00 at $02E0 make $2000.
  const std::vector<Bytes> files = {
      sound,
      LoadFileBuilder(four).Header().Segment(0x3000, rts),
      LoadFileBuilder(four).Header(),
      LoadFileBuilder(four).Raw({0xFF}),
      LoadFileBuilder(four).Word(0x3000),
      LoadFileBuilder(four).Word(0x3000).Raw({0x30}),
      LoadFileBuilder(four).Raw(Bytes(16, 0x1A)),
      LoadFileBuilder().RawSegment(0x2000, 0x1FFF, Bytes(250, 0)),
      truncated,
      LoadFileBuilder().Segment(0x02E1, {0x20}).Segment(0x02E0, {0x00}).Segment(0x2000, rts),
      Bytes{},
      Bytes{0xFF},
      notLoad,
  };
  for (std::size_t index = 0; index < files.size(); ++index) {
    SCOPED_TRACE("file " + std::to_string(index));
    const ProgramResult silent = RunOnFile(files[index], {"-silent"});
    const ProgramResult batch = RunOnFile(files[index], {"-batch"});
    // Only the batch text is trimmed: "in.xex: Ok! (1 warning)" becomes "in.xex: Ok!", while the
    // silent text is compared as printed. Any other difference between the two lines survives the
    // pattern and fails the test.
    EXPECT_EQ(std::regex_replace(batch.out, std::regex(R"( \(\d+ warnings?\)| \(after a complete program\))"), ""),
              silent.out);
    // The silent line decides which status the batch must give, so the list needs no column for
    // it: 0 for a plain Ok, 2 for any other text.
    EXPECT_EQ(batch.status, silent.out == "in.xex: Ok!\n" ? 0 : 2);
  }
}

// One run: the files to create and the arguments that follow -batch. A name that is in args but
// not in files stands for a file that cannot be read.
struct StatusCase {
  const char* title;
  std::map<std::string, Bytes> files;
  std::vector<std::string> args;
  int status;
};

// The worst file sets the status, wherever it stands: 255 for an unreadable one comes before 2 for
// a faulty or foreign one, and 2 before 0. The row for 255 has a truncated file beside the missing
// one, so that there is a 2 to be outranked.
const StatusCase statusCases[] = {
    {"all sound", {{"a.xex", sound}, {"b.xex", sound}}, {"a.xex", "b.xex"}, 0},
    {"warnings are no fault", {{"a.xex", sound}, {"b.xex", lowAndNoStart}}, {"a.xex", "b.xex"}, 0},
    {"a faulty file", {{"a.xex", sound}, {"b.xex", truncated}}, {"a.xex", "b.xex"}, 2},
    {"a header-only file", {{"a.xex", headerOnly}}, {"a.xex"}, 2},
    {"a file that is no load file", {{"a.xex", sound}, {"b.txt", notLoad}}, {"a.xex", "b.txt"}, 2},
    {"a file that cannot be read", {{"a.xex", truncated}}, {"a.xex", "missing.xex"}, 255},
    {"an empty directory", {}, {"."}, 0},
};

TEST(BatchReport, ExitStatuses) {
  for (const StatusCase& c : statusCases) {
    SCOPED_TRACE(c.title);
    // Each row gets a fresh directory, since the rows reuse the same names with other contents.
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    std::vector<std::string> args = {"-batch"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunTolvane(args, dir.path()).status, c.status);
  }
}

// -strict with -lint: a load warning or a failing loader has a status of its
// own, below those of a faulty or unreadable file; without -strict nothing changes.
TEST(BatchReport, StrictStatuses) {
  // The second segment stores into $4001, which $4000-$4001 has already filled. The run address
  // and the place above $1FFF keep the no-start and low-memory warnings away, so neither of them
  // can account for the 3.
  const Bytes overlapping = LoadFileBuilder().Segment(0x4000, {0x60, 0x60}).Segment(0x4001, rts).Run(0x4000);
  // The init address $5000 lies outside the single byte loaded at $4000. A run address is set, so
  // the missing start is not what makes a loader fail here.
  const Bytes initNowhere = LoadFileBuilder().Segment(0x4000, rts).Init(0x5000).Run(0x4000);
  // Each row gives the whole command line, because -strict has to act alike under -batch, under
  // -json and on one file. The status 3 gives way to 2, and 2 to 255. A single file that is no
  // load file ends with 255, although the same file in a batch gives 2.
  const struct {
    const char* title;
    std::vector<std::string> args;
    std::map<std::string, Bytes> files;
    int status;
  } cases[] = {
      {"a sound file", {"-batch", "-lint", "-strict", "a.xex"}, {{"a.xex", sound}}, 0},
      {"a warning", {"-batch", "-lint", "-strict", "a.xex", "b.xex"}, {{"a.xex", sound}, {"b.xex", noStart}}, 3},
      {"a warning, no -strict", {"-batch", "-lint", "a.xex"}, {{"a.xex", noStart}}, 0},
      {"an overlap", {"-batch", "-lint", "-strict", "a.xex"}, {{"a.xex", overlapping}}, 3},
      {"a loader fails", {"-batch", "-lint", "-strict", "a.xex"}, {{"a.xex", initNowhere}}, 3},
      {"a faulty file comes first", {"-batch", "-lint", "-strict", "a.xex", "b.xex"}, {{"a.xex", noStart}, {"b.xex", truncated}}, 2},
      {"an unreadable one before that", {"-batch", "-lint", "-strict", "a.xex", "none.xex"}, {{"a.xex", truncated}}, 255},
      {"JSON too", {"-json", "-lint", "-strict", "a.xex"}, {{"a.xex", noStart}}, 3},
      {"one file", {"-lint", "-strict", "a.xex"}, {{"a.xex", noStart}}, 3},
      {"one sound file", {"-lint", "-strict", "a.xex"}, {{"a.xex", sound}}, 0},
      {"one file, no -strict", {"-lint", "a.xex"}, {{"a.xex", noStart}}, 0},
      {"one file that is no load file keeps its status", {"-lint", "-strict", "a.xex"}, {{"a.xex", notLoad}}, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    EXPECT_EQ(RunTolvane(c.args, dir.path()).status, c.status);
  }
}

struct RefusalCase {
  std::vector<std::string> args;
  std::string out;
};

// The text is the whole of standard output, the usage text included. A switch is named by its
// short form, so -dis appears as -d. The value of -jobs must be a number in range with nothing
// after it: 0, 1025, 4x and an empty string are refused, and a switch that follows -jobs is not
// taken as its value.
const RefusalCase refusals[] = {
    {{"-batch", "-split", "in.xex"}, "-batch cannot be used with -split: it writes nothing but the report\n"},
    {{"-batch", "-d", "in.xex"}, "-batch cannot be used with -d: it writes nothing but the report\n"},
    {{"-xa", "-batch", "in.xex"}, "-batch cannot be used with -xa: it writes nothing but the report\n"},
    {{"-batch", "-xasm", "in.xex"}, "-batch cannot be used with -xasm: it writes nothing but the report\n"},
    {{"-batch", "-dumps", "in.xex"}, "-batch cannot be used with -dumps: it writes nothing but the report\n"},
    {{"-json", "-dis", "in.xex"}, "-json cannot be used with -d: it writes nothing but the report\n"},
    {{"-batch", "-strict", "in.xex"}, "-strict works only with -lint\n"},
    {{"-strict", "in.xex"}, "-strict works only with -lint\n"},
    // The switch typed is named, not the -d that -trace, -info and -infoout imply.
    {{"-batch", "-trace", "in.xex"}, "-batch cannot be used with -trace: it writes nothing but the report\n"},
    {{"-info", "hints.txt", "-batch", "in.xex"}, "-batch cannot be used with -info: it writes nothing but the report\n"},
    {{"-json", "-infoout", "hints.txt", "in.xex"},
     "-json cannot be used with -infoout: it writes nothing but the report\n"},
    {{"-trace", "-d", "-batch", "in.xex"}, "-batch cannot be used with -d: it writes nothing but the report\n"},
    {{"-batch", "-trace", "-xa", "in.xex"}, "-batch cannot be used with -xa: it writes nothing but the report\n"},
    {{"-batch", "-jobs"}, "Missing value for switch 'jobs'\n"},
    {{"-batch", "-jobs", "-lint", "in.xex"}, "Missing value for switch 'jobs'\n"},
    {{"-batch", "-jobs", "0", "in.xex"}, "Invalid value for switch 'jobs': 0\n"},
    {{"-batch", "-jobs", "4x", "in.xex"}, "Invalid value for switch 'jobs': 4x\n"},
    {{"-batch", "-jobs", "1025", "in.xex"}, "Invalid value for switch 'jobs': 1025\n"},
    {{"-batch", "-jobs", "", "in.xex"}, "Invalid value for switch 'jobs': \n"},
    {{"-json", "in.xex", "out.xex"}, "Too many arguments: out.xex\n"},
    {{"-json"}, usageText},
};

// The input exists and is sound, so the status 1 comes from the command line and not from the
// file.
TEST(BatchReport, CommandLineErrors) {
  for (const RefusalCase& c : refusals) {
    SCOPED_TRACE(c.out);
    CheckRun({.args = c.args, .inputs = {{"in.xex", sound}}, .out = c.out, .status = 1});
  }
}

// Without a name among the arguments the names come from standard input. A name runs to the line
// end, blanks included, and an empty line is passed over: four lines make a summary of 3 files.
TEST(BatchReport, NamesFromStandardInputByLine) {
  TempDir dir;
  dir.Write("a.xex", sound);
  dir.Write("with blanks.xex", truncated);
  const ProgramResult result = RunTolvane({"-batch"}, dir.path(), {.input = "a.xex\nwith blanks.xex\n\nnone.xex\n"});
  EXPECT_EQ(result.out,
            "a.xex: Ok!\n"
            "with blanks.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
            "none.xex: unreadable: No such file or directory\n");
  EXPECT_EQ(result.err, Summary(3, 1, 0, 1, 0, 1));
  EXPECT_EQ(result.status, 255);
}

// A name may hold a line end or bytes that are no UTF-8: given by NUL, as
// find -print0 writes them, it is read whole; the line shows control
// characters as "?" and other bytes as they are.
TEST(BatchReport, NamesFromStandardInputByNul) {
  TempDir dir;
  // The line end comes before the first NUL of the list, so a reader that settled on lines at the
  // first line end would look for a file named "two".
  const std::string lineEnd = "two\nlines.xex";
  // The escape ends at the dot, which is no hex digit, so the name holds the single byte $E9 and
  // is not valid UTF-8.
  const std::string latin1 = "caf\xE9.xex";
  dir.Write(lineEnd, sound);
  dir.Write(latin1, noStart);
  // The NULs are added as strings of length 1. A "\0" literal appended as a C string has length 0,
  // and the names would run together. The last entry is a directory, which is walked as one from
  // the command line would be.
  const std::string list = lineEnd + std::string(1, '\0') + latin1 + std::string(1, '\0') + "sub dir" + std::string(1, '\0');
  std::filesystem::create_directory(dir.File("sub dir"));
  dir.Write("sub dir/x.xex", sound);
  const ProgramResult result = RunTolvane({"-batch"}, dir.path(), {.input = list});
  EXPECT_EQ(result.out, "two?lines.xex: Ok!\n" + latin1 + ": Ok! (1 warning)\nsub dir/x.xex: Ok!\n");
  EXPECT_EQ(result.status, 0);
}

TEST(BatchReport, DirectoryTreeByAbsolutePath) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("games/b/c"));
  dir.Write("games/b/c/deep.xex", sound);
  dir.Write("games/b.xex", truncated);
  dir.Write("games/a.xex", sound);
  dir.Write("games/b/z.xex", notLoad);
  // The target is relative to games, so the link leads to games/b/c. The walk does not follow it:
  // deep.xex is expected once, under its real path.
  std::filesystem::create_symlink("b/c", dir.File("games/link"));
  const std::string root = dir.File("games");
  const ProgramResult result = RunTolvane({"-batch", root}, dir.path());
  // Entries are sorted by name within each directory, so b and all below it come before b.xex.
  // Sorting whole paths by their bytes would give another order, with b.xex ahead of b/c, because
  // "." ($2E) is below "/" ($2F).
  EXPECT_EQ(result.out, root + "/a.xex: Ok!\n" + root + "/b/c/deep.xex: Ok!\n" + root +
                            "/b/z.xex: Not an Atari 8-bit binary load format file\n" + root +
                            "/b.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n");
  EXPECT_EQ(result.status, 2);
}

TEST(BatchReport, FilesThatCannotBeRead) {
  TempDir dir;
  // Opening a FIFO to read waits for a writer, and here there is none: a run that opened it like a
  // plain file would hang.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink("gone.xex", dir.File("dangling.xex"));
  // Sparse: no disk space for a file over 2 GiB.
  const int fd = ::open(dir.File("huge.xex").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The shift is done in off_t, because 1 << 31 does not fit an int of 32 bits. The length is
  // 2,147,483,649 bytes, one more than 2 GiB.
  ASSERT_EQ(::ftruncate(fd, (off_t{1} << 31) + 1), 0);
  ::close(fd);
  // The three names are given by themselves and met again in the walk of the directory. A FIFO
  // that was asked for by name gets a line, one that the walk finds does not. That makes 3 + 2 = 5
  // unreadable files.
  const ProgramResult result = RunTolvane({"-batch", "pipe", "dangling.xex", "huge.xex", "."}, dir.path());
  EXPECT_EQ(result.out,
            "pipe: unreadable: not a regular file\n"
            "dangling.xex: unreadable: No such file or directory\n"
            "huge.xex: unreadable: 2 GiB or larger\n"
            "./dangling.xex: unreadable: No such file or directory\n"
            "./huge.xex: unreadable: 2 GiB or larger\n");
  EXPECT_EQ(result.status, 255);
  // The FIFO found in the walk is left out, and counted.
  EXPECT_NE(result.err.find(", unreadable: 5, skipped: 1\n"), std::string::npos) << result.err;
}

TEST(BatchReport, StopsWhenTheReaderIsGone) {
  // With SIGPIPE ignored, as many scripts and services run, a write to a pipe
  // whose reader has quit fails: the run stops there, with status 255, instead
  // of checking the rest.
  TempDir dir;
  std::filesystem::create_directories(dir.File("many"));
  // A line such as "many/file100000.xex: Ok!" takes 25 bytes with its line end, so 6000 files make
  // 150,000 bytes, more than the 64 KiB that a Linux pipe holds by default. With few files the
  // whole report could fit into the pipe and no write would fail.
  constexpr int files = 6000;
  for (int i = 0; i < files; ++i) dir.Write("many/file" + std::to_string(100000 + i) + ".xex", sound);
  // The ignored signal is inherited by the programs that bash starts. Element 0 of PIPESTATUS is
  // the status of Tolvane, where $? would give that of head. Standard error goes to a file, so the
  // message and the summary can be read after the pipe is gone.
  const CommandResult result = RunCommand(
      "bash -c 'trap \"\" PIPE; \"" + std::string(TOLVANE_EXECUTABLE) +
          "\" -batch -jobs 1 many 2>err.txt | head -c 1 >/dev/null; echo \"status ${PIPESTATUS[0]}\"'",
      dir.path());
  EXPECT_EQ(result.output, "status 255\n");
  const std::string err = dir.ReadText("err.txt");
  EXPECT_NE(err.find("Unable to write standard output\n"), std::string::npos) << err;
  // The match refers to the characters of err and does not copy them, so err must live as long as
  // counted does.
  const std::smatch counted = [&] {
    std::smatch match;
    std::regex_search(err, match, std::regex("Files: ([0-9]+),"));
    return match;
  }();
  // Two entries are the whole match and its one group. Without a match there are none, and the
  // conversion below would have no digits to read, so the test has to end here.
  ASSERT_EQ(counted.size(), 2u) << err;
  EXPECT_LT(std::stoi(counted[1].str()), files);
}

TEST(BatchReport, FileWithoutReadPermission) {
  // Permission bits do not keep root from reading, so the expected line would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  dir.Write("locked.xex", sound);
  ASSERT_EQ(::chmod(dir.File("locked.xex").c_str(), 0), 0);
  const ProgramResult result = RunTolvane({"-batch", "locked.xex"}, dir.path());
  EXPECT_EQ(result.out, "locked.xex: unreadable: Permission denied\n");
  EXPECT_EQ(result.status, 255);
}

// A collection of every kind of file, many more than threads.
void WriteMixedCollection(const TempDir& dir) {
  // Seven kinds over five folders: the numbers share no factor, so each folder receives all kinds.
  // The $4000-byte program makes the work per file uneven.
  const std::vector<Bytes> kinds = {sound, noStart, lowAndNoStart, truncated, headerOnly, notLoad,
                                    LoadFileBuilder().Filled(0x2000, 0x4000, 0xEA).Run(0x2000)};
  for (int index = 0; index < 240; ++index) {
    const std::string folder = "set" + std::to_string(index % 5);
    std::filesystem::create_directories(dir.File(folder));
    dir.Write(folder + "/file" + std::to_string(index) + ".xex", kinds[static_cast<std::size_t>(index) % kinds.size()]);
  }
}

TEST(BatchReport, SameOutputForEveryJobCount) {
  TempDir dir;
  WriteMixedCollection(dir);
  const ProgramResult one = RunTolvane({"-batch", "-lint", "-jobs", "1", "."}, dir.path());
  EXPECT_EQ(one.status, 2);
  // 240 files are 34 rounds of seven kinds and 2 more, so the first two kinds occur 35 times and
  // the others 34. Sound are 35 + 35 + 34 + 34 = 138, with warnings 35 + 34 = 69, faulty 34 + 34 =
  // 68, and 34 are no load files.
  EXPECT_EQ(one.err, Summary(240, 138, 69, 68, 34, 0));
  // The run with one job is the reference. Equal text means that the lines keep the order of the
  // walk, whichever thread finishes first.
  for (const char* jobs : {"2", "8", "64"}) {
    SCOPED_TRACE(jobs);
    const ProgramResult many = RunTolvane({"-batch", "-lint", "-jobs", jobs, "."}, dir.path());
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(many.status, one.status);
  }
}

// As printed for one file, with no name in front; a batch puts the file's name before the same
// sentence.
const std::string lowMemoryLint =
    "Lint :  low-memory: Segment 0800-0800 loads into $0700-$1FFF, where DOS 2.x and its buffers live, and may "
    "overwrite DOS.\n";
const std::string noStartLint =
    "Lint :  no-start: The file sets neither a run address nor an init address, so DOS loads it and starts "
    "nothing.\n";

TEST(BatchReport, LintInTheReportOfOneFile) {
  const std::string lowAndNoStartLoaders = LoaderLines("", lowAndNoStartDos2, firstAddress, firstAddress);
  // The warnings and loader lines come after the closing Ok, and standard error holds the banner
  // instead of a summary.
  CheckRun({.args = {"-lint", "in.xex"},
            .inputs = {{"in.xex", lowAndNoStart}},
            .out = "Binary file:  in.xex\n[0002] Block:  0800-0800 (0001)\nOk!\n" + lowMemoryLint + noStartLint +
                   lowAndNoStartLoaders,
            .err = banner});
  // Assembler source: the warnings are comments too.
  const ProgramResult xa = RunOnFile(lowAndNoStart, {"-xa", "-lint"});
  // Puts a semicolon before each loader line: the group takes the start of the text or a line end,
  // and $1 puts it back. This relies on each line beginning with L.
  const std::string xaLoaders = std::regex_replace(lowAndNoStartLoaders, std::regex("(^|\n)L"), "$1;L");
  // Compares only the tail, because the assembler source before it is not the subject here. The
  // length taken off is that of the expected text: 5 for ";Ok!" and its line end, the two
  // warnings, 2 for their semicolons, and the loader lines.
  EXPECT_EQ(xa.out.substr(xa.out.size() - 5 - lowMemoryLint.size() - noStartLint.size() - 2 - xaLoaders.size()),
            ";Ok!\n;" + lowMemoryLint + ";" + noStartLint + xaLoaders);
  // The name line that -silent leaves open for a header-only file is ended;
  // the missing start repeats the fault, as it does for a truncated file.
  CheckRun({.args = {"-silent", "-lint", "in.xex"},
            .inputs = {{"in.xex", headerOnly}},
            .out = "in.xex: \n" + LoaderLines("", "fails: loads nothing (starts nothing)",
                                              "fails: loads nothing; opens no file shorter than 4 bytes",
                                              "fails: loads nothing (starts nothing)"),
            .err = banner});
  // The loaders disagree about a cut-off segment: dos2 starts nothing, while the other two run the
  // $80 bytes that are there, from $2000.
  CheckRun({.args = {"-silent", "-lint", "in.xex"},
            .inputs = {{"in.xex", truncated}},
            .out = "in.xex: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n" +
                   LoaderLines("", "fails: load error in the cut-off last segment, nothing runs (starts nothing)",
                               "runs-differently: keeps the bytes read of the cut-off segment and runs (runs 2000)",
                               "runs-differently: loads what is there of the cut-off segment, warns and runs (runs 2000)"),
            .err = banner});
  // No warning for a sound file without them, and nothing for a file that is no load file.
  CheckRun({.args = {"-s", "-lint", "in.xex"},
            .inputs = {{"in.xex", sound}},
            .out = "in.xex: Ok!\n" + LoaderLines("", overDup, runsSound, runsSound),
            .err = banner});
  CheckRun({.args = {"-lint", "in.xex"},
            .inputs = {{"in.xex", notLoad}},
            .out = "in.xex: Not an Atari 8-bit binary load format file\n",
            .err = banner,
            .status = 255});
}

}  // namespace
