#include "repair/RepairedFile.h"

#include <cstring>
#include <memory>
#include <new>

#include "xex/AtariFacts.h"

namespace repair {
namespace {

void WriteSegment(CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* bytes) {
  dest.WriteWord(first);
  dest.WriteWord(last);
  dest.Write(bytes, xex::RangeLength(first, last), nullptr);
}

}  // namespace

bool WriteRepairedFile(CGenFile& dest, std::span<const uint8_t> file, const xex::LoadScan& scan,
                       const RepairPlan& plan) {
  std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[xex::addressSpaceSize]());
  if (!image) return false;
  dest.WriteWord(xex::headerWord);
  std::size_t loaded = 0;
  for (const Block& block : plan.blocks) {
    // $0000-$0000 loads nothing: it is padding, not a store.
    for (; loaded < block.loaded; ++loaded) {
      const xex::Segment& segment = scan.segments[loaded];
      if (!segment.IsPadding())
        std::memcpy(image.get() + segment.first, file.data() + segment.dataOffset, segment.Length());
    }
    WriteSegment(dest, block.first, block.last, image.get() + block.first);
  }
  return true;
}

void WriteOneBlockFile(CGenFile& dest, uint16_t first, uint16_t last, const uint8_t* bytes) {
  dest.WriteWord(xex::headerWord);
  WriteSegment(dest, first, last, bytes);
}

}  // namespace repair
