#pragma once
// Builds CAS tape images for tests, chunk by chunk: records as the cassette
// handler writes them (markers, control byte, 128 data bytes, checksum), and
// whole tape files split into records the way the OS writes them. bytes()
// gives the image, which a test can then damage.

#include <cstdint>
#include <string>

#include "support/LoadFileBuilder.h"

// One 132-byte record: $55 $55, control, data (padded to 128 with zeros), checksum.
Bytes TapeRecord(uint8_t control, const Bytes& data);
// The cassette handler's checksum of bytes: a sum with its carries added back.
uint8_t TapeChecksum(const Bytes& bytes);

class TapeBuilder {
 public:
  explicit TapeBuilder(const std::string& description = "Tolvane test tape");

  // A chunk as it is given.
  TapeBuilder& Chunk(const std::string& type, uint16_t aux, const Bytes& data);
  TapeBuilder& Baud(uint16_t rate) { return Chunk("baud", rate, {}); }
  // A "data" chunk holding a record, after a gap of gap ms.
  TapeBuilder& Record(const Bytes& record, uint16_t gap = 250) { return Chunk("data", gap, record); }
  // A tape file as the OS writes it: full records, a partial last one when
  // the bytes do not fill it, then the end-of-file record; the first after a
  // leader of leader ms.
  TapeBuilder& File(const Bytes& payload, uint16_t leader = 20000, uint16_t gap = 250);

  const Bytes& bytes() const { return data; }
  operator Bytes() const { return data; }

 private:
  Bytes data;
};

// The first record of a boot file: flags 0, the records to load, the load and
// init addresses, then code.
Bytes BootHeader(uint8_t records, uint16_t load, uint16_t init);
