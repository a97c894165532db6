#pragma once
// The directive lines that frame each segment in assembler source, and the
// gate in front of the disassembler, for one listing from its start to its
// end. For XASM they keep track of the block that the source printed so far
// has XASM write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/Dialect.h"
#include "listing/Syntax.h"
#include "listing/XasmBlock.h"
#include "plan/ListingPlan.h"

namespace listing {

// Where a long listing's text goes a piece at a time: the caller takes what
// the text holds and leaves it empty.
class TextSink {
 public:
  virtual void Take(std::string& text) = 0;

 protected:
  ~TextSink() = default;
};

class ListingDirectives {
 public:
  // The text goes to out, which sink empties when a listing is long. plan,
  // when not null, is the traced listing's.
  ListingDirectives(std::string& out, TextSink& sink, SyntaxMode syntax, uint32_t symbolMask,
                    const plan::ListingPlan* plan)
      : out(out), sink(sink), dialect(DialectOf(syntax)), symbolMask(symbolMask), plan(plan) {}

  // The include file of the Atari names, then, in a traced listing, the
  // equates of the hints' names outside the listed bytes.
  void Include();
  void FileHeader();
  // A $FFFF header between segments: in XA the header word again, in XASM the
  // f: of the next ORG.
  void RepeatedHeader();
  // In XASM an ORG a: or ORG f: where a plain ORG would not start a block of
  // its own, so that the source gives back the file's segments.
  void Origin(uint16_t first, uint16_t last);
  // The run and init vectors, in a traced listing with the label of the
  // address where it has one.
  void RunVector(uint16_t address);
  void InitVector(uint16_t address);
  // The one byte of a vector that a segment holds: in source a segment of just
  // that byte, so that the other byte keeps what the loader left there. image
  // is the 64 KiB address space.
  void PartialVector(uint16_t address, const uint8_t* image);
  // Disassembles the range first..last of the segment with that index unless
  // it holds only the vectors or hardware registers, then an empty line.
  void Block(std::size_t segment, uint16_t first, uint16_t last, const uint8_t* image);

 private:
  void Equates();
  void DirectiveLine(std::string_view directive, std::string_view prefix, uint16_t value);
  void VectorLine(std::string_view directive, uint16_t address, bool run);
  void Vector(uint16_t vector, std::string_view directive, uint16_t address);
  template <typename List>
  void InPieces(uint16_t first, uint16_t last, const List& list);

  std::string& out;
  TextSink& sink;
  const Dialect& dialect;
  const uint32_t symbolMask;
  const plan::ListingPlan* const plan;
  XasmBlock xasmBlock;
};

}  // namespace listing
