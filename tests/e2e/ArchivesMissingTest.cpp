// A build without libarchive: an archive met by -batch gets a line that says
// this build does not read it, and is a fault; every other file is checked
// as before.

#include <gtest/gtest.h>

#include "RunCase.h"

namespace {

const Bytes sound = LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000);

TEST(ArchivesMissing, ArchivesAreToldApartAndNotRead) {
  CheckRun({.args = {"-batch", "pack.zip", "game.xex.gz", "game.xex"},
            .inputs = {{"pack.zip", TextBytes("PK\x03\x04 the rest of a ZIP")},
                       {"game.xex.gz", Bytes{0x1F, 0x8B, 0x08, 0x00}},
                       {"game.xex", sound}},
            .out = "pack.zip: archive: ZIP [not-read: this build of Tolvane does not read archives: it needs "
                   "libarchive-dev]\n"
                   "game.xex.gz: archive: gzip [not-read: this build of Tolvane does not read archives: it needs "
                   "libarchive-dev]\n"
                   "game.xex: Ok!\n",
            .err = "Files: 1, sound: 1, with warnings: 0, faulty: 0, not load files: 0, unreadable: 0, archives: 2, "
                   "members: 0\n",
            .status = 2});
}

}  // namespace
