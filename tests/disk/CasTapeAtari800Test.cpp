// The tape's records as atari800's own tape reader gives them, compared with
// what Tolvane reads: the records, the files they make and the checksums that
// do not match.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DiskTesting.h"
#include "disk/CasTape.h"
#include "support/TapeImageBuilder.h"
#include "support/TempDir.h"

extern "C" {
#include "img_tape.h"
#include "sio.h"
}

namespace {

// The records of the image as atari800 plays them: the bytes between gaps.
std::vector<Bytes> Atari800Records(const Bytes& image) {
  TempDir dir;
  dir.Write("tape.cas", image);
  int writable = 0;
  const char* description = nullptr;
  IMG_TAPE_t* tape = IMG_TAPE_Open(dir.File("tape.cas").c_str(), &writable, &description);
  EXPECT_NE(tape, nullptr);
  std::vector<Bytes> records;
  if (tape == nullptr) return records;
  unsigned duration = 0;
  int isGap = 0;
  UBYTE byte = 0;
  Bytes record;
  while (IMG_TAPE_Read(tape, &duration, &isGap, &byte)) {
    if (!isGap) {
      record.push_back(byte);
    } else if (!record.empty()) {
      records.push_back(std::move(record));
      record.clear();
    }
  }
  if (!record.empty()) records.push_back(std::move(record));
  IMG_TAPE_Close(tape);
  return records;
}

struct Played {
  std::vector<Bytes> files;
  std::set<std::size_t> badSums;  // record numbers, from 1
};

// What the OS's cassette handler makes of the records: data of full and
// partial records up to each end-of-file record, and the checksums it rejects.
Played Play(const std::vector<Bytes>& records) {
  Played played;
  Bytes file;
  std::size_t number = 0;
  for (const Bytes& record : records) {
    EXPECT_EQ(record.size(), 132u);
    ++number;
    if (SIO_ChkSum(const_cast<UBYTE*>(record.data()), 131) != record[131]) played.badSums.insert(number);
    if (record[2] == 0xFC) file.insert(file.end(), record.begin() + 3, record.begin() + 131);
    if (record[2] == 0xFA) file.insert(file.end(), record.begin() + 3, record.begin() + 3 + record[130]);
    if (record[2] == 0xFE) {
      played.files.push_back(file);
      file.clear();
    }
  }
  return played;
}

TEST(CasTapeAgainstAtari800, TheRecordsFilesAndChecksumsAreTheEmulators) {
  const Bytes program = LoadFileBuilder().Segment(0x2000, Pattern(700, 1)).Init(0x2000).Run(0x2000);
  const Bytes boot = Join({BootHeader(2, 0x0700, 0x0706), Pattern(250, 2)});
  Bytes damaged = TapeBuilder().Baud(600).File(program);
  damaged.at(8 + 17 + 8 + 8 + 2 * (8 + 132) + 50) ^= 0x10;  // a data byte of the third record
  // What Tolvane reads, and what atari800 plays: the same image, but for
  // turbo chunks, which Tolvane skips and atari800 cannot (it loses its place
  // in the chunks after one), so it plays the tape without them.
  struct Pair {
    Bytes read;
    Bytes played;
  };
  const std::vector<Pair> images = {
      {TapeBuilder().Baud(600).File(boot).File(program).File(Pattern(1, 3)),
       TapeBuilder().Baud(600).File(boot).File(program).File(Pattern(1, 3))},
      {TapeBuilder().Chunk("pwms", 5, WordBytes(44100)).Chunk("pwmd", 0x2010, Pattern(30, 4)).File(program),
       TapeBuilder().File(program)},
      {damaged, damaged},
  };
  for (std::size_t at = 0; at < images.size(); ++at) {
    SCOPED_TRACE("image " + std::to_string(at));
    const Played played = Play(Atari800Records(images[at].played));
    const disk::TapeReading reading = disk::ReadCasTape(images[at].read);
    std::size_t records = 0;
    for (const Bytes& file : played.files) records += (file.size() + 127) / 128 + 1;
    EXPECT_EQ(reading.listing.tape->records, records);
    ASSERT_EQ(reading.listing.files.size(), played.files.size());
    std::set<std::size_t> badSums;
    for (std::size_t index = 0; index < played.files.size(); ++index) {
      EXPECT_EQ(reading.listing.files[index].bytes, played.files[index]) << "file " << index + 1;
      for (const disk::DiskFault& fault : reading.listing.files[index].faults) {
        if (fault.code == disk::DiskFaultCode::Checksum) badSums.insert(std::stoul(fault.text.substr(7)));
      }
    }
    EXPECT_EQ(badSums, played.badSums);
    if (at == 2) {
      EXPECT_EQ(badSums, std::set<std::size_t>{3});
    }
  }
}

}  // namespace
