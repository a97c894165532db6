/*
 * Checks how NeedsWholeFile decides, from a file's name, its first bytes and its last bytes,
 * whether the rest has to be read. Each row puts a short signature over noise, or at the end, so
 * that nothing but the signature or the name can tip the decision. Rows that must give false come
 * close to a match.
 */
#include "batch/WholeRead.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LoadFileBuilder.h"

namespace {

// The first bytes of a file longer than firstBytes, behind a start of its own.
Bytes First(const Bytes& start) {
  // The result is exactly firstBytes long whatever start holds, so start must not be longer than
  // that.
  Bytes bytes = Noise(batch::firstBytes, 4);
  std::copy(start.begin(), start.end(), bytes.begin());
  return bytes;
}

// Puts the text behind offset bytes of noise; the ustar magic of a tar header stands at 257.
Bytes At(std::size_t offset, const std::string& text) {
  Bytes bytes = Noise(offset, 6);
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

TEST(WholeRead, EveryKindThatIsReadShowsInTheFirstOrLastBytes) {
  const Bytes noiseEnd = Noise(batch::lastBytes, 5);
  // The ZIP row has the same MZ start as the foreign executable, so only its end tells them apart:
  // the signature and 18 zero bytes make the 22-byte end record of a ZIP without a comment.
  const struct {
    const char* title;
    std::string name;
    Bytes start;
    Bytes last;
    bool whole;
  } cases[] = {
      {"a load file", "game.xex", {0xFF, 0xFF}, noiseEnd, true},
      {"a SpartaDOS X file", "game.com", {0xFA, 0xFF}, noiseEnd, true},
      {"a relocatable SpartaDOS X file", "game.com", {0xFE, 0xFF}, noiseEnd, true},
      {"an ATR image", "disk.img", {0x96, 0x02}, noiseEnd, true},
      {"an XFD image, by its name", "DISK.XFD", {}, noiseEnd, true},
      {"a packed ATR image", "disk.atz", {0x1F, 0x8B, 0x08, 0x00}, noiseEnd, true},
      {"a tar whose first header is the ustar one", "pack", At(257, "ustar"), noiseEnd, true},
      {"a 7z archive", "pack", TextBytes("7z\xBC\xAF\x27\x1C"), noiseEnd, true},
      // gzip of nothing, as gzip writes it.
      {"a compressed file", "notes.gz",
       {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
       noiseEnd, true},
      {"a ZIP known by the directory at its end", "setup.exe", TextBytes("MZ"),
       Join({Noise(1000, 7), TextBytes("PK\x05\x06"), Bytes(18, 0)}), true},
      {"noise", "video.mp4", {}, noiseEnd, false},
      {"an executable of another machine", "setup.exe", TextBytes("MZ"), noiseEnd, false},
      {"an XFD image's extension elsewhere in the name", "disk.xfd.txt", {}, noiseEnd, false},
      {"a file that begins with half a load file's header", "half.xex", {0xFF, 0x00}, noiseEnd, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(batch::NeedsWholeFile(c.name, First(c.start), c.last), c.whole);
  }
}

}  // namespace
