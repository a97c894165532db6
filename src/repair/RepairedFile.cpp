/*
 * Serialises planned blocks as load-file segments, two address words and then the bytes from
 * image; only the single-block writer puts the header word first.
 */
#include "repair/RepairedFile.h"

#include "xex/AtariFacts.h"

namespace repair {
namespace {

void WriteSegment(file::CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* image) {
  dest.WriteWord(first);
  dest.WriteWord(last);
  dest.Write(image + first, xex::RangeLength(first, last), nullptr);
}

}  // namespace

void WriteBlocksAt(file::CGenFile& dest, std::span<const Block> blocks, std::size_t loaded, const uint8_t* image) {
  for (const Block& block : blocks) {
    // Equality matters: a block planned at 3 is written only in the call for 3, before later
    // segments can change its bytes in image.
    if (block.loaded == loaded) WriteSegment(dest, block.first, block.last, image);
  }
}

void WriteOneBlockFile(file::CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* image) {
  dest.WriteWord(xex::headerWord);
  WriteSegment(dest, first, last, image);
}

}  // namespace repair
