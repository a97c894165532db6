// CAS tape images in the collection report: the tape's line, its files named
// TAPE!N, each checked as the same bytes would be loose, the JSON record, a
// file on a tape as the source, and -extract.

#include <gtest/gtest.h>

#include <string>

#include "RunCase.h"
#include "support/TapeImageBuilder.h"

namespace {

const Bytes sound = LoadFileBuilder().Segment(0x2000, Bytes(300, 0xEA)).Run(0x2000);
const Bytes truncated = LoadFileBuilder().RawSegment(0x3000, 0x30FF, Bytes(0x80, 0xEA));
const Bytes boot = Join({BootHeader(2, 0x0700, 0x0706), Bytes(250, 0x60)});

// A boot file, a load file, a truncated load file, and a load file whose
// second record has a damaged checksum.
Bytes Tape() {
  Bytes tape = TapeBuilder().File(boot).File(sound).File(truncated).File(sound);
  // The last file's second record: the FUJI chunk, then 3 + 4 + 3 + 1 records before it.
  const std::size_t record = 8 + 17 + 11 * (8 + 132) + 8;
  tape.at(record + 131) ^= 0x01;
  return tape;
}

TEST(TapeImages, TheTapesLineAndItsFiles) {
  CheckRun({.args = {"-batch", "game.cas"},
            .inputs = {{"game.cas", Tape()}},
            .out = "game.cas: tape image: CAS, 14 records, 4 files (boot: 2 records to 0700-07FF, init 0706)\n"
                   "game.cas!1: not a load file (256 bytes)\n"
                   "game.cas!2: Ok!\n"
                   "game.cas!3: Error:  Truncated file:  missing data in load block (0080 bytes missing)\n"
                   "game.cas!4: [checksum: record 12 has the checksum $1C, its bytes sum to $1D] Ok!\n",
            .err = "Files: 4, sound: 1, with warnings: 0, faulty: 2, not load files: 1, unreadable: 0, images: 1, "
                   "files on images: 4\n",
            .status = 2});
}

TEST(TapeImages, TheJsonRecordOfATape) {
  TempDir dir;
  dir.Write("game.cas", Tape());
  const ProgramResult result = RunTolvane({"-batch", "-json", "game.cas"}, dir.path());
  const std::string first = result.out.substr(0, result.out.find('\n'));
  EXPECT_EQ(first.substr(0, first.find(",\"size\"")), R"({"kind":"tape","name":"game.cas")");
  EXPECT_NE(first.find(R"("format":"CAS","records":14,"description":"Tolvane test tape",)"
                       R"("boot":{"records":2,"load_address":1792,"init_address":1798},"files":4,"faults":[],"warnings":[]})"),
            std::string::npos)
      << first;
  EXPECT_NE(result.out.find(R"({"kind":"file","name":"game.cas!4","image":"game.cas","path":"4","locked":false,"sectors":4,"verdict":"faulty")"),
            std::string::npos);
}

TEST(TapeImages, AFileOnATapeAsTheSourceAndExtracted) {
  TempDir dir;
  dir.Write("game.cas", Tape());
  dir.Write("sound.xex", sound);
  for (const char* switches : {"-d", "-xa"}) {
    const ProgramResult loose = RunTolvane({switches, "sound.xex"}, dir.path());
    const ProgramResult onTape = RunTolvane({switches, "game.cas!2"}, dir.path());
    std::string renamed = loose.out;
    for (std::size_t at = renamed.find("sound.xex"); at != std::string::npos; at = renamed.find("sound.xex", at))
      renamed.replace(at, 9, "game.cas!2");
    EXPECT_EQ(onTape.out, renamed);
    EXPECT_EQ(onTape.status, loose.status);
  }
  const ProgramResult extracted = RunTolvane({"-batch", "-extract", "out", "game.cas"}, dir.path());
  EXPECT_EQ(extracted.status, 2);
  EXPECT_EQ(dir.Read("out/game.cas/1"), boot);
  EXPECT_EQ(dir.Read("out/game.cas/2"), sound);
  EXPECT_EQ(dir.Read("out/game.cas/3"), truncated);

  // Without -batch, a tape gets the hint that a disk image gets.
  const ProgramResult bare = RunTolvane({"game.cas"}, dir.path());
  EXPECT_EQ(bare.err, banner + "game.cas is a tape image: \"Tolvane -batch game.cas\" checks the files on it\n");
}

}  // namespace
