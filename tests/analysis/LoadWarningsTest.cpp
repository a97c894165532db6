// Load warnings: the table's invariants, and each warning on the smallest file
// that shows it.

#include "analysis/LoadWarnings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/LoadFileBuilder.h"

namespace {

// A row is found by its position, its word serves as an identifier, and its predicate is the part
// of a sentence that follows a subject.
TEST(LoadWarnings, TableRowsAreInCodeOrderWithUniqueWordsAndWholeSentences) {
  std::set<std::string_view> words;
  for (std::size_t index = 0; index < analysis::warningTable.size(); ++index) {
    const analysis::WarningRow& row = analysis::warningTable[index];
    SCOPED_TRACE(std::string(row.word));
    // Each code's numeric value must equal its row's index, so a row put in out of order fails
    // here.
    EXPECT_EQ(static_cast<std::size_t>(row.code), index);
    // The insert reports false in its second member when the word is already in the set.
    EXPECT_TRUE(words.insert(row.word).second) << "word used twice";
    ASSERT_FALSE(row.word.empty());
    for (const char c : row.word) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '-') << "word of lower-case letters and dashes";
    // This has to stop the test, because front() and back() below are undefined on an empty view.
    ASSERT_FALSE(row.predicate.empty());
    // The cast keeps a char with its high bit set from reaching islower as a negative number,
    // which is undefined.
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(row.predicate.front()))) << "the sentence goes on from its subject";
    EXPECT_EQ(row.predicate.back(), '.');
    EXPECT_EQ(row.predicate.find('\n'), std::string_view::npos);
  }
  // Overlap has to stay the last code. A code added after it, with its row, makes the table longer
  // than this sum, so this line must then name the new last code.
  EXPECT_EQ(static_cast<std::size_t>(analysis::WarningCode::Overlap) + 1, analysis::warningTable.size());
}

// Runs the whole chain on the bytes of one file: scan the segments, summarize them, read the init
// routines without running them, then look for warnings. The scan and the summary feed both later
// steps.
std::vector<analysis::Warning> Warnings(const Bytes& file) {
  const xex::LoadScan scan = xex::ScanLoadFile(file);
  const xex::LoadSummary facts = xex::SummarizeLoad(scan, file);
  // The stores found in init routines go in beside the scan, so that a PORTB change made by code
  // can count as well as one made by a segment loaded at $D301.
  return analysis::FindWarnings(scan, facts, analysis::ReadInits(scan, facts, file).stores, file);
}

// Keeps the order and the repeats of the warnings, so a vector loaded in two one-byte segments
// yields its word twice.
std::vector<std::string> Words(const Bytes& file) {
  std::vector<std::string> words;
  for (const analysis::Warning& warning : Warnings(file)) {
    words.emplace_back(analysis::WarningWord(warning.code));
  }
  return words;
}

// 20 one-byte segments at $3000, $3002, ..., then one more over the first
// of them or between the first two: past the few segments compared pair by pair.
Bytes ManySegmentsThenOne(bool overTheFirst) {
  LoadFileBuilder file;
  // The segments fill the even addresses $3000 to $3026 and leave each odd one between them free.
  for (int at = 0; at < 20; ++at) file.Segment(static_cast<uint16_t>(0x3000 + 2 * at), {0x60});
  // $3000 repeats an occupied address, while $3001 falls in the first gap and touches nothing,
  // although it has a neighbour on both sides.
  file.Segment(overTheFirst ? 0x3000 : 0x3001, {0x60});
  return file.Run(0x3000);
}

// The words are the complete list expected: an empty list means that the file must give no warning
// at all.
struct WarningCase {
  const char* title;
  Bytes file;
  std::vector<std::string> words;  // in file order
};

// A lone RTS is the smallest block that can serve both as data and as an init routine: it returns
// at once and leaves PORTB alone. It must be defined before the table below, which copies it
// during the same start-up initialization.
const Bytes rts = {0x60};

// Order within a file matters in many rows. PORTB is judged as it stands when a block loads, so
// $FE stored before a block at $C000 silences os-area and the same store after it does not. For
// the init vector, loading $00 at $02E2 first makes the address $0000, which is not loaded, and
// gives init-unloaded; loading $20 at $02E3 first already makes $2000, which is. The range edges
// are tried with single bytes: $0600 plus $101 bytes ends at $0700, one byte into the DOS area.
const WarningCase cases[] = {
    {"run address into a loaded block", LoadFileBuilder().Segment(0x2000, rts).Run(0x2000), {}},
    {"init call into a loaded block", LoadFileBuilder().Segment(0x3000, rts).Init(0x3000), {}},
    {"no run or init address", LoadFileBuilder().Segment(0x2000, rts), {"no-start"}},
    // The fault ends the file: a missing start repeats it.
    {"header only", LoadFileBuilder(), {}},
    {"run address outside every block", LoadFileBuilder().Segment(0x2000, rts).Run(0x3000), {"run-unloaded"}},
    {"init call before its block is loaded",
     LoadFileBuilder().Init(0x3000).Segment(0x3000, rts).Run(0x3000),
     {"init-unloaded"}},
    {"page 6 is free", LoadFileBuilder().Segment(0x0600, rts).Run(0x0600), {}},
    {"DOS area", LoadFileBuilder().Segment(0x1FFF, rts).Run(0x1FFF), {"low-memory"}},
    {"DOS area from page 7", LoadFileBuilder().Filled(0x0600, 0x101, 0x60).Run(0x0600), {"low-memory"}},
    {"BASIC area", LoadFileBuilder().Segment(0x2000, rts).Segment(0xBFFF, rts).Run(0x2000), {"basic-area"}},
    {"OS ROM below the registers", LoadFileBuilder().Segment(0xCFFF, rts).Run(0xCFFF), {"os-area"}},
    {"OS ROM above the registers", LoadFileBuilder().Segment(0x2000, rts).Segment(0xD800, rts).Run(0x2000), {"os-area"}},
    {"OS ROM after a PORTB store",
     LoadFileBuilder().Segment(0xD301, {0xFE}).Segment(0xC000, rts).Run(0xC000),
     {}},
    {"PORTB store after the OS ROM block",
     LoadFileBuilder().Segment(0xC000, rts).Segment(0xD301, {0xFE}).Run(0xC000),
     {"os-area"}},
    // PORTB bit 0 clear turns the OS ROM off, bit 1 set turns BASIC off.
    {"PORTB $FF leaves the OS ROM on",
     LoadFileBuilder().Segment(0xD301, {0xFF}).Segment(0xC000, rts).Run(0xC000),
     {"os-area"}},
    {"PORTB $FF turns BASIC off",
     LoadFileBuilder().Segment(0xD301, {0xFF}).Segment(0xA000, rts).Run(0xA000),
     {}},
    {"PORTB $FD leaves BASIC on", LoadFileBuilder().Segment(0xD301, {0xFD}).Segment(0xA000, rts).Run(0xA000),
     {"basic-area"}},
    {"the OS ROM turned on again",
     LoadFileBuilder().Segment(0xD301, {0xFE}).Segment(0xC000, rts).Segment(0xD301, {0xFF}).Segment(0xE000, rts).Run(0xC000),
     {"os-area"}},
    {"an init routine turns the OS ROM off",
     LoadFileBuilder().Segment(0x2000, {0x78, 0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000).Segment(0xC000, rts).Run(0xC000),
     {}},
    {"an init routine by X and Y, its last store counts",
     LoadFileBuilder().Segment(0x2000, {0xA2, 0xFE, 0x8E, 0x01, 0xD3, 0xA0, 0xFF, 0x8C, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xC000, rts).Run(0xC000),
     {"os-area"}},
    {"an init routine's store counts after its call only",
     LoadFileBuilder().Segment(0x2000, {0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60}).Segment(0xC000, rts).Init(0x2000).Run(0xC000),
     {"os-area"}},
    {"a computed value is not read",
     LoadFileBuilder().Segment(0x2000, {0xA9, 0xFE, 0x2D, 0x01, 0xD3, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xC000, rts).Run(0xC000),
     {"os-area"}},
    // LDA PORTB, then ORA, AND or EOR with an immediate, then STA PORTB.
    {"an init routine turns BASIC off by ORA #$02 whatever PORTB held",
     LoadFileBuilder().Segment(0x2000, {0xAD, 0x01, 0xD3, 0x09, 0x02, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xA000, rts).Run(0xA000),
     {}},
    {"an init routine turns the OS ROM off by AND #$FE",
     LoadFileBuilder().Segment(0x2000, {0xAD, 0x01, 0xD3, 0x29, 0xFE, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xC000, rts).Run(0xC000),
     {}},
    {"AND #$FD turns BASIC on again",
     LoadFileBuilder().Segment(0xD301, {0xFF}).Segment(0x2000, {0xAD, 0x01, 0xD3, 0x29, 0xFD, 0x8D, 0x01, 0xD3, 0x60})
         .Init(0x2000).Segment(0xA000, rts).Run(0xA000),
     {"basic-area"}},
    {"EOR #$02 of a known bit flips it",
     LoadFileBuilder().Segment(0xD301, {0xFF}).Segment(0x2000, {0xAD, 0x01, 0xD3, 0x49, 0x02, 0x8D, 0x01, 0xD3, 0x60})
         .Init(0x2000).Segment(0xA000, rts).Run(0xA000),
     {"basic-area"}},
    {"EOR #$02 of an unknown bit leaves it unknown",
     LoadFileBuilder().Segment(0x2000, {0xAD, 0x01, 0xD3, 0x49, 0x02, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xA000, rts).Run(0xA000),
     {"basic-area"}},
    {"ORA #$02 of a value read elsewhere",
     LoadFileBuilder().Segment(0x2000, {0xA5, 0x80, 0x09, 0x02, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000)
         .Segment(0xA000, rts).Run(0xA000),
     {}},
    {"a store after the RTS is not read",
     LoadFileBuilder().Segment(0x2000, {0x60, 0xA9, 0xFE, 0x8D, 0x01, 0xD3, 0x60}).Init(0x2000).Segment(0xC000, rts).Run(0xC000),
     {"os-area"}},
    {"hardware register other than PORTB",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0xD01A, {0x00}).Run(0x2000),
     {"hardware-store"}},
    {"PORTB and the next register", LoadFileBuilder().Segment(0xD301, {0xFE, 0x00}).Segment(0x2000, rts).Run(0x2000),
     {"hardware-store"}},
    {"run vector a byte at a time",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0x02E0, {0x00}).Segment(0x02E1, {0x20}),
     {"run-bytewise", "run-bytewise"}},
    {"init vector a byte at a time",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0x02E3, {0x20}).Segment(0x02E2, {0x00}),
     {"init-bytewise", "init-bytewise"}},
    {"init vector a byte at a time, the other byte 0",
     LoadFileBuilder().Segment(0x2000, rts).Segment(0x02E2, {0x00}).Segment(0x02E3, {0x20}),
     {"init-bytewise", "init-unloaded", "init-bytewise"}},
    {"zero padding", LoadFileBuilder().Segment(0x2000, rts).Run(0x2000).Raw(Bytes(10, 0)), {"zero-padding"}},
    {"warnings up to a fault", LoadFileBuilder().Segment(0x0800, rts).RawSegment(0x3000, 0x30FF, rts),
     {"low-memory"}},
    {"run vector cut off", LoadFileBuilder().Segment(0x2000, rts).RawSegment(0x02E0, 0x02E1, {0x00}), {}},
    {"run address before a cut-off block",
     LoadFileBuilder().Run(0x3000).Segment(0x2000, rts).RawSegment(0x3000, 0x30FF, rts), {}},
    {"zero fill after a complete program keeps the file's warnings",
     LoadFileBuilder().Segment(0x2000, rts).Raw(Bytes(7, 0)), {"zero-padding", "no-start"}},
    {"no load file", TextBytes("MZ"), {}},
    {"a segment over one loaded before any init",
     LoadFileBuilder().Segment(0x2000, {0x60, 0x60}).Segment(0x2001, rts).Run(0x2000), {"overlap"}},
    {"a segment over one whose init ran: an overlay",
     LoadFileBuilder().Segment(0x2000, rts).Init(0x2000).Segment(0x2000, rts).Run(0x2000), {}},
    {"overlap after an init call, of segments since",
     LoadFileBuilder().Segment(0x2000, rts).Init(0x2000).Segment(0x3000, rts).Segment(0x2000, rts).Segment(0x3000, rts)
         .Run(0x2000),
     {"overlap"}},
    {"segments that meet in the same 64 bytes but do not overlap",
     LoadFileBuilder().Segment(0x2000, {0x60, 0x60}).Segment(0x2002, rts).Run(0x2000), {}},
    {"two run addresses are no overlap", LoadFileBuilder().Segment(0x2000, rts).Run(0x2000).Run(0x2000), {}},
    {"two stores into PORTB are no overlap",
     LoadFileBuilder().Segment(0xD301, {0xFE}).Segment(0xD301, {0xFF}).Segment(0x2000, rts).Run(0x2000), {}},
    {"many segments, the last over the first", ManySegmentsThenOne(true), {"overlap"}},
    {"many segments, none over another", ManySegmentsThenOne(false), {}},
    {"a 64 KiB segment over a small one",
     Join({LoadFileBuilder().Segment(0x4000, rts).bytes(), WordBytes(0x0000), WordBytes(0xFFFF), Bytes(0x10000, 0x00)}),
     {"low-memory", "basic-area", "os-area", "hardware-store", "overlap"}},
};

// Feeds each row through the whole chain, so a failure may come from the scan, the init reading or
// the warnings themselves.
TEST(LoadWarnings, EachOnASmallFile) {
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The vectors are compared whole: a missing, extra, repeated or reordered warning fails. The
    // check does not stop the test, so the remaining rows still run and the trace names the one
    // that failed.
    EXPECT_EQ(Words(c.file), c.words);
  }
}

// Checks the full wording, where the subject, with its addresses or counts, is joined to the rest
// of the sentence. The expected strings are exact, so a change of wording in the table has to be
// made here too.
TEST(LoadWarnings, SentencesNameWhatTheyAreAbout) {
  // Gives the sentences in the order in which the warnings were found, so the expected lists below
  // depend on that order.
  const auto texts = [](const Bytes& file) {
    std::vector<std::string> texts;
    for (const analysis::Warning& warning : Warnings(file)) {
      texts.push_back(analysis::WarningText(warning));
    }
    return texts;
  };
  // Sixteen bytes from $0700 end at $070F, as the last address is part of the range. The run
  // address $3000 lies outside that block, so one file gives both sentences, the segment's first.
  EXPECT_EQ(texts(LoadFileBuilder().Filled(0x0700, 0x10, 0x60).Run(0x3000)),
            (std::vector<std::string>{
                "Segment 0700-070F loads into $0700-$1FFF, where DOS 2.x and its buffers live, and may overwrite DOS.",
                "Run address 3000 lies in no block that the file loads."}));
  // Four zero address bytes name the range $0000-$0000, which holds one data byte, so each such
  // segment takes 5 bytes and the 15 zeros make three of them. They are reported once, with the
  // total number of bytes, and no low-memory warning is given for them.
  EXPECT_EQ(texts(LoadFileBuilder().Segment(0x2000, rts).Run(0x2000).Raw(Bytes(15, 0))),
            (std::vector<std::string>{"15 zero bytes after the last segment read as $0000-$0000 segments: padding to "
                                      "the end of a disk sector, not part of the program."}));
  // This warning concerns the file as a whole, so its sentence has no address in it.
  EXPECT_EQ(texts(LoadFileBuilder().Segment(0x2000, rts)),
            (std::vector<std::string>{
                "The file sets neither a run address nor an init address, so DOS loads it and starts nothing."}));
}

// The offset of a warning is that of the segment it is about.
TEST(LoadWarnings, OffsetsPointAtTheSegment) {
  // The first segment and the run address give no warning. Only the block at $A000 does, because
  // nothing has turned BASIC off.
  const Bytes file = LoadFileBuilder().Segment(0x2000, rts).Segment(0xA000, rts).Run(0x2000);
  const std::vector<analysis::Warning> warnings = Warnings(file);
  // Stops here if the count is wrong, since the next line indexes the first element.
  ASSERT_EQ(warnings.size(), 1u);
  // The $FFFF header takes 2 bytes, and the first segment takes 4 address bytes and 1 data byte,
  // so the second segment starts at offset 7, at its own address words.
  EXPECT_EQ(warnings[0].offset, 7u);
}

}  // namespace
