// -json: one object per file, parsed back with the JSON library and checked
// field by field; names that are no UTF-8; whether the repaired file differs,
// against the repair itself; and the manual page's schema.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <utime.h>
#include <string>
#include <vector>

#include "Documents.h"
#include "RunCase.h"
#include "disk/DiskFaults.h"
#include "support/ArchiveTools.h"
#include "support/DiskImageBuilder.h"
#include "support/ExternalTool.h"
#include "support/TempDir.h"

namespace {

using Json = nlohmann::ordered_json;

// The 6502 instruction RTS, the shortest program that returns to its caller; most load files below
// carry just this byte.
const Bytes rts = {0x60};
// Comes to 13 bytes, which the offsets below rely on: the $FFFF header (2), the segment at $2000
// with its addresses and one byte (5, from offset 2), and the run vector at $02E0-$02E1 (6, from
// offset 7).
const Bytes sound = LoadFileBuilder().Segment(0x2000, rts).Run(0x2000);
// The addresses promise $100 bytes and only $80 follow. The file is 2 + 4 + 128 = 134 bytes long,
// so on a disk with 125 data bytes in a sector it takes two sectors.
const Bytes truncated = LoadFileBuilder().RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA));

// Every object of a JSON Lines text; a line that does not parse fails the test.
std::vector<Json> Objects(const std::string& text) {
  // With exceptions turned off, the parser gives back a discarded value for a bad line. That value
  // is still added, so the count of objects stays the count of lines. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::vector<Json> objects;
  for (const std::string& line : SplitLines(text)) {
    Json object = Json::parse(line, nullptr, false);
    EXPECT_FALSE(object.is_discarded()) << line;
    objects.push_back(std::move(object));
  }
  return objects;
}

// A build without the JSON library or the digests has no -json:
//   if (auto missing = JsonMissing()) { if (UnderCi()) FAIL() << *missing; GTEST_SKIP() << *missing; }
std::optional<std::string> JsonMissing() {
  // Asks the program itself by running it on a sound file, so that the tests follow what was built
  // and not a macro.
  TempDir dir;
  dir.Write("in.xex", sound);
  // Only status 1 means that the switch is not there. With any other status, a crash included, the
  // tests go on, so that a broken -json fails them instead of being skipped.
  if (RunTolvane({"-json", "in.xex"}, dir.path()).status != 1) return std::nullopt;
  return "this build has no -json (Debian: nlohmann-json3-dev, libssl-dev, zlib1g-dev); test skipped";
}

// The names come in the order they were written, since ordered_json keeps it. Comparing the result
// with a list therefore checks the order of the fields as well as their presence.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// The order matters, as Keys keeps it. A loose load file, a file that is no load file and a
// SpartaDOS X executable all carry this same list; what does not apply is null or empty, not left
// out.
const std::vector<std::string> loadFileKeys = {"kind", "name", "verdict", "size", "crc32", "sha1", "md5", "mtime",
                                               "fingerprint", "segments", "init_calls", "run_address", "faults",
                                               "warnings", "repaired_differs", "format", "intact", "loaders",
                                               "blocks"};

// The loaders object of a file that every loader runs alike but DOS 2, whose
// DUP it loads over.
const Json overDupLoaders = {
    {"dos2",
     {{"verdict", "runs"},
      {"reason", "loads over DUP at $1540-$3306, as most DOS 2 programs do: DOS reloads DUP when the user returns to it"},
      {"init_calls", Json::array()},
      {"run", 0x2000},
      {"opens", true}}},
    {"atari800", {{"verdict", "runs"}, {"reason", nullptr}, {"init_calls", Json::array()}, {"run", 0x2000}, {"opens", true}}},
    {"altirra", {{"verdict", "runs"}, {"reason", nullptr}, {"init_calls", Json::array()}, {"run", 0x2000}, {"opens", true}}}};

// The expected entry of one segment. The offset is that of its address header in the file, not of
// its data; repeated_header stays false for every segment expected here.
Json Segment(uint32_t offset, uint16_t first, uint16_t last, bool run, bool init, bool hardware,
             bool repeated = false) {
  // A braced list whose items are all pairs with a string first becomes a JSON object.
  // ordered_json compares objects pair by pair in order, so the fields have to stand here as the
  // program writes them. The subtraction is done in int, so $0000-$FFFF would give 65536, not 0.
  return {{"offset", offset},  {"first", first},         {"last", last},       {"length", last - first + 1},
          {"repeated_header", repeated}, {"run_vector", run}, {"init_vector", init}, {"hardware", hardware}};
}

TEST(BatchJson, SoundFile) {
  // The guard is repeated in each test because FAIL and GTEST_SKIP return only from the function
  // they stand in; inside a helper they would not end the test.
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  const ProgramResult result = RunOnFile(sound, {"-json"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  const std::vector<Json> objects = Objects(result.out);
  // An ASSERT, because the next line takes the first object, which an empty result does not have.
  ASSERT_EQ(objects.size(), 1u);
  const Json& file = objects[0];
  EXPECT_EQ(Keys(file), loadFileKeys);
  EXPECT_EQ(file["name"], "in.xex");
  EXPECT_EQ(file["verdict"], "sound");
  // 2 bytes of header, 5 of the segment and 6 of the run vector. The three checksums that follow
  // are of these same 13 bytes, so a change to the constant or to the builder changes them all.
  EXPECT_EQ(file["size"], 13);
  EXPECT_EQ(file["crc32"], "03b30c3b");
  EXPECT_EQ(file["sha1"], "e8359f124626f73f8a4fbffb1e1b85080cf9838a");
  EXPECT_EQ(file["md5"], "52316e3cfba4a0b03f40c45b8491aad6");
  // When the file was written, as ISO 8601 in UTC to the second.
  EXPECT_TRUE(std::regex_match(file["mtime"].get<std::string>(),
                               std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z")))
      << file["mtime"];
  // As -fingerprint prints it.
  const ProgramResult fingerprint = RunOnFile(sound, {"-fingerprint"});
  // The switch prints the fingerprint, two blanks, the name and a line end; the record holds the
  // fingerprint alone.
  EXPECT_EQ(file["fingerprint"].get<std::string>() + "  in.xex\n", fingerprint.out);
  // The run vector is listed as a segment of its own, with run_vector set, besides giving
  // run_address below.
  EXPECT_EQ(file["segments"], Json::array({Segment(2, 0x2000, 0x2000, false, false, false),
                                           Segment(7, 0x02E0, 0x02E1, true, false, false)}));
  EXPECT_EQ(file["init_calls"], Json::array());
  EXPECT_EQ(file["run_address"], 0x2000);
  EXPECT_EQ(file["faults"], Json::array());
  EXPECT_EQ(file["warnings"], Json::array());
  EXPECT_EQ(file["repaired_differs"], false);
  EXPECT_EQ(file["format"], "xex");
  EXPECT_EQ(file["intact"], true);
  // $2000 lies in $1540-$3306, so the dos2 entry gives a reason although the program runs; the
  // other two loaders give none.
  EXPECT_EQ(file["loaders"], overDupLoaders);
  EXPECT_EQ(file["blocks"], nullptr);
}

TEST(BatchJson, FaultyFile) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  // The second builder adds no $FFFF of its own, so the cut segment starts straight after the 13
  // sound bytes, and its fault has offset 13.
  const ProgramResult result =
      RunOnFile(Join({sound, LoadFileBuilder(false).RawSegment(0x2000, 0x20FF, Bytes(0x80, 0xEA))}), {"-json"});
  // Status 2 tells of a faulty file, against 0 for a sound one.
  EXPECT_EQ(result.status, 2);
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& file = objects[0];
  EXPECT_EQ(file["verdict"], "faulty");
  // Only the two complete segments are listed; the cut one shows up among the faults alone.
  EXPECT_EQ(file["segments"], Json::array({Segment(2, 0x2000, 0x2000, false, false, false),
                                           Segment(7, 0x02E0, 0x02E1, true, false, false)}));
  // Of the $100 bytes announced $80 are there, so $80 are missing; the text gives the number in
  // hex. Json::array is spelled out so that the braces cannot be taken for an object.
  EXPECT_EQ(file["faults"], Json::array({{{"code", "truncated"},
                                          {"offset", 13},
                                          {"text", "Truncated file:  missing data in load block (0080 bytes missing)"}}}));
  // The run vector was complete before the fault, so its address still counts.
  EXPECT_EQ(file["run_address"], 0x2000);
  EXPECT_EQ(file["repaired_differs"], true);
}

TEST(BatchJson, WarnedFileWithInitCalls) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  // Offsets, from the sizes: $0800 at 2 (5 bytes), its init vector at 7 (6), the store to $D301 at
  // 13 (5), $3000 at 18 (5), and the second init vector at 23.
  const Bytes file = LoadFileBuilder().Segment(0x0800, rts).Init(0x0800).Segment(0xD301, {0xFE}).Segment(0x3000, rts).Init(0x3000);
  const ProgramResult result = RunOnFile(file, {"-json"});
  // A warning alone leaves the status at 0 and the verdict at sound.
  EXPECT_EQ(result.status, 0);
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& object = objects[0];
  EXPECT_EQ(object["verdict"], "sound");
  EXPECT_EQ(object["segments"], Json::array({Segment(2, 0x0800, 0x0800, false, false, false),
                                             Segment(7, 0x02E2, 0x02E3, false, true, false),
                                             Segment(13, 0xD301, 0xD301, false, false, true),
                                             Segment(18, 0x3000, 0x3000, false, false, false),
                                             Segment(23, 0x02E2, 0x02E3, false, true, false)}));
  // The segment number counts from 0 and is that of the init vector, not of the code it calls:
  // vectors 1 and 4 in the list above.
  EXPECT_EQ(object["init_calls"], Json::array({{{"address", 0x0800}, {"segment", 1}}, {{"address", 0x3000}, {"segment", 4}}}));
  EXPECT_EQ(object["run_address"], nullptr);
  // This is the whole list: with two init calls, the file draws no warning for its lack of a run
  // address. The offset 2 is that of the header of the segment warned of.
  EXPECT_EQ(object["warnings"],
            Json::array({{{"code", "low-memory"},
                          {"count", 1},
                          {"offsets", {2}},
                          {"text", "Segment 0800-0800 loads into $0700-$1FFF, where DOS 2.x and its buffers live, and "
                                   "may overwrite DOS."}}}));
  EXPECT_EQ(object["repaired_differs"], false);
}

TEST(BatchJson, ChecksumsAloneLeaveOutTheLoad) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  // The same record but for the fingerprint and the repair check, null.
  const Json full = Objects(RunOnFile(sound, {"-json"}).out).at(0);
  // at(0) throws when there is no object, which GoogleTest reports as a failure, where [0] on an
  // empty vector would be undefined behaviour.
  Json alone = Objects(RunOnFile(sound, {"-json", "-checksums"}).out).at(0);
  EXPECT_EQ(alone["fingerprint"], nullptr);
  EXPECT_EQ(alone["repaired_differs"], nullptr);
  // The expected record is made from the full one, so every other field, loaders and segments
  // included, must be the same with -checksums and without.
  Json expected = full;
  expected["fingerprint"] = nullptr;
  expected["repaired_differs"] = nullptr;
  // The records come from two runs, whose input files may have been written in different seconds.
  expected.erase("mtime");
  alone.erase("mtime");
  EXPECT_EQ(alone, expected);
  // Without -json the switch is refused with status 1 before any file is reported.
  CheckRun({.args = {"-batch", "-checksums", "in.xex"},
            .inputs = {{"in.xex", sound}},
            .out = "-checksums works only with -json\n",
            .status = 1});
}

TEST(BatchJson, DegenerateFilesKeepABoundedRecord) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  // 12,000 one-byte stores to COLBK, each a segment and a warning of its own:
  // one warning entry with the count and the first offsets, and the first
  // 10,000 segments with the count of all.
  LoadFileBuilder file;
  // The cast wraps at 256; the values do not matter, only that each store is a segment of its own,
  // 4 bytes of addresses and 1 of data.
  for (int i = 0; i < 12000; ++i) file.Segment(0xD01A, {static_cast<uint8_t>(i)});
  const ProgramResult result = RunOnFile(file, {"-json"});
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), 1u);
  const Json& object = objects[0];
  // The list stops at 10,000 entries. segments_total and truncated tell a reader that it is not
  // complete, and the total of init calls is given even when it is 0.
  EXPECT_EQ(object["segments"].size(), 10000u);
  EXPECT_EQ(object["segments_total"], 12000);
  EXPECT_EQ(object["init_calls_total"], 0);
  EXPECT_EQ(object["truncated"], true);
  ASSERT_GE(object["warnings"].size(), 1u);
  const Json& first = object["warnings"][0];
  // All 12,000 warnings fall into one entry; its count is not cut, only its list of offsets.
  EXPECT_EQ(first["count"], 12000);
  // Ten offsets at most, 5 bytes apart from the first segment at 2: the tenth is 2 + 9 * 5 = 47.
  EXPECT_EQ(first["offsets"], (Json{2, 7, 12, 17, 22, 27, 32, 37, 42, 47}));
  // The text report still counts them all, and no-start too.
  const ProgramResult text = RunOnFile(file, {"-batch"});
  // 12,000 stores and one no-start, as the file has neither a run nor an init vector. The message
  // is cut to 200 characters to keep a failure readable.
  EXPECT_NE(text.out.find("(12001 warnings)"), std::string::npos) << text.out.substr(0, 200);
}

TEST(BatchJson, HeaderOnlyNotLoadAndUnreadableFiles) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  // One file for each way of not being sound: a header with nothing after it, a text of two bytes,
  // and a name with no file behind it.
  dir.Write("header.xex", {0xFF, 0xFF});
  dir.Write("text.txt", TextBytes("MZ"));
  const ProgramResult result = RunTolvane({"-json", "-batch", "header.xex", "text.txt", "missing.xex"}, dir.path());
  // The summary goes to standard error, so standard output holds nothing but JSON lines.
  EXPECT_EQ(result.err, "Files: 3, sound: 0, with warnings: 0, faulty: 1, not load files: 1, unreadable: 1\n");
  // This mix ends with 255, where a run whose worst file is faulty ends with 2.
  EXPECT_EQ(result.status, 255);
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), 3u);

  EXPECT_EQ(objects[0]["verdict"], "faulty");
  EXPECT_EQ(objects[0]["faults"],
            Json::array({{{"code", "header-only"}, {"offset", 2}, {"text", "No segment follows the header"}}}));
  // The two header bytes come back from the repair unchanged, so a faulty file does not have to
  // differ from its repair.
  EXPECT_EQ(objects[0]["repaired_differs"], false);

  const Json& text = objects[1];
  // The file was read, so it has the full set of fields with its size and checksums; what depends
  // on a load is null, and the lists are empty.
  EXPECT_EQ(Keys(text), loadFileKeys);
  EXPECT_EQ(text["verdict"], "not-load-file");
  EXPECT_EQ(text["size"], 2);
  EXPECT_EQ(text["fingerprint"], nullptr);
  EXPECT_EQ(text["segments"], Json::array());
  EXPECT_EQ(text["run_address"], nullptr);
  EXPECT_EQ(text["faults"],
            Json::array({{{"code", "not-load-file"}, {"offset", 0}, {"text", "Not an Atari 8-bit binary load format file"}}}));
  EXPECT_EQ(text["warnings"], Json::array());
  EXPECT_EQ(text["repaired_differs"], nullptr);
  for (const char* key : {"format", "intact", "loaders", "blocks"}) EXPECT_EQ(text[key], nullptr) << key;

  // Every list is there, empty, so that a query over them needs no test.
  EXPECT_EQ(objects[2], (Json{{"kind", "file"}, {"name", "missing.xex"}, {"verdict", "unreadable"},
                              {"reason", "No such file or directory"}, {"segments", Json::array()},
                              {"init_calls", Json::array()}, {"faults", Json::array()},
                              {"warnings", Json::array()}}));
}

// Names are JSON strings; one that is no UTF-8 has U+FFFD for each byte that
// is not, and its exact bytes in hex as name_bytes.
TEST(BatchJson, NamesWithBlanksLineEndsAndBytesThatAreNoUtf8) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  // The fourth name has a lone $E9, which is not UTF-8; the fifth spells its accented letters
  // properly as $C3 $A9 and must come through unchanged. The second has a line end inside it.
  const std::vector<std::string> names = {"with blank.xex", "two\nlines.xex", "tab\there \"quoted\".xex",
                                          "caf\xE9.xex", "\xC3\xA9t\xC3\xA9.xex"};
  std::string list;
  for (const std::string& name : names) {
    dir.Write(name, sound);
    // Each name ends with a zero byte, as one of them holds a line end and lines could not
    // separate them. The string is built by count because the literal "\0" would append nothing.
    list += name + std::string(1, '\0');
  }
  // No file is named among the arguments; -batch takes the names from standard input.
  const ProgramResult result = RunTolvane({"-batch", "-json"}, dir.path(), {.input = list});
  EXPECT_EQ(result.status, 0);
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(objects[index]["verdict"], "sound");
    // The name that is not UTF-8 differs from its JSON string and is checked after the loop.
    if (index == 3) continue;
    EXPECT_EQ(objects[index]["name"], names[index]);
    EXPECT_FALSE(objects[index].contains("name_bytes"));
  }
  // $EF $BF $BD is U+FFFD in UTF-8, put in place of the one byte $E9.
  EXPECT_EQ(objects[3]["name"], "caf\xEF\xBF\xBD.xex");
  // The hex digits spell the name byte for byte, e9 included, so a reader of the record can still
  // find the file.
  EXPECT_EQ(objects[3]["name_bytes"], "636166e92e786578");
  // Right after kind and name; a record whose name is proper UTF-8 leaves the field out.
  EXPECT_EQ(Keys(objects[3])[2], "name_bytes");
}

// A load file and the switches it is repaired with. No expected answer is stored, since the test
// gets it from the repair itself; title names the case in a failure.
struct RepairCase {
  const char* title;
  Bytes file;
  std::vector<std::string> switches;
};

// Each file either comes back from the repair as it is, or not.
const RepairCase repairCases[] = {
    {"sound, run vector last", sound, {}},
    {"run vector first", LoadFileBuilder().Run(0x2000).Segment(0x2000, rts), {}},
    {"run vector twice", LoadFileBuilder().Segment(0x2000, rts).Run(0x2000).Run(0x2000), {}},
    {"run vector bytewise", LoadFileBuilder().Segment(0x2000, rts).Segment(0x02E0, {0}).Segment(0x02E1, {0x20}), {}},
    {"repeated header", LoadFileBuilder().Segment(0x2000, rts).Header().Segment(0x3000, rts), {}},
    {"zero padding", Join({sound, Bytes(5, 0)}), {}},
    {"adjoining segments", LoadFileBuilder().Segment(0x2000, rts).Segment(0x2001, rts), {}},
    {"adjoining in reverse", LoadFileBuilder().Segment(0x2001, rts).Segment(0x2000, rts), {}},
    {"overlapping segments", LoadFileBuilder().Filled(0x2000, 16, 1).Filled(0x2008, 16, 2), {}},
    {"separate segments", LoadFileBuilder().Segment(0x2000, rts).Segment(0x2002, rts).Segment(0x1FFE, rts), {}},
    {"adjoining across an init call",
     LoadFileBuilder().Segment(0x3000, rts).Init(0x3000).Segment(0x3001, rts).Init(0x3001), {}},
    {"init vector with data after it", LoadFileBuilder().Segment(0x02E2, {0x00, 0x30, 1, 2, 3}).Segment(0x3000, rts), {}},
    {"init vector and a block after it",
     LoadFileBuilder().Segment(0x3000, rts).Segment(0x02E4, {1}).Init(0x3000), {}},
    {"adjoining around a hardware store",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0xD301, {0xFE}).Segment(0x2001, rts), {}},
    {"hardware store between far blocks",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0xD01A, {0}).Segment(0x3000, rts).Run(0x2000), {}},
    {"block before the run vector", LoadFileBuilder().Filled(0x02D0, 16, 0).Run(0x2000), {}},
    {"run vector with data around it", LoadFileBuilder().Segment(0x02DF, {0, 0, 0x20, 0}).Segment(0x2000, rts), {}},
    {"gap without -gaps", LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x0505, 0x10, 2), {}},
    {"gap with -gaps", LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x0505, 0x10, 2), {"-gaps", "10"}},
    {"gap wider than -gaps", LoadFileBuilder().Filled(0x0400, 0x100, 1).Filled(0x0515, 0x10, 2), {"-gaps", "10"}},
    {"no gap fill across the registers", LoadFileBuilder().Filled(0xBF00, 0x200, 1).Filled(0xD900, 0x10, 2), {"-gaps", "2000"}},
    {"header only", Bytes{0xFF, 0xFF}, {}},
    {"faulty", Join({sound, Bytes{0x00}}), {}},
};

// Runs the repair and compares its output with the input, then asks -json for its own answer. The
// two must agree in each case, so neither can change without the other.
TEST(BatchJson, RepairedDiffersAsTheRepairDoes) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  for (const RepairCase& c : repairCases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.xex", c.file);
    std::vector<std::string> repair = c.switches;
    // Two names make the program write the first, repaired, to the second.
    repair.insert(repair.end(), {"in.xex", "out.xex"});
    // The repair ends with status 0 for the faulty and the header-only case too, so the status
    // cannot tell whether anything was changed.
    ASSERT_EQ(RunTolvane(repair, dir.path()).status, 0);
    const bool differs = dir.Read("out.xex") != c.file;
    // The same switches go to both runs, as -gaps decides what the repair writes: between
    // $0400-$04FF and a block at $0505 lie 5 bytes, which -gaps 10 covers, but before one at $0515
    // lie 21, which it does not.
    std::vector<std::string> json = c.switches;
    json.insert(json.end(), {"-json", "in.xex"});
    const std::vector<Json> objects = Objects(RunTolvane(json, dir.path()).out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["repaired_differs"], differs);
  }
}

// The object of a disk image, then those of its files: each the object of its
// bytes as a loose file, with where it is on the disk and the faults of its
// sectors.
TEST(BatchJson, DiskImageAndTheFilesOnIt) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
  // In the status byte $20 is the lock bit of DOS 2, added to the $42 of an ordinary file; the
  // record has to show it as locked.
  dos.AddFile("GAME.COM", sound, 0x62);
  dos.BeginDirectory("SUB");
  // Taken while SUB is the open directory, since this sector is where the entry of CUT.COM is
  // changed later.
  const uint32_t sub = dos.DirectoryFirst();
  dos.AddFile("CUT.COM", truncated);
  dos.EndDirectory();
  DiskBuilder disk = dos.Build();
  // CUT.COM is the first entry of SUB, so its entry starts at byte 0 of the sector: the status,
  // then the count of sectors, low byte first.
  disk.Sector(sub)[1] = 9;  // CUT.COM takes 2 sectors, not 9
  TempDir dir;
  dir.Write("d.atr", disk.Atr());
  dir.Write("cut.xex", truncated);
  // The image's mtime is its file's, as a loose file's is.
  const ::utimbuf written{1797936179, 1797936179};
  // A fixed time lets the record be compared exactly. It has to be set after the image is written,
  // as writing would set it to the present.
  ASSERT_EQ(::utime(dir.File("d.atr").c_str(), &written), 0);
  const ProgramResult result = RunTolvane({"-json", "-batch", "d.atr", "cut.xex"}, dir.path());
  EXPECT_EQ(result.status, 2);
  const std::vector<Json> objects = Objects(result.out);
  // The image, its two files, then the loose file; the objects follow the order of the arguments.
  ASSERT_EQ(objects.size(), 4u);

  const Json& image = objects[0];
  EXPECT_EQ(Keys(image), (std::vector<std::string>{"kind", "name", "size", "crc32", "sha1", "md5", "mtime", "format",
                                                   "sector_size", "sectors", "boot_layout", "file_system", "volume",
                                                   "free_sectors", "boot", "files", "faults", "warnings"}));
  EXPECT_EQ(image["mtime"], "2026-12-22T10:42:59Z");
  EXPECT_EQ(image["kind"], "disk");
  EXPECT_EQ(image["name"], "d.atr");
  // An ATR file has a header of 16 bytes before its sectors: 16 + 92160 = 92176.
  EXPECT_EQ(image["size"], 16 + 720 * 128);
  EXPECT_EQ(image["format"], "ATR");
  EXPECT_EQ(image["sector_size"], 128);
  EXPECT_EQ(image["sectors"], 720);
  EXPECT_EQ(image["boot_layout"], nullptr);
  EXPECT_EQ(image["file_system"], "MyDOS");
  EXPECT_EQ(image["volume"], nullptr);
  // The free count is in bytes 3 and 4 of the VTOC, sector 360, low byte first. It is read from
  // the built disk, so it follows any change to the files above; the shift binds tighter than the
  // |.
  EXPECT_EQ(image["free_sectors"], disk.Sector(360)[3] | disk.Sector(360)[4] << 8);
  EXPECT_EQ(image["boot"], nullptr);
  // Files below SUB count, the directory itself does not.
  EXPECT_EQ(image["files"], 2);
  EXPECT_EQ(image["faults"], Json::array());
  EXPECT_EQ(image["warnings"], Json::array());

  const Json& game = objects[1];
  std::vector<std::string> onImageKeys = loadFileKeys;
  // The fields for the place on the disk follow kind and name; the rest keeps the order of a loose
  // file.
  onImageKeys.insert(onImageKeys.begin() + 2, {"image", "path", "locked", "sectors"});
  EXPECT_EQ(Keys(game), onImageKeys);
  EXPECT_EQ(game["name"], "d.atr!GAME.COM");
  EXPECT_EQ(game["image"], "d.atr");
  EXPECT_EQ(game["path"], "GAME.COM");
  EXPECT_EQ(game["locked"], true);
  EXPECT_EQ(game["sectors"], 1);
  EXPECT_EQ(game["verdict"], "sound");
  // The checksum of the loose file: it is taken over the file's 13 bytes, not over the sector that
  // holds them.
  EXPECT_EQ(game["crc32"], "03b30c3b");

  // Past the fields of where it is, a file on a disk is the loose file with
  // the faults of its sectors after its own.
  Json cut = objects[2];
  // Copies and not references, because both objects lose fields before they are compared.
  Json loose = objects[3];
  EXPECT_EQ(cut["path"], "SUB/CUT.COM");
  EXPECT_EQ(cut["sectors"], 2);
  Json faults = loose["faults"];
  // The fault of the chain comes after the truncation found in the bytes. It has no offset, as it
  // belongs to the directory and not to a place in the file.
  faults.push_back({{"code", "count"}, {"text", "the directory gives 9 sectors, the chain has 2"}});
  EXPECT_EQ(cut["faults"], faults);
  // The faults were compared just above. The loose object has no image, path, locked or sectors;
  // erasing a key that is not there does nothing.
  for (const char* key : {"kind", "name", "image", "path", "locked", "sectors", "faults", "mtime"}) {
    cut.erase(key);
    loose.erase(key);
  }
  EXPECT_EQ(cut, loose);
}

// In every file system, the object of a file on a disk is that of its bytes
// as a loose file: the same CRC-32, SHA-1, fingerprint, segments, faults and
// warnings.
TEST(BatchJson, AFileOnADiskHasTheObjectOfItsBytesInEveryFileSystem) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  const std::string examples = std::string(TOLVANE_SOURCE_DIR) + "/examples/";
  // Sound, faulty and warned files and one that is no load file, so that each sort of record is
  // compared, not only that of a good program.
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"HELLO.XEX", ReadFileBytes(examples + "hello.xex")},
      {"BROKEN.XEX", ReadFileBytes(examples + "broken.xex")},
      {"SOUND.COM", sound},
      {"CUT.COM", truncated},
      {"LOW.COM", LoadFileBuilder().Segment(0x0800, rts).Init(0x0800)},
      {"TEXT.TXT", TextBytes("10 PRINT 1\n")},
  };
  // Builds a DOS 2 style disk with all the files, under SUB when below is true, so that one of
  // these systems is also read through a directory.
  const auto dos = [&](Dos2Disk::Kind kind, uint16_t sectorSize, uint32_t sectors, bool below) {
    Dos2Disk disk(kind, sectorSize, sectors);
    if (below) disk.BeginDirectory("SUB");
    for (const auto& [name, bytes] : files) disk.AddFile(name, bytes);
    return disk.Build().Atr(BootLayout::Physical);
  };
  SpartaDisk sparta(256, 720);
  sparta.BeginDirectory("SUB");
  for (const auto& [name, bytes] : files) sparta.AddFile(name, bytes);
  const std::vector<std::pair<std::string, Bytes>> images = {
      {"DOS 2.0S", dos(Dos2Disk::Kind::Dos2, 128, 720, false)},
      {"DOS 2.0D", dos(Dos2Disk::Kind::Dos2, 256, 720, false)},
      {"DOS 2.5", dos(Dos2Disk::Kind::Dos25, 128, 1040, false)},
      {"MyDOS", dos(Dos2Disk::Kind::MyDos, 128, 720, true)},
      {"SpartaDOS 2.x", sparta.Build().Atr()},
  };
  TempDir dir;
  std::vector<std::string> loose = {"-json", "-batch"};
  for (const auto& [name, bytes] : files) {
    dir.Write(name, bytes);
    // The names are given in the order of the list, and the results are matched by index; the
    // disks get their files in that order too.
    loose.push_back(name);
  }
  // One run over the loose files serves as the reference for all five images.
  const std::vector<Json> looseObjects = Objects(RunTolvane(loose, dir.path()).out);
  ASSERT_EQ(looseObjects.size(), files.size());
  for (const auto& [fileSystem, image] : images) {
    SCOPED_TRACE(fileSystem);
    // Each image replaces the one before under the same name.
    dir.Write("d.atr", image);
    const std::vector<Json> objects = Objects(RunTolvane({"-json", "-batch", "d.atr"}, dir.path()).out);
    ASSERT_EQ(objects.size(), files.size() + 1);
    EXPECT_EQ(objects[0]["file_system"], fileSystem);
    for (std::size_t index = 0; index < files.size(); ++index) {
      SCOPED_TRACE(files[index].first);
      Json onDisk = objects[index + 1];
      Json alone = looseObjects[index];
      // Only a search, as the path has SUB/ in front on the disks that use a directory.
      EXPECT_EQ(onDisk["path"].get<std::string>().find(files[index].first) != std::string::npos, true);
      // Where it stands and when its file was written belong to the file, not to the bytes.
      for (const char* key : {"name", "image", "path", "locked", "sectors", "mtime"}) {
        onDisk.erase(key);
        alone.erase(key);
      }
      // The faults are compared here too, so an undamaged disk must add none of its own to a file.
      EXPECT_EQ(onDisk, alone);
    }
  }
}

TEST(BatchJson, DisksWithoutFilesOrNotRead) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  DiskBuilder boot(256, 720);
  // The fields of a boot sector: byte 1 counts the sectors, bytes 2 and 3 are the load address, 4
  // and 5 the init address, low byte first. The low bytes are left at zero, which gives $3000 and
  // $3100.
  boot.Sector(1)[1] = 2;
  boot.Sector(1)[3] = 0x30;
  boot.Sector(1)[5] = 0x31;
  SpartaDisk sparta(128, 720, 0x21, "GAMES 1");
  TempDir dir;
  dir.Write("boot.atr", boot.Atr(BootLayout::Physical));
  dir.Write("sparta.atr", sparta.Build().Atr());
  // Only four bytes, far too short for a header: the image is known as ATX, but nothing in it can
  // be read.
  dir.Write("game.atx", TextBytes("AT8X"));
  const std::vector<Json> objects = Objects(RunTolvane({"-json", "boot.atr"}, dir.path()).out);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["file_system"], "none");
  EXPECT_EQ(objects[0]["boot_layout"], "sio2pc");  // nothing in the third sector
  // Null and not 0: without a file system there is no count of free sectors. The count of files,
  // on the other hand, is 0.
  EXPECT_EQ(objects[0]["free_sectors"], nullptr);
  EXPECT_EQ(objects[0]["boot"], (Json{{"sectors", 2}, {"load_address", 0x3000}, {"init_address", 0x3100}}));
  EXPECT_EQ(objects[0]["files"], 0);

  const std::vector<Json> more = Objects(RunTolvane({"-json", "-batch", "sparta.atr", "game.atx"}, dir.path()).out);
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0]["file_system"], "SpartaDOS 2.x");
  // The blank of the volume name is written as %20.
  EXPECT_EQ(more[0]["volume"], "GAMES%201");
  const Json& atx = more[1];
  EXPECT_EQ(atx["format"], "ATX");
  // The fields stay in the record as null, so a query over mixed images finds the same names in
  // each.
  for (const char* key : {"sector_size", "sectors", "boot_layout", "file_system", "volume", "free_sectors", "boot"}) {
    EXPECT_EQ(atx[key], nullptr) << key;
  }
  EXPECT_EQ(atx["faults"], Json::array({{{"code", "atx-structure"}, {"text", "in the ATX image, the header is cut short at 4 bytes"}}}));
}

// Fill after a complete program, a SpartaDOS X executable and a MADS
// relocatable file: what is intact, the blocks, and the loaders.
TEST(BatchJson, IntactFilesAndExecutables) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  TempDir dir;
  // The letters in front fix the order in which the directory is listed, which the indexes below
  // depend on. Read as a block, the seven zeros are the addresses $0000-$0000, one byte of data,
  // and two bytes of a further header that breaks off.
  dir.Write("a-padded.xex", Join({sound, Bytes(7, 0)}));
  dir.Write("b-cut.xex", truncated);
  // Three blocks: a relocatable one of 9 bytes at 0, the symbol START at 9 taking 13 bytes, and at
  // 22 one for $4000-$4000 that ends before its data.
  dir.Write("c-sdx.com", LoadFileBuilder(false)
                              .Word(0xFFFE).Raw({0x01, 0x00}).Word(0x0010).Word(0x0001).Raw({0x60})
                              .Word(0xFFFC).Raw({0x01}).Word(0x0000).Raw(TextBytes("START   "))
                              .Word(0xFFFA).Word(0x4000).Word(0x4000));
  // An ordinary header for $0000-$0002, with MR as the first two of its three bytes of data.
  dir.Write("d-mads.obx", LoadFileBuilder().Word(0x0000).Word(0x0002).Raw(TextBytes("MR")).Raw({0x60}));
  const ProgramResult result = RunTolvane({"-json", "-batch", "-jobs", "1", "."}, dir.path());
  const std::vector<Json> objects = Objects(result.out);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(Keys(objects[2]), loadFileKeys);

  const Json& padded = objects[0];
  EXPECT_EQ(padded["verdict"], "faulty");
  EXPECT_EQ(padded["format"], "xex");
  // The program is complete before the fill, so the file is intact although its verdict is faulty.
  EXPECT_EQ(padded["intact"], true);
  // The worst outcome gives the reason: loading over DUP is the lesser one.
  const Json endInHeader = {{"verdict", "fails"},
                            {"reason", "end of file inside a header: error 136, the run address is not used"},
                            {"init_calls", Json::array()},
                            {"run", nullptr},
                            {"opens", true}};
  EXPECT_EQ(padded["loaders"]["dos2"], endInHeader);
  // The same fill that makes dos2 fail does not keep this loader from reaching the run address.
  EXPECT_EQ(padded["loaders"]["altirra"],
            (Json{{"verdict", "runs"}, {"reason", nullptr}, {"init_calls", Json::array()}, {"run", 0x2000}, {"opens", true}}));
  EXPECT_EQ(objects[1]["intact"], false);

  const Json& sdx = objects[2];
  EXPECT_EQ(sdx["verdict"], "faulty");
  EXPECT_EQ(sdx["format"], "sdx");
  EXPECT_EQ(sdx["intact"], nullptr);
  EXPECT_EQ(sdx["fingerprint"], nullptr);
  EXPECT_EQ(sdx["segments"], Json::array());
  EXPECT_EQ(sdx["repaired_differs"], nullptr);
  // Offsets and addresses are decimal in JSON, so the load address $0010 is 16. The symbol loses
  // the blanks that fill it up to eight characters.
  EXPECT_EQ(sdx["blocks"],
            Json::array({{{"type", "relocatable"}, {"offset", 0}, {"number", 1}, {"memory", 0}, {"address", 16}, {"length", 1}},
                         {{"type", "symbols"}, {"offset", 9}, {"number", 1}, {"address", 0}, {"symbol", "START"}, {"length", 0}}}));
  // The number in the text is hex: $0016 is the offset 22.
  EXPECT_EQ(sdx["faults"], Json::array({{{"code", "past-end"}, {"offset", 22}, {"text", "Block at 0016 runs past the end of the file"}}}));
  // None of the three even opens the file, as opens tells; in the padded file DOS 2 fails only
  // after it has opened it.
  for (const char* loader : {"dos2", "atari800", "altirra"}) {
    EXPECT_EQ(sdx["loaders"][loader], (Json{{"verdict", "fails"},
                                            {"reason", "needs SpartaDOS X"},
                                            {"init_calls", Json::array()},
                                            {"run", nullptr},
                                            {"opens", false}}))
        << loader;
  }

  const Json& mads = objects[3];
  EXPECT_EQ(mads["verdict"], "sound");
  EXPECT_EQ(mads["format"], "mads");
  EXPECT_EQ(mads["faults"], Json::array());
  // The length counts all the data after the addresses, the two letters MR and the one byte of
  // code.
  EXPECT_EQ(mads["blocks"], Json::array({{{"type", "program"}, {"offset", 0}, {"address", 0}, {"length", 3}}}));
}

// The manual page's schema names every field, fault and warning code.
TEST(BatchJson, ManualPageNamesEveryFieldAndCode) {
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  const std::string page = RepositoryText("Tolvane.1");
  TempDir dir;
  dir.Write("sound.xex", sound);
  // The odd byte in the name brings name_bytes into the output, so that the page is searched for
  // it as well.
  dir.Write("odd\xE9.xex", truncated);
  Dos2Disk dos(Dos2Disk::Kind::MyDos, 128, 720);
  dos.AddFile("GAME.COM", sound);
  dir.Write("disk.atr", dos.Build().Atr());
  dir.Write("boot.atr", DiskBuilder(128, 720).Atr());
  const ProgramResult result = RunTolvane({"-json", "-batch", "-jobs", "1", "."}, dir.path());
  // Field names are collected from real records, so a new one must be documented before this
  // passes. Values that these few files do not bring out are added by hand below. A word that
  // comes twice is just searched twice.
  std::vector<std::string> words;
  for (const Json& object : Objects(result.out)) {
    for (const std::string& key : Keys(object)) words.push_back(key);
    // A disk image has no segments, a file no boot record.
    if (object.contains("segments")) {
      for (const Json& segment : object["segments"]) {
        for (const std::string& key : Keys(segment)) words.push_back(key);
      }
    }
    if (object.contains("boot") && object["boot"].is_object()) {
      for (const std::string& key : Keys(object["boot"])) words.push_back(key);
    }
  }
  // Were the images not read, their fields would be missing from the list and the search would
  // pass without having looked for them.
  ASSERT_TRUE(std::find(words.begin(), words.end(), "boot_layout") != words.end()) << "no disk image read";
  words.insert(words.end(), {"file", "disk", "logical", "physical", "sio2pc"});
  // The loaders, the executables and their blocks.
  words.insert(words.end(), {"dos2", "atari800", "altirra", "verdict", "reason", "runs", "runs-differently", "fails",
                             "init_calls", "run", "opens",
                             "xex", "sdx", "mads", "type", "number", "memory", "symbol", "length", "fixed",
                             "relocatable", "fixups", "symbol-fixups", "symbols", "program", "address-updates",
                             "symbol-updates", "public-symbols", "past-end", "unknown-block"});
  // Taken from the program's own table, so a code added there is looked for without a change here.
  for (const disk::DiskFaultRow& row : disk::diskFaultTable) words.emplace_back(row.word);
  words.insert(words.end(), {"reason", "address", "segment", "code", "offset", "text", "sound", "faulty",
                             "not-load-file", "unreadable", "header-only", "end-of-file", "end-in-start-address",
                             "end-in-end-address", "garbage-fill", "invalid-range", "truncated", "no-start",
                             "run-unloaded", "init-unloaded", "low-memory", "basic-area", "os-area",
                             "hardware-store", "run-bytewise", "init-bytewise", "zero-padding", "overlap"});
  for (const std::string& word : words) {
    // In troff a minus is written "\-".
    std::string written;
    // Turns not-load-file into not\-load\-file. The word has to fill a .B line by itself, so a
    // mention in running text does not count.
    for (const char c : word) written += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(".B " + written + "\n"), std::string::npos) << word;
  }
}

}  // namespace

namespace {

// A disk that holds a file for each fault a file's sectors can have on a DOS 2
// disk, a sound file, an executable and a text with a fault of their own.
Bytes DiskWithEveryFileFault() {
  // 2 + 4 + 288 + 6 = 300 bytes, which at 125 to a sector fill two and part of a third: enough for
  // a middle and a last sector to damage.
  const Bytes longer = LoadFileBuilder().Filled(0x3000, 0x120, 1).Run(0x3000);  // three sectors
  Dos2Disk dos(Dos2Disk::Kind::Dos2, 128, 720);
  dos.AddFile("OK.COM", sound);
  const std::vector<uint32_t> number = dos.AddFile("NUMBER.COM", longer);
  const std::vector<uint32_t> link = dos.AddFile("LINK.COM", longer);
  const std::vector<uint32_t> loop = dos.AddFile("LOOP.COM", longer);
  const std::vector<uint32_t> crossing = dos.AddFile("CROSS.COM", sound);
  // Asked before the file is added, when the next entry is the one the file will get.
  const uint32_t countEntry = dos.NextEntry();
  dos.AddFile("COUNT.COM", sound);
  const std::vector<uint32_t> bytes = dos.AddFile("BYTES.COM", longer);
  // The low bit of the status byte marks a file open for output, one that was never closed.
  dos.AddFile("OPEN.COM", sound, 0x43);
  // A MADS relocatable file, whose record has the faults of its structure.
  dos.AddFile("OPEN.OBX", LoadFileBuilder().Word(0x0000).Word(0x0002).Raw(TextBytes("MR")).Raw({0x60}), 0x43);
  const uint32_t textEntry = dos.NextEntry();
  dos.AddFile("TEXT.TXT", TextBytes("Read me first\n"));
  DiskBuilder disk = dos.Build();
  // The link bytes: the file number and the next sector's high bits, its low
  // byte, the count of bytes.
  const auto linkTo = [&](uint32_t sector, uint32_t next) {
    // A reference, so the changes go straight into the disk. The upper six bits of byte 125 are
    // the file number and stay; the lower two take the high bits of the next sector. For 1000,
    // which is $3E8, they become 3 and byte 126 becomes $E8.
    Bytes& data = disk.Sector(sector);
    data[125] = static_cast<uint8_t>((data[125] & 0xFC) | next >> 8);
    data[126] = static_cast<uint8_t>(next);
  };
  // Flips the lowest bit of the file number in the second sector, which then no longer agrees with
  // the directory entry.
  disk.Sector(number[1])[125] ^= 0x04;
  // The link points past the last of the 720 sectors.
  linkTo(link[0], 1000);
  // The last sector leads back to the first, so a reader that only follows links would never come
  // to an end.
  linkTo(loop[2], loop[0]);
  // The chain runs on into a sector that belongs to NUMBER.COM.
  linkTo(crossing[0], number[2]);
  // One more than the 125 bytes of data that a sector has room for.
  disk.Sector(bytes[0])[127] = 126;
  // The directory starts at sector 361, with eight entries of 16 bytes to a sector, and byte 1 of
  // an entry is the low byte of its count. COUNT.COM is entry 5: sector 361, byte 81. TEXT.TXT is
  // entry 9: sector 362, byte 17.
  disk.Sector(361 + countEntry / 8)[countEntry % 8 * 16 + 1] = 9;
  disk.Sector(361 + textEntry / 8)[textEntry % 8 * 16 + 1] = 9;
  return disk.Atr();
}

// What the text report's line says of a file, in the JSON record's words.
std::string TextVerdict(const std::string& line) {
  // The name ends at the first colon and blank, so no name in the test may hold that pair.
  const std::size_t name = line.find(": ");
  const std::string said = line.substr(name + 2);
  // Tested first, so that a line with an error in it counts as faulty whatever words it starts
  // with.
  if (said.starts_with("[") || said.find("Error:") != std::string::npos) return "faulty";
  if (said.starts_with("Ok!")) return "sound";
  if (said.starts_with("not a load file") || said.starts_with("Not an Atari")) return "not-load-file";
  if (said.starts_with("unreadable:")) return "unreadable";
  // No record has this verdict, so a line in words unknown here fails the comparison and is not
  // passed over.
  return "?";
}

using VerdictAgreement = ArchiveToolsTest;

// The record's verdict is the one the text line gives and the summary counts,
// for loose files, files on an image with each fault of a file's sectors, and
// the members of an archive that holds them all.
TEST_F(VerdictAgreement, RecordLineAndSummaryCountAlike) {
  if (IsSkipped() || HasFailure()) return;
  if (auto missing = JsonMissing()) {
    if (UnderCi()) FAIL() << *missing;
    GTEST_SKIP() << *missing;
  }
  Put("d.atr", DiskWithEveryFileFault());
  Put("sound.xex", sound);
  Put("cut.xex", truncated);
  Put("notes.txt", TextBytes("Read me first\n"));
  // The archive holds the image as well as the loose files, so each file on the disk is met a
  // second time through the archive.
  Shell("zip -q -X pack.zip d.atr sound.xex cut.xex notes.txt");
  const std::vector<std::string> args = {"-batch", "d.atr", "sound.xex", "cut.xex", "notes.txt", "pack.zip"};
  const ProgramResult text = RunTolvane(args, dir.path());
  std::vector<std::string> jsonArgs = args;
  // The arguments are otherwise the same, so both runs see the same files and must end with the
  // same status.
  jsonArgs.insert(jsonArgs.begin(), "-json");
  const ProgramResult json = RunTolvane(jsonArgs, dir.path());
  EXPECT_EQ(text.status, json.status);

  std::map<std::string, std::string> told;  // by name, what the text line says
  for (const std::string& line : SplitLines(text.out)) {
    // The lines for an image or an archive as a whole give no verdict on a file; on the JSON side
    // the test of kind leaves out their records.
    if (line.find(": disk image:") != std::string::npos || line.find(": archive:") != std::string::npos) continue;
    told[line.substr(0, line.find(": "))] = TextVerdict(line);
  }
  std::map<std::string, int> counted;
  std::size_t files = 0;
  for (const Json& record : Objects(json.out)) {
    if (record["kind"] != "file") continue;
    ++files;
    const std::string name = record["name"];
    const std::string verdict = record["verdict"];
    ++counted[verdict];
    SCOPED_TRACE(name);
    // Checked before the lookup, because [] on a map would add the missing name and spoil the
    // comparison of the counts at the end.
    ASSERT_TRUE(told.contains(name));
    EXPECT_EQ(verdict, told[name]);
    // The record lists the fault that makes it faulty.
    if (verdict == "faulty") {
      EXPECT_NE(record["faults"], Json::array());
    }
  }
  // The loop finds records without a line; this finds lines without a record.
  EXPECT_EQ(files, told.size());
  // Each fault of the image's files, and of the copies of them in the archive.
  EXPECT_EQ(counted["faulty"], 2 * 9 + 2);
  // The counts are taken from the records, so the summary of the text run is held against the JSON
  // run. The two images are the loose one and its copy in the archive, with ten files each.
  EXPECT_EQ(text.err, "Files: " + std::to_string(files) + ", sound: " + std::to_string(counted["sound"]) +
                          ", with warnings: 0, faulty: " + std::to_string(counted["faulty"]) +
                          ", not load files: " + std::to_string(counted["not-load-file"]) +
                          ", unreadable: 0, images: 2, files on images: 20, archives: 1, members: 4\n");
}

}  // namespace
