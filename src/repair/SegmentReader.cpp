#include "repair/SegmentReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "settings/RunSettings.h"
#include "file/Console.h"
#include "repair/BlockList.h"
#include "listing/ListingDirectives.h"

namespace {

constexpr uint16_t headerWord = 0xFFFF;
constexpr uint16_t runVectorFirst = 0x02E0;  // RUNAD
constexpr uint16_t runVectorLast = 0x02E1;
constexpr uint16_t initVectorFirst = 0x02E2;  // INITAD
constexpr uint16_t initVectorLast = 0x02E3;
// Short runs of one repeated byte at the end of a file are padding left by
// disk and transfer tools, not a segment.
constexpr int32_t garbageFillLimit = 0x4FF;

// A segment's data is read here first: nothing of it reaches the image unless
// all of it could be read.
std::array<uint8_t, addressSpaceSize> segmentData;

bool Silent() { return runSettings.silent != 0; }

void PrintPrefixed(std::string_view text) {
  console::Out(runSettings.linePrefix);
  console::Out(text);
}

void PrintBlockLine(bool prefixed, uint16_t first, uint16_t last, int32_t length) {
  if (prefixed) console::Out(runSettings.linePrefix);
  console::OutF("Block:  %04X-%04X (%04X)\n", first, last, static_cast<unsigned>(length));
}

// A Block line and its origin directive, for a range about to be handed over.
void ReportBlock(bool prefixed, uint16_t first, uint16_t last, int32_t length) {
  if (Silent()) return;
  PrintBlockLine(prefixed, first, last, length);
  PrintOrigin(first, last);
}

uint16_t ImageWord(uint16_t address) {
  return static_cast<uint16_t>(runSettings.image[address] | runSettings.image[address + 1] << 8);
}

// The directives of the vector at vectorFirst, of which first..last holds one
// or both bytes.
void PrintVector(uint16_t vectorFirst, uint16_t first, uint16_t last, void (*printWhole)(uint16_t)) {
  if (first <= vectorFirst && last > vectorFirst) {
    printWhole(ImageWord(vectorFirst));
  } else {
    PrintPartialVector(first > vectorFirst ? first : last);
  }
}

void HandOver(uint16_t first, uint16_t last) {
  AddBlock(first, last);
  if (runSettings.disassemble) DisassembleBlock(first, last);
}

// Cuts the vectors out of a segment whose data is in the image and hands the
// rest over. Returns 1.
int DistributeSegment(uint16_t first, uint16_t last, CGenFile& dest) {
  bool vectorReported = false;
  if (first <= runVectorLast && last >= runVectorFirst) {
    vectorReported = !Silent();
    if ((first == runVectorLast || last == runVectorFirst) && !Silent())
      PrintPrefixed("     :  Partial run address\n");
    if (runSettings.runVectorSeen && !Silent()) PrintPrefixed("     :  Unexpected second run address\n");
    runSettings.runVectorSeen = 1;
    if (!Silent()) {
      const uint16_t runAddress = ImageWord(runVectorFirst);
      console::Out(runSettings.linePrefix);
      console::OutF("Run  :  %04X\n", runAddress);
      PrintVector(runVectorFirst, first, last, PrintRunVector);
    }
    // The run vector itself goes to the block list once, after the last segment.
    if (first >= runVectorFirst && last <= runVectorLast) return 1;
    if (first == runVectorFirst || first == runVectorLast) {
      first = initVectorFirst;
    } else if (last == runVectorFirst || last == runVectorLast) {
      last = runVectorFirst - 1;
    } else {
      ReportBlock(true, first, runVectorFirst - 1, runVectorFirst - first);
      HandOver(first, runVectorFirst - 1);
      first = initVectorFirst;
    }
  }

  if (first <= initVectorLast && last >= initVectorFirst) {
    if ((first == initVectorLast || last == initVectorFirst) && !Silent())
      PrintPrefixed("     :  Partial init address\n");
    if (!Silent()) {
      console::Out(runSettings.linePrefix);
      console::OutF("Init :  %04X\n", ImageWord(initVectorFirst));
    }
    // In assembler source the vector's directives follow the bytes loaded after
    // it in the same segment, so that the init routine finds them loaded.
    const bool splitsAfterVector = last > initVectorLast;
    const bool vectorDirectivesLater = splitsAfterVector && runSettings.syntax != SyntaxMode::Plain;
    if (!Silent() && !vectorDirectivesLater) PrintVector(initVectorFirst, first, last, PrintInitVector);
    if (splitsAfterVector) {
      ReportBlock(true, initVectorLast + 1, last, last - initVectorLast);
      HandOver(initVectorLast + 1, last);
      if (!Silent() && vectorDirectivesLater) PrintVector(initVectorFirst, first, last, PrintInitVector);
      last = initVectorLast;
    }
    HandOver(first, last);
    // The loader calls the init routine here: nothing merges across it.
    WriteInitGroup(dest);
    return 1;
  }

  ReportBlock(vectorReported, first, last, RangeLength(first, last));
  if (first == 0 && last == 0) {
    // $0000-$0000 is no block; assembler source still needs its one data byte.
    if (runSettings.disassemble && runSettings.syntax != SyntaxMode::Plain) DisassembleBlock(0, 0);
    return 1;
  }
  HandOver(first, last);
  return 1;
}

}  // namespace

void PrintOffset(CGenFile& source) {
  if (Silent()) return;
  console::Out(runSettings.linePrefix);
  console::OutF("[%04lX] ", static_cast<long>(source.GetPos()));
}

int ReadSegment(CGenFile& source, CGenFile& dest) {
  uint16_t first;
  for (;;) {
    PrintOffset(source);
    if (source.GetPos() >= runSettings.fileLength) {
      console::Out("Error:  Unexpected end of file\n");
      return 0;
    }
    const bool wholeWordLeft = runSettings.fileLength - source.GetPos() >= 2;
    first = source.ReadWord();
    if (!wholeWordLeft || first != headerWord) break;
    if (!Silent()) {
      PrintPrefixed("     :  Unexpected second 0xffff format header\n");
      PrintRepeatedHeader();
    }
  }
  if (source.GetPos() >= runSettings.fileLength) {
    console::Out("Error:  Unexpected end of file in load range start address\n");
    return 0;
  }
  const uint16_t last = source.ReadWord();
  if (source.GetPos() >= runSettings.fileLength) {
    console::Out("Error:  Unexpected end of file in load range end address\n");
    return 0;
  }

  const int32_t position = source.GetPos();
  const int32_t rest = (runSettings.fileLength - position + 4) & 0xFFFF;
  if (first == last && (first >> 8) == (first & 0xFF) && first != 0 && rest <= garbageFillLimit) {
    console::OutF("Error:  Apparent garbage fill at end of file (%04X bytes)\n", static_cast<unsigned>(rest));
    return 0;
  }
  if (last < first) {
    // The 16-bit length, as the range's words give it.
    ReportBlock(false, first, last, RangeLength(first, last) & 0xFFFF);
    console::Out(runSettings.linePrefix);
    console::OutF("Error:  %ld bytes in file after invalid load range\n",
                  static_cast<long>(runSettings.fileLength - position));
    return 0;
  }
  const int32_t length = RangeLength(first, last);
  int32_t missing = position + length - runSettings.fileLength;
  if (missing <= 0) {
    int got = 0;
    // A short read: the file changed under us, or the system could not read it.
    if (!source.Read(segmentData.data(), length, &got) || got != length) missing = length - std::max(got, 0);
  }
  if (missing > 0) {
    ReportBlock(false, first, last, length);
    console::Out(runSettings.linePrefix);
    console::OutF("Error:  Truncated file:  missing data in load block (%04lX bytes missing)\n",
                  static_cast<long>(missing));
    return 0;
  }

  ++runSettings.segmentsRead;
  // A store into a hardware register acts at once (PORTB switches banks and
  // ROM), so such a segment is a group of its own, loaded in file order: what
  // came before is written with the bytes it had before the store.
  const bool touchesHardware = first <= hardwareLast && last >= hardwareFirst;
  if (touchesHardware) WriteBlocks(dest);
  // $0000-$0000 loads nothing: its byte is in the image only while the segment
  // is listed, so that a block holding $0000 keeps the byte loaded there.
  const uint8_t zeroPageByte = runSettings.image[0];
  std::memcpy(runSettings.image + first, segmentData.data(), static_cast<std::size_t>(length));
  const int result = DistributeSegment(first, last, dest);
  if (touchesHardware) WriteBlocks(dest);
  if (first == 0 && last == 0) runSettings.image[0] = zeroPageByte;
  return result;
}
