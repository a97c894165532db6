#include "cli/FileRun.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/FileAnalysis.h"
#include "analysis/RepairCheck.h"
#include "archive/ContainedSource.h"
#include "cli/CommentName.h"
#include "cli/ContainedSource.h"
#include "cli/FileSource.h"
#include "cli/LoadQueries.h"
#include "cli/StudyPageFile.h"
#include "cli/HintsFiles.h"
#include "cli/Version.h"
#include "digest/Digest.h"
#include "file/Console.h"
#include "file/File.h"
#include "file/OpenFailure.h"
#include "file/OutputRegistry.h"
#include "file/WholeFile.h"
#include "listing/Dialect.h"
#include "listing/ListingDirectives.h"
#include "listing/SymbolDump.h"
#include "repair/RepairPlan.h"
#include "repair/RepairedFile.h"
#include "sdx/Executable.h"
#include "xex/AtariFacts.h"
#include "xex/LoadScan.h"

namespace cli {

namespace {

using repair::PieceKind;
using xex::RangeLength;

// Enough of a file's start to tell a disk image or an archive by: the first
// headers of a ZIP, a tar or a compressed tar.
constexpr uint32_t containerSignatureSize = 1 << 16;

// The source whole, for the work that looks at all of it at once; what could
// not be read is left out.
std::vector<uint8_t> ReadSource(file::CFile& source) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(source.GetLength()));
  int got = 0;
  source.Seek(0, SEEK_SET);
  if (!bytes.empty() && (!source.Read(bytes.data(), static_cast<int>(bytes.size()), &got) || got < 0)) got = 0;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// The include file that the listing's include line names, for -dumps; null
// when none is written, with no names to write or no include line.
const char* IncludeFileName(const Options& options) {
  const char* name = listing::DialectOf(options.syntax).symbolFile;
  return options.dumps && listing::DumpWritesFile(options.SymbolMask()) ? name : nullptr;
}

// The report, the listing and the files of one source, printed over its
// reading: segment by segment, with the address image loaded as DOS would.
class FileRun final : public listing::TextSink {
 public:
  FileRun(const Options& options, const char* sourceName, const char* destName)
      : options(options), sourceName(sourceName), destName(destName) {}

  int Run(const plan::Hints& hints);

 private:
  // A line of text alone goes in as it is; a format takes its values.
  template <typename... Values>
    requires(sizeof...(Values) > 0)
  void Put(const char* format, Values... values) {
    std::array<char, 128> line;
    const int length = std::snprintf(line.data(), line.size(), format, values...);
    text.append(line.data(), static_cast<std::size_t>(length));
  }
  void Put(std::string_view line) { text += line; }
  // "     :  TEXT", a remark's line.
  void RemarkLine(xex::RemarkCode code) {
    text += prefix;
    text += "     :  ";
    text += xex::RemarkText(code);
    text += '\n';
  }
  void Prefixed(std::string_view line) {
    text += prefix;
    text += line;
  }
  // Hands the text so far to standard output, as anything bound for standard
  // error must first.
  void Flush() {
    console::Out(text);
    text.clear();
  }
  // A long listing's text, a piece at a time.
  void Take(std::string& taken) override {
    console::Out(taken);
    taken.clear();
  }
  void Fail(const char* format, const char* name) {
    Flush();
    console::ErrF(format, name);
    outputFailed = true;
  }
  // True, after the refusal, when the output of that name was refused its claim.
  bool Refused(const std::optional<file::FileRole>& clash, const char* name) {
    if (!clash) return false;
    Fail("%s\n", file::RefusalText(*clash, name).c_str());
    return true;
  }

  // -html traces for its page.
  bool Traced() const { return options.trace || options.htmlName != nullptr; }
  bool OpenSource();
  void ClaimOutputs(bool loadFile);
  bool Analyze(const plan::Hints& hints);
  void RefuseSource();
  bool OpenDestination();
  bool ReportSegments();
  void Finish(bool sound);
  void WriteSymbolFile();
  void PrintLint();
  void PrintNameLine();
  void PrintOffset(uint32_t offset);
  void ReportBlock(bool prefixed, uint16_t first, uint16_t last, int32_t length);
  uint16_t ImageWord(uint16_t address) const {
    return static_cast<uint16_t>(image[address] | image[address + 1] << 8);
  }
  void PrintVector(uint16_t vector, uint16_t first, uint16_t last, bool run);
  void PrintRemarks(xex::RemarkCode code);
  void HandOver(std::size_t segment, bool list);
  void PrintSegment(const xex::Segment& segment, std::size_t index, std::span<const uint8_t> data);
  void PrintFault(const xex::Fault& fault);
  void WriteBlockFile(uint16_t first, uint16_t last);
  void WriteBlocks(std::size_t loaded);
  bool CheckDestination(file::CFile& dest);

  const Options& options;
  const char* const sourceName;
  const char* const destName;
  const char* const includeName = IncludeFileName(options);
  const bool silent = options.silent;
  const listing::Dialect& dialect = listing::DialectOf(options.syntax);
  const std::string_view prefix = dialect.reportPrefix;
  std::string text;  // printed, not yet on standard output
  file::CFile source;
  std::vector<uint8_t> bytes;  // the whole source, where the run needs it
  // The source as the reader takes it: its bytes, or a window on the file.
  std::optional<xex::MemorySource> inMemory;
  std::optional<FileSource> window;
  xex::ByteSource* file = nullptr;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> image;  // the 64 KiB Atari address space, as loaded so far
  std::unique_ptr<listing::ListingDirectives> directives;
  // For the trace, -lint and the page: the whole file read as a load file.
  std::optional<analysis::FileAnalysis> analysis;
  file::CFile dest;
  // The segment being printed: its remarks, and the plan of its ranges and of
  // the blocks of the groups it ends.
  const std::vector<xex::Remark>* remarks = nullptr;
  std::size_t nextRemark = 0;
  std::vector<repair::HandOver> handOvers;
  std::size_t nextHandOver = 0;
  std::vector<repair::Block> blocks;
  // Past blkFFFF.blk the names take a fifth digit, so that no piece is written
  // over another.
  uint32_t blockFileNumber = 0;
  // The files the run writes, claimed at its start; a refused one holds here
  // the role of the file it would land on. The block files, as many as the
  // file has ranges, are claimed as they come, after all the others.
  file::OutputRegistry outputs;
  std::optional<file::FileRole> destClash;
  std::optional<file::FileRole> hintsClash;
  std::optional<file::FileRole> labelFileClash;
  std::optional<file::FileRole> pageClash;
  std::optional<file::FileRole> includeClash;
  // A file could not be written, or was refused to protect another: the run
  // goes on but ends with exit status -1.
  bool outputFailed = false;
};

// Before anything is written: the source, and the outputs in the order of
// their roles. A source that is no load file gets just the include file.
void FileRun::ClaimOutputs(bool loadFile) {
  if (loadFile && destName != nullptr) destClash = outputs.Claim(file::FileRole::Destination, destName);
  if (loadFile && options.infoOutName != nullptr)
    hintsClash = outputs.Claim(file::FileRole::Hints, options.infoOutName);
  if (loadFile && options.labelsOutName != nullptr)
    labelFileClash = outputs.Claim(file::FileRole::LabelFile, options.labelsOutName);
  if (loadFile && options.htmlName != nullptr) pageClash = outputs.Claim(file::FileRole::Page, options.htmlName);
  if (includeName != nullptr) includeClash = outputs.Claim(file::FileRole::IncludeFile, includeName);
}

// The include file of -dumps. A file that will not be written needs no claim,
// even when it is the source.
void FileRun::WriteSymbolFile() {
  if (includeName == nullptr || Refused(includeClash, includeName)) return;
  if (!listing::DumpSymbols(includeName, options.syntax, options.SymbolMask()))
    Fail("Unable to write file %s\n", includeName);
}

// -lint: the warnings and the loaders' verdicts, of the file read as a load
// file whatever else it is.
void FileRun::PrintLint() {
  for (const analysis::Warning& warning : analysis->warnings) {
    Prefixed(analysis::LintText(warning));
    Put("\n");
  }
  for (const analysis::LoaderVerdict& verdict : analysis->loaders) {
    Prefixed(analysis::LoaderText(verdict));
    Put("\n");
  }
}

void FileRun::PrintNameLine() {
  if (silent) {
    Put("%s: ", sourceName);
  } else if (!dialect.isSource) {
    Put("Binary file:  %s\n", sourceName);
  } else {
    Put(prefix);
    Put("Binary file:  %s\n", CommentSafeName(sourceName, dialect.preprocessesComments).c_str());
  }
}

// The offset column "[%04lX] " of the word about to be read, unless silent.
void FileRun::PrintOffset(uint32_t offset) {
  if (silent) return;
  Put(prefix);
  Put("[%04lX] ", static_cast<long>(offset));
}

// A Block line and its origin directive, for a range about to be handed over.
// A line that completes the offset's line takes no prefix.
void FileRun::ReportBlock(bool prefixed, uint16_t first, uint16_t last, int32_t length) {
  if (silent) return;
  if (prefixed) Put(prefix);
  Put("Block:  %04X-%04X (%04X)\n", first, last, static_cast<unsigned>(length));
  directives->Origin(first, last);
}

// The directives of the vector, of which first..last holds one or both bytes.
void FileRun::PrintVector(uint16_t vector, uint16_t first, uint16_t last, bool run) {
  if (first <= vector && last > vector) {
    if (run) {
      directives->RunVector(ImageWord(vector));
    } else {
      directives->InitVector(ImageWord(vector));
    }
  } else {
    directives->PartialVector(first > vector ? first : last, image.get());
  }
}

// The segment's remarks of that kind, next in file order.
void FileRun::PrintRemarks(xex::RemarkCode code) {
  while (nextRemark < remarks->size() && (*remarks)[nextRemark].code == code) {
    const xex::Remark& remark = (*remarks)[nextRemark++];
    if (code == xex::RemarkCode::RepeatedHeader) {
      PrintOffset(remark.offset);
      if (!silent) {
        RemarkLine(code);
        directives->RepeatedHeader();
      }
    } else if (!silent) {
      RemarkLine(code);
    }
  }
}

// The next range of the plan: its block file, how it merged, its listing.
void FileRun::HandOver(std::size_t segment, bool list) {
  const repair::HandOver& range = handOvers[nextHandOver++];
  if (options.split) WriteBlockFile(range.first, range.last);
  if (range.rule != repair::MergeRule::None && !silent) Prefixed(repair::MergeWords(range.rule).report);
  if (list && options.disassemble) directives->Block(segment, range.first, range.last, image.get());
}

// Writes the blocks of the groups that end once `loaded` segments are loaded.
void FileRun::WriteBlocks(std::size_t loaded) {
  if (destName != nullptr) repair::WriteBlocksAt(dest, blocks, loaded, image.get());
}

void FileRun::PrintSegment(const xex::Segment& segment, std::size_t index, std::span<const uint8_t> data) {
  PrintRemarks(xex::RemarkCode::RepeatedHeader);
  PrintOffset(segment.offset);
  WriteBlocks(index);
  // $0000-$0000 loads nothing: its byte is in the image only while the segment
  // is listed, so that a block holding $0000 keeps the byte loaded there.
  const uint8_t zeroPageByte = image[0];
  std::memcpy(image.get() + segment.first, data.data(), segment.Length());

  const bool run = segment.TouchesRunVector();
  if (run) {
    PrintRemarks(xex::RemarkCode::PartialRunAddress);
    PrintRemarks(xex::RemarkCode::SecondRunAddress);
    if (!silent) {
      Prefixed({});
      Put("Run  :  %04X\n", ImageWord(xex::runVector));
      PrintVector(xex::runVector, segment.first, segment.last, true);
    }
  }
  const repair::SegmentPieces cut = repair::CutSegment(segment);
  const repair::Piece* initPiece = cut.count > 0 && cut.pieces[cut.count - 1].kind == PieceKind::InitVector
                                       ? &cut.pieces[cut.count - 1]
                                       : nullptr;
  // In assembler source the init vector's directives follow the bytes loaded
  // after it in the same segment, so that the init routine finds them loaded.
  const bool vectorDirectivesLater = initPiece != nullptr && cut.count > 1 &&
                                     cut.pieces[cut.count - 2].kind == PieceKind::AfterInitVector &&
                                     dialect.isSource;
  for (uint8_t number = 0; number < cut.count; ++number) {
    const repair::Piece& piece = cut.pieces[number];
    if (piece.kind != PieceKind::Plain && (number == 0 || cut.pieces[number - 1].kind == PieceKind::Plain)) {
      PrintRemarks(xex::RemarkCode::PartialInitAddress);
      if (!silent) {
        Prefixed({});
        Put("Init :  %04X\n", ImageWord(xex::initVector));
        if (!vectorDirectivesLater) PrintVector(xex::initVector, initPiece->first, initPiece->last, false);
      }
    }
    switch (piece.kind) {
      case PieceKind::Plain:
        ReportBlock(run, piece.first, piece.last, RangeLength(piece.first, piece.last));
        HandOver(index, true);
        break;
      case PieceKind::AfterInitVector:
        ReportBlock(true, piece.first, piece.last, RangeLength(piece.first, piece.last));
        HandOver(index, true);
        if (!silent && vectorDirectivesLater) PrintVector(xex::initVector, initPiece->first, initPiece->last, false);
        break;
      case PieceKind::InitVector:
        HandOver(index, true);
        break;
    }
  }
  if (segment.IsPadding()) {
    ReportBlock(false, 0, 0, 1);
    // $0000-$0000 is no block; assembler source still needs its one data byte.
    if (options.disassemble && dialect.isSource) directives->Block(index, 0, 0, image.get());
    image[0] = zeroPageByte;
  }
  WriteBlocks(index + 1);
  Flush();
}

void FileRun::PrintFault(const xex::Fault& fault) {
  PrintRemarks(xex::RemarkCode::RepeatedHeader);
  if (fault.code == xex::FaultCode::None) return;
  PrintOffset(fault.offset);
  if (fault.code == xex::FaultCode::InvalidRange) {
    // The 16-bit length, as the range's words give it.
    ReportBlock(false, fault.first, fault.last, RangeLength(fault.first, fault.last) & 0xFFFF);
    Put(prefix);
  } else if (fault.code == xex::FaultCode::Truncated) {
    ReportBlock(false, fault.first, fault.last, RangeLength(fault.first, fault.last));
    Put(prefix);
  }
  Put("Error:  ");
  Put(xex::FaultText(fault));
  Put("\n");
}

// With -split every range handed over also becomes a load file of its own.
void FileRun::WriteBlockFile(uint16_t first, uint16_t last) {
  std::array<char, 16> name;
  std::snprintf(name.data(), name.size(), "blk%04lX.blk", static_cast<unsigned long>(blockFileNumber));
  ++blockFileNumber;
  if (Refused(outputs.Claim(file::FileRole::BlockFile, name.data()), name.data())) return;
  file::CFile file;
  if (file.OpenWrite(name.data())) {
    repair::WriteOneBlockFile(file, first, last, image.get());
    file.Close();
    if (!file.WriteFailed()) return;
  }
  Fail("Unable to write file %s\n", name.data());
}

int FileRun::Run(const plan::Hints& hints) {
  console::ErrF("%s", versionBanner);
  if (!OpenSource()) return -1;
  const std::span<const uint8_t> start = file->At(0, 2);
  const bool loadFile = start.size() == 2 && start[0] == 0xFF && start[1] == 0xFF;
  ClaimOutputs(loadFile);
  if (loadFile && !Analyze(hints)) return 1;
  WriteSymbolFile();
  if (!loadFile) {
    RefuseSource();
    return -1;
  }
  PrintNameLine();
  // From here on, a run that ends early first ends the name line that -silent
  // leaves open, so that the next file's line starts on a line of its own.
  if (!OpenDestination()) return -1;
  image.reset(new (std::nothrow) uint8_t[xex::addressSpaceSize]());
  if (!image) {
    Flush();
    console::EndOutLine();
    console::ErrF("Unable to allocate memory for address space.\n");
    return -1;
  }
  const bool sound = ReportSegments();
  Finish(sound);
  if (outputFailed) return -1;
  return options.strict && analysis && analysis->WarnsOrFails() ? strictStatus : 0;
}

// A file on a disk image comes whole; a file of its own is opened. The trace,
// -lint, the page and the check of the repaired file look at the whole file;
// the report alone reads it a window at a time. False, after the message,
// when it cannot be read.
bool FileRun::OpenSource() {
  ContainedSource contained = ResolveContainedSource(sourceName);
  if (contained.named && !contained.reason.empty()) {
    file::ReportOpenFailure(sourceName, contained.reason);
    return false;
  }
  if (!contained.named && !source.OpenRead(sourceName)) {
    file::ReportOpenFailure(sourceName, file::OpenFailureText(source));
    return false;
  }
  outputs.AddSource(contained.named ? contained.container : source.Identity());
  const bool whole = contained.named || Traced() || options.lint || destName != nullptr;
  if (contained.named) {
    bytes = std::move(contained.bytes);
  } else if (whole) {
    bytes = ReadSource(source);
  }
  size = contained.named ? static_cast<uint32_t>(bytes.size()) : static_cast<uint32_t>(source.GetLength());
  if (whole) {
    file = &inMemory.emplace(bytes);
  } else {
    file = &window.emplace(source);
  }
  return true;
}

// The file's one analysis, for the trace, -lint and the page; -infoout is
// written from it. False, after the message, when a hint names what the file
// does not load.
bool FileRun::Analyze(const plan::Hints& hints) {
  const bool page = options.htmlName != nullptr;
  if (!Traced() && !options.lint) return true;
  analysis = analysis::AnalyzeFile(bytes, {.gapLength = options.gapLength,
                                           .load = options.lint || page,
                                           .repair = page,
                                           .fingerprint = page && digest::Available(),
                                           .executableAsLoadFile = true,
                                           .trace = Traced() ? &hints : nullptr,
                                           // The page shows what the trace found, as -infoout writes it.
                                           .findings = options.infoOutName != nullptr || page});
  if (analysis->hintError) {
    ReportHintError(options.infoName, *analysis->hintError);
    return false;
  }
  const char* hintsName = options.infoOutName;
  if (Traced() && hintsName != nullptr && !Refused(hintsClash, hintsName) &&
      !WriteFoundHints(hintsName, sourceName, *analysis->plan))
    outputFailed = true;
  const char* labelsName = options.labelsOutName;
  if (Traced() && labelsName != nullptr && !Refused(labelFileClash, labelsName) &&
      !WriteLabelFile(labelsName, *analysis->plan))
    outputFailed = true;
  return true;
}

// What a source that is no load file gets: a refusal, and a hint of what it
// may be instead.
void FileRun::RefuseSource() {
  Flush();
  console::OutF("%s: Not an Atari 8-bit binary load format file\n", sourceName);
  const std::string hint = archives::ContainerHint(sourceName, file->At(0, containerSignatureSize));
  if (!hint.empty()) console::ErrF("%s", hint.c_str());
  if (sdx::RecogniseExecutable(file->At(0, 8)) == sdx::Format::SpartaDosX)
    console::ErrF("%s is a SpartaDOS X executable: \"Tolvane -batch %s\" describes it\n", sourceName, sourceName);
}

// The repaired file, begun with its header. False, after the message, when
// it is refused or cannot be opened.
bool FileRun::OpenDestination() {
  if (destName == nullptr) return true;
  if (destClash) {
    Flush();
    console::EndOutLine();
    console::ErrF("%s\n", file::RefusalText(*destClash, destName).c_str());
    return false;
  }
  if (!dest.OpenWrite(destName)) {
    Flush();
    console::EndOutLine();
    file::ReportOpenFailure(destName, file::OpenFailureText(dest));
    return false;
  }
  dest.WriteWord(xex::headerWord);
  return true;
}

// The segments, as they are read: their lines, their listing, their blocks
// written. True when the file was read to its end with a segment or more.
bool FileRun::ReportSegments() {
  const plan::ListingPlan* plan = options.trace ? &*analysis->plan : nullptr;
  directives = std::make_unique<listing::ListingDirectives>(text, *this, options.syntax, options.SymbolMask(), plan);
  directives->Include();
  directives->FileHeader();
  xex::LoadReader reader(*file, size);
  repair::RepairPlanner planner(options.gapLength);
  remarks = &reader.Remarks();
  bool more = true;
  while (more) {
    more = reader.Next();
    nextRemark = 0;
    nextHandOver = 0;
    handOvers.clear();
    blocks.clear();
    if (more) {
      const std::size_t index = reader.SegmentsRead() - 1;
      planner.Add(reader.Current(), index, handOvers, blocks);
      PrintSegment(reader.Current(), index, reader.Data());
    }
  }
  PrintFault(reader.LastFault());
  // No verdict follows a fault, nor a file of just the header.
  const bool sound = reader.LastFault().code == xex::FaultCode::None && reader.SegmentsRead() > 0;
  Flush();
  if (!sound) console::EndOutLine();
  // The run vector goes last, once, with the value the image holds at the end.
  planner.Finish(reader.SegmentsRead(), handOvers, blocks);
  if (nextHandOver < handOvers.size()) HandOver(reader.SegmentsRead(), false);
  WriteBlocks(reader.SegmentsRead());
  return sound;
}

// The repaired file checked, the page written, the verdict and -lint.
void FileRun::Finish(bool sound) {
  if (destName != nullptr && !CheckDestination(dest)) outputFailed = true;
  image.reset();
  if (options.htmlName != nullptr) {
    Flush();
    if (!Refused(pageClash, options.htmlName) &&
        !WriteStudyPage(options, sourceName, bytes, *analysis->plan, *analysis))
      outputFailed = true;
  }
  if (sound) Prefixed("Ok!\n");
  if (options.lint) PrintLint();
  Flush();
}

// Closes the repaired file and reads it back: it must load as the source does.
bool FileRun::CheckDestination(file::CFile& written) {
  written.Close();
  if (written.WriteFailed()) {
    Fail("Unable to write file %s\n", destName);
    return false;
  }
  Flush();
  std::vector<uint8_t> repaired;
  std::string reason;
  // A destination that cannot be read back, as a device cannot, is not checked.
  if (!file::ReadWholeFile(destName, repaired, reason)) return true;
  const std::string difference = analysis::RepairDifference(bytes, repaired, options.gapLength);
  if (difference.empty()) return true;
  console::ErrF("The repaired file does not load the same as the source: %s\n", difference.c_str());
  return false;
}

}  // namespace

int RunFile(const Options& options, const char* sourceName, const char* destName, const plan::Hints& hints) {
  FileRun run(options, sourceName, destName);
  return run.Run(hints);
}

}  // namespace cli
