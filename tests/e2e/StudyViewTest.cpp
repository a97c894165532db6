// -html: the study view of a load file, written beside an unchanged standard
// output; its structure and links, its listing against the plain traced
// listing, its summary against the JSON report, its refusals, and the page in
// a real browser.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/ExternalTool.h"
#include "support/LoadFileBuilder.h"
#include "support/NeedsDigests.h"
#include "support/PageCheck.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "plan/ReferenceKinds.h"

namespace {

std::string Example(const std::string& name) { return std::string(TOLVANE_SOURCE_DIR) + "/examples/" + name; }

// What must hold for a page whatever file it shows. rfind with position 0 tests the start of the
// page only. An escaped "&lt;script" does not match the last check, so a file name holding that
// text passes only if it is escaped everywhere.
void ExpectSoundPage(const std::string& page) {
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(MissingAnchors(page), std::vector<std::string>{});
  EXPECT_EQ(RepeatedIds(page), std::vector<std::string>{});
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// The page of the file, and its listing against that of -trace on standard
// output; standard output and the status are those of the run without -html.
std::string CheckPage(const TempDir& dir, const std::string& source, const std::vector<std::string>& switches = {}) {
  std::vector<std::string> args = switches;
  args.push_back(source);
  const ProgramResult plain = RunTolvane(args, dir.path());
  // The pair goes in front so that the source stays the last argument: "-s FILE" becomes "-html
  // page.html -s FILE". The run above is the same but for these two words, so any difference in
  // output or status comes from -html.
  args.insert(args.begin(), {"-html", "page.html"});
  const ProgramResult withPage = RunTolvane(args, dir.path());
  EXPECT_EQ(withPage.out, plain.out);
  EXPECT_EQ(withPage.err, plain.err);
  EXPECT_EQ(withPage.status, plain.status);
  const std::string page = dir.ReadText("page.html");
  ExpectSoundPage(page);
  // The switches that choose the output's form leave the page as it is.
  const std::string listing = RunTolvane({"-trace", source}, dir.path()).out;
  // The listing is made without the caller's switches. A run with -gaps must therefore still give
  // a page that lists the file as it is without that switch.
  EXPECT_EQ(ListingText(page), PlainListingLines(listing));
  // The table of labels tells the uses in the words of the listing's comments.
  std::vector<std::string_view> phrases;
  // The phrases are taken from the program's own table, so a kind of reference added there is
  // looked for here too.
  for (const plan::ReferenceKindRow& kind : plan::referenceKinds) phrases.push_back(kind.phrase);
  EXPECT_EQ(PageUses(page), ListingUses(listing, phrases));
  return page;
}

TEST(StudyView, TheExampleGetsItsPageAndStandardOutputStaysAsItIs) {
  // One directory serves all four rounds, and each run writes page.html again over the page of the
  // round before.
  TempDir dir;
  for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{{}, {"-s"}, {"-d"}, {"-xa"}}) {
    // The first round has no switches, so switches[0] may be read only after the test for empty.
    SCOPED_TRACE(switches.empty() ? "report" : switches[0]);
    const std::string page = CheckPage(dir, Example("hello.xex"), switches);
    // A count of exactly one tells a missing label from a repeated one, where a plain find would
    // not.
    EXPECT_EQ(IdCount(page, "l2021"), 1u);
    EXPECT_EQ(IdCount(page, "l201E"), 1u);
    // The greeting's address is built in two immediates, as the listing says.
    EXPECT_NE(page.find("<p>address built by <a href=\"#r0-2007\">2007</a>, <a href=\"#r0-200C\">200C</a></p>"),
              std::string::npos);
  }
}

// No expected text is given for these files: CheckPage holds each page against the program's own
// traced listing, so a new case needs only a file and its switches.
TEST(StudyView, FilesBuiltInCodeGetSoundPages) {
  struct Case {
    const char* title;
    Bytes file;
    std::vector<std::string> switches;
  };
  // In the second case $2000 holds LDA $2010, JSR $200C and JMP ($200E); the word at $200E is
  // $200C, where the RTS stands, and the text starts at $2010. In the third, the segment at $02DE
  // runs over $02E0-$02E3, so both vectors become $4000, with two bytes before and two after them.
  // The truncated segment declares $2100-$2110, 17 bytes, and has one. The -gaps case leaves three
  // bytes free, $2001-$2003.
  const Case cases[] = {
      {"segments over each other and a repeated header",
       LoadFileBuilder().Segment(0x3000, {0xA9, 0x01, 0x60}).Init(0x3000).Header().Segment(0x3000, {0x4C, 0x00, 0x30}).Run(0x3000),
       {}},
      {"a table of routines and text",
       LoadFileBuilder()
           .Segment(0x2000, Join({{0xAD, 0x10, 0x20, 0x20, 0x0C, 0x20, 0x6C, 0x0E, 0x20, 0x00, 0x00, 0x00, 0x60, 0x00,
                                   0x0C, 0x20},
                                  TextBytes("SOME TEXT HERE"),
                                  {0x9B}}))
           .Run(0x2000),
       {}},
      {"a store into the hardware registers and the vectors in one segment",
       LoadFileBuilder().Segment(0xD018, {0x34}).Segment(0x02DE, {0x00, 0x00, 0x00, 0x40, 0x00, 0x40, 0x60, 0x60})
           .Segment(0x4000, {0x60}),
       {}},
      {"a truncated file", LoadFileBuilder().Segment(0x2000, {0x60}).RawSegment(0x2100, 0x2110, {0x01}), {}},
      {"a merge with -gaps", LoadFileBuilder().Segment(0x2000, {0x60}).Segment(0x2004, {0x60}).Run(0x2000),
       {"-gaps", "10"}},
      {"nothing but the header", LoadFileBuilder(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A new directory for each case, so that a page left by an earlier case cannot stand in for
    // one that was not written.
    TempDir dir;
    dir.Write("in.xex", c.file);
    CheckPage(dir, "in.xex", c.switches);
  }
}

TEST(StudyView, AFaultyFileShowsItsFaultWhereTheLoadStops) {
  TempDir dir;
  const ProgramResult run = RunTolvane({"-html", "page.html", Example("broken.xex")}, dir.path());
  // A fault in the load does not fail the run: the page is written and carries the message, and
  // the status stays 0.
  EXPECT_EQ(run.status, 0);
  const std::string page = dir.ReadText("page.html");
  ExpectSoundPage(page);
  EXPECT_NE(page.find("<p id=\"fault\" class=\"fault\">[0040] Error:  Truncated file:  missing data in load block "
                      "(0003 bytes missing)</p>"),
            std::string::npos);
  // These remarks belong to blocks ahead of the fault, and must stay on the page although the load
  // stops later.
  EXPECT_NE(page.find("[0017] Unexpected second 0xffff format header"), std::string::npos);
  EXPECT_NE(page.find("merges with a previous block"), std::string::npos);
}

TEST(StudyView, ANameOfMarkupIsEscaped) {
  TempDir dir;
  // The name holds four characters that matter in markup: both angle brackets, the ampersand and
  // the single quote. ExpectSoundPage, called by CheckPage, also fails if the name gets into the
  // page unescaped at any other place.
  dir.Write("<script>x&y'.xex", ReadFileBytes(Example("hello.xex")));
  const std::string page = CheckPage(dir, "<script>x&y'.xex");
  EXPECT_NE(page.find("<dd id=\"file-name\">&lt;script&gt;x&amp;y&#39;.xex</dd>"), std::string::npos);
}

using StudyViewSummary = NeedsDigests;

// The summary tells the file as the JSON report does.
TEST_F(StudyViewSummary, MatchesTheJsonReport) {
  TempDir dir;
  const ProgramResult json = RunTolvane({"-json", Example("hello.xex")}, dir.path());
  // Needed before the page is read: without a written page the comparisons below would have
  // nothing to work on.
  ASSERT_EQ(RunTolvane({"-html", "page.html", Example("hello.xex")}, dir.path()).status, 0);
  const std::string page = dir.ReadText("page.html");
  // Gives the text between the opening code tag of the element with this id and the next tag. For
  // an absent id it gives "(none)", which the searches in the JSON report then fail to find, so
  // the test fails there instead of cutting at a position that does not exist.
  const auto field = [&](const std::string& id) {
    const std::string lead = "<dd id=\"" + id + "\"><code>";
    const std::size_t at = page.find(lead);
    if (at == std::string::npos) return std::string("(none)");
    return page.substr(at + lead.size(), page.find('<', at + lead.size()) - at - lead.size());
  };
  EXPECT_NE(json.out.find("\"size\":74,"), std::string::npos);
  EXPECT_NE(page.find("<dd id=\"file-size\">74 bytes</dd>"), std::string::npos);
  EXPECT_NE(json.out.find("\"crc32\":\"" + field("file-crc32") + "\""), std::string::npos);
  EXPECT_NE(json.out.find("\"sha1\":\"" + field("file-sha1") + "\""), std::string::npos);
  EXPECT_NE(json.out.find("\"fingerprint\":\"" + field("load-fingerprint") + "\""), std::string::npos);
}

TEST(StudyView, RefusesToWriteOverTheSourceTheDestinationAndTheHints) {
  struct Case {
    const char* title;
    std::vector<std::string> args;
    // Only what follows the banner; the check below puts the banner in front.
    std::string err;
  };
  // Only in.xex exists before the run. out.xex and found.txt are refused because the same command
  // line names them as its other outputs.
  const Case cases[] = {
      {"the source", {"-html", "in.xex", "in.xex"}, "Refusing to overwrite the source file in.xex\n"},
      {"the destination", {"-html", "out.xex", "in.xex", "out.xex"}, "Refusing to overwrite the destination file out.xex\n"},
      {"the hints", {"-infoout", "found.txt", "-html", "found.txt", "in.xex"}, "Refusing to overwrite the hints file found.txt\n"},
      {"a directory that is not there", {"-html", "no/page.html", "in.xex"},
       "Unable to open file\n\nno/page.html: No such file or directory\n"},
  };
  const Bytes hello = ReadFileBytes(Example("hello.xex"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    dir.Write("in.xex", hello);
    const ProgramResult run = RunTolvane(c.args, dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, banner + c.err);
    EXPECT_EQ(dir.Read("in.xex"), hello);
    // The refusal concerns the page alone: the report on standard output still runs to its closing
    // line, although the status is 255.
    EXPECT_NE(run.out.find("Ok!\n"), std::string::npos);
  }
}

TEST(StudyView, APageThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  dir.Write("in.xex", ReadFileBytes(Example("hello.xex")));
  // On Linux /dev/full can be opened, but writing to it fails as on a full disk. This reaches the
  // error for writing, where the missing directory in the test above reaches the one for opening.
  const ProgramResult run = RunTolvane({"-html", "/dev/full", "in.xex"}, dir.path());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, banner + "Unable to write file /dev/full\n");
}

// 20,000 one-byte segments into $A000 and $A001 by turns: the table shows
// 10,000 and a row for the rest, the listing all of them, and the 20,000
// basic-area warnings are one line.
TEST(StudyView, AFileOfManySegmentsGetsABoundedPage) {
  TempDir dir;
  LoadFileBuilder builder;
  // i & 1 gives $A000 for even i and $A001 for odd i. Each segment takes 5 bytes, two addresses
  // and one data byte, so after the 2-byte header they start at 2, 7, 12 and so on; hence the
  // [0002] and [0007] expected below.
  for (int i = 0; i < 20000; ++i) builder.Segment(static_cast<uint16_t>(0xA000 + (i & 1)), {0xEA});
  dir.Write("in.xex", builder);
  const ProgramResult plain = RunTolvane({"in.xex"}, dir.path());
  const ProgramResult run = RunTolvane({"-html", "page.html", "in.xex"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err, plain.err);
  const std::string page = dir.ReadText("page.html");
  ExpectSoundPage(page);
  // Counts the places where part occurs. The search goes on one character after each match, so it
  // always moves forward and ends at npos.
  const auto count = [&](std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = page.find(part); at != std::string::npos; at = page.find(part, at + 1)) ++found;
    return found;
  };
  // Together with the row below this accounts for every segment: 10,000 rows and 10,000 told as a
  // number make 20,000, which is also the count of sections in the listing.
  EXPECT_EQ(count("<tr><td class=\"n\"><a href=\"#s"), 10000u);
  EXPECT_EQ(count("<tr><td colspan=\"5\">10000 more segments, not in this table: each has its section in the "
                  "listing</td></tr>"),
            1u);
  EXPECT_EQ(count("<section id=\"s"), 20000u);
  EXPECT_EQ(count("<p><code>basic-area</code>"), 1u);
  EXPECT_NE(page.find("<p><code>basic-area</code> 20000 times, at [0002], [0007],"), std::string::npos);
  // The two closing tags with their line breaks are 16 characters. Comparing the very end shows
  // that a page of this size was written out whole.
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

TEST(StudyView, IsNoSwitchForTheRunsThatWriteOnlyTheirReport) {
  TempDir dir;
  const ProgramResult batch = RunTolvane({"-batch", "-html", "page.html", Example("hello.xex")}, dir.path());
  // This refusal comes on standard output with status 1, unlike the refusals to overwrite, which
  // use standard error and 255.
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.out, "-batch cannot be used with -html: it writes nothing but the report\n");
  EXPECT_FALSE(dir.Exists("page.html"));
  // An assembler source is no load file. The run fails and must not leave an empty or partial page
  // behind; the check above has made sure that none was there before.
  const ProgramResult notLoad = RunTolvane({"-html", "page.html", Example("hello.s")}, dir.path());
  EXPECT_EQ(notLoad.status, 255);
  EXPECT_FALSE(dir.Exists("page.html"));
}

TEST(StudyView, ACc65ProgramGetsASoundPage) {
  if (auto missing = MissingTool("cl65")) {
    // A missing tool is a failure under CI and a skip elsewhere, so that a CI machine without it
    // cannot pass by skipping the test.
    if (UnderCi()) FAIL() << *missing << " (Debian: cc65)";
    GTEST_SKIP() << *missing << " (Debian: cc65)";
  }
  TempDir dir;
  dir.WriteText("hello.c",
                "#include <stdio.h>\n"
                "static const char* const names[] = {\"one\", \"two\", \"three\"};\n"
                "int main(void) {\n"
                "  unsigned char i;\n"
                "  for (i = 0; i < 3; ++i) printf(\"%u %s\\n\", i, names[i]);\n"
                "  return 0;\n"
                "}\n");
  const CommandResult build = RunCommand("cl65 -t atari -O -o prog.xex hello.c", dir.path());
  // Asserted, since without prog.xex there is no page to check; the compiler's own output explains
  // the failure.
  ASSERT_EQ(build.status, 0) << build.output;
  const std::string page = CheckPage(dir, "prog.xex");
  // cc65's runtime calls its routines: the page has calls, branches and stores.
  EXPECT_NE(page.find("<p>called from "), std::string::npos);
  // Only the phrases are looked for, without addresses, because those depend on the cc65 that is
  // installed.
  EXPECT_NE(page.find("<p>branched to from "), std::string::npos);
  EXPECT_NE(page.find("<p>written by "), std::string::npos);
}

// The names of ld65's label file are the page's names: a label where the
// listing has the address, an equate of cc65's zero page where it has not.
TEST(StudyView, TheNamesOfASymbolFileAreListed) {
  if (auto missing = MissingTool("cl65")) {
    if (UnderCi()) FAIL() << *missing << " (Debian: cc65)";
    GTEST_SKIP() << *missing << " (Debian: cc65)";
  }
  TempDir dir;
  dir.WriteText("hi.c", "#include <stdio.h>\nint main(void) { puts(\"HI\"); return 0; }\n");
  // -Wl hands the next argument on to ld65, where the comma becomes a space: the linker sees -Ln
  // hi.lbl and writes the label file.
  const CommandResult build = RunCommand("cl65 -t atari -O -Wl -Ln,hi.lbl -o hi.xex hi.c", dir.path());
  ASSERT_EQ(build.status, 0) << build.output;
  ASSERT_EQ(RunTolvane({"-labels", "hi.lbl", "-html", "page.html", "hi.xex"}, dir.path()).status, 0);
  const std::string page = dir.ReadText("page.html");
  ExpectSoundPage(page);
  // The page lists the lines of the traced listing; the equates at its top
  // are under Names.
  const std::string listing = PlainListingLines(RunTolvane({"-labels", "hi.lbl", "-trace", "hi.xex"}, dir.path()).out);
  ASSERT_NE(listing.find("\nsp = $82\n"), std::string::npos) << listing;
  EXPECT_TRUE(listing.ends_with(ListingText(page))) << ListingText(page);
  const std::size_t names = page.find("<h2 id=\"names\">");
  ASSERT_NE(names, std::string::npos);
  // Cut from the heading to the end of its table, so that the same names in the listing or in
  // other tables do not count.
  const std::string table = page.substr(names, page.find("</table>", names) - names);
  const std::size_t main = table.find("\">_main</a></td><td class=\"n\">");
  ASSERT_NE(main, std::string::npos) << table;
  // Searches back from the name to the start of its row. 80 characters are enough, as only the
  // start of the row is compared: a link to an id beginning with l, the form that a label's line
  // has in the listing.
  const std::string mainRow = table.substr(table.rfind("<tr>", main), 80);
  EXPECT_EQ(mainRow.rfind("<tr><td class=\"n\"><a href=\"#l", 0), 0u) << mainRow;
  // An equate's row has no link, as there is no line to lead to, and its address is padded to four
  // digits: $82 shows as 0082.
  EXPECT_NE(table.find("<tr><td class=\"n\">sp</td><td class=\"n\">0082</td><td>an equate: no line lists the "
                       "address</td></tr>"),
            std::string::npos);
}

// A headless Chromium of its own: a fresh profile, nothing fetched or synced.
std::string Chromium(const TempDir& dir, const std::string& what) {
  std::string line = "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                     "--disable-component-update --disable-sync --user-data-dir=" +
                     dir.File("profile");
  // Chromium does not start as root with its sandbox on, and tests in a container often run as
  // root.
  if (::geteuid() == 0) line += " --no-sandbox";
  return line + " " + what;
}

TEST(StudyView, ChromiumReadsThePage) {
  if (auto missing = MissingTool("chromium")) {
    if (UnderCi()) FAIL() << *missing << " (Debian: chromium)";
    GTEST_SKIP() << *missing << " (Debian: chromium)";
  }
  TempDir dir;
  ASSERT_EQ(RunTolvane({"-html", "page.html", Example("hello.xex")}, dir.path()).status, 0);
  // The command runs in the test's directory, so the page is named without a path. The redirection
  // drops the browser's own messages.
  const CommandResult dom = RunCommand(Chromium(dir, "--dump-dom page.html 2>/dev/null"), dir.path());
  ASSERT_EQ(dom.status, 0) << dom.output;
  // The parsed document, as the browser serializes it again.
  EXPECT_NE(dom.output.find("<span class=\"label\" id=\"l2021\"><a href=\"#x2021\">L2021</a>:</span>"),
            std::string::npos)
      << dom.output;
  // The row that the label's link above leads to: the label has the id l2021 and its row in the
  // table x2021, so each can point at the other.
  EXPECT_NE(dom.output.find("<tr id=\"x2021\">"), std::string::npos);
  EXPECT_NE(dom.output.find("<rect class=\"seg\""), std::string::npos);
  EXPECT_NE(dom.output.find("</svg>"), std::string::npos);
  // The file itself has a line break between these two tags. Finding them joined shows that this
  // is the browser's serialized document, read to its end.
  EXPECT_NE(dom.output.find("</body></html>"), std::string::npos);
  const CommandResult shot =
      RunCommand(Chromium(dir, "--window-size=1200,1400 --screenshot=shot.png page.html 2>/dev/null"), dir.path());
  ASSERT_EQ(shot.status, 0) << shot.output;
  const Bytes png = dir.Read("shot.png");
  // Asserted because the next line takes the first 8 bytes, which a shorter file does not have.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  // A blank page of that size packs into a few kilobytes; the map and the
  // text take many more.
  EXPECT_GT(png.size(), 20000u);
}

// The page of a program with something in every list, as the browser reads
// it: each list is there with its rows, and every link within the page leads
// to an element of the parsed document.
TEST(StudyView, ChromiumFindsEveryListAndEveryLinkOfThePage) {
  if (auto missing = MissingTool("chromium")) {
    if (UnderCi()) FAIL() << *missing << " (Debian: chromium)";
    GTEST_SKIP() << *missing << " (Debian: chromium)";
  }
  TempDir dir;
  dir.Write("lists.xex", ProgramWithEveryList());
  dir.WriteText("lists.hints", everyListHints);
  // The hints file is read along with the program, so the page under test is built from both.
  ASSERT_EQ(RunTolvane({"-info", "lists.hints", "-html", "page.html", "lists.xex"}, dir.path()).status, 0);
  const CommandResult dom = RunCommand(Chromium(dir, "--dump-dom page.html 2>/dev/null"), dir.path());
  ASSERT_EQ(dom.status, 0) << dom.output;
  // Checked before the lists, so that a document cut short is reported as such and not as a
  // missing list.
  ASSERT_NE(dom.output.find("</body></html>"), std::string::npos) << dom.output;
  for (const char* id : {"entries", "routines", "strings", "names", "stops", "listing", "labels"}) {
    SCOPED_TRACE(id);
    const std::size_t heading = dom.output.find(std::string("<h2 id=\"") + id + "\">");
    ASSERT_NE(heading, std::string::npos);
    const std::size_t rows = dom.output.find("<tbody>", heading);
    EXPECT_NE(dom.output.find("<tr", rows), dom.output.find("</tbody>", rows));
  }
  EXPECT_NE(dom.output.find("VVBLKD"), std::string::npos);
  EXPECT_NE(dom.output.find("page6"), std::string::npos);
  // The browser keeps every link of the page.
  const auto links = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(" href=\"#"); at != std::string::npos; at = text.find(" href=\"#", at + 1)) ++count;
    return count;
  };
  // Without a lower bound the equality below would also hold for two pages with no links at all.
  EXPECT_GT(links(dom.output), 50u);
  // The count in the parsed document against that in the file as written: markup that the parser
  // drops or reads as text would make them differ.
  EXPECT_EQ(links(dom.output), links(dir.ReadText("page.html")));
  // The same checks that ExpectSoundPage makes on the written file, here on the elements the
  // browser really built.
  EXPECT_EQ(MissingAnchors(dom.output), std::vector<std::string>{});
  EXPECT_EQ(RepeatedIds(dom.output), std::vector<std::string>{});
}

}  // namespace
