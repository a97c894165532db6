/*
 * Builds a tape image by appending chunks to one buffer. File cuts a payload into records,
 * TapeRecord frames and sums each, and Chunk puts type, length and aux before it. Calls append in
 * order, so their order is the order on the tape.
 */
#include "support/TapeImageBuilder.h"

#include <algorithm>

uint8_t TapeChecksum(const Bytes& bytes) {
  unsigned sum = 0;
  for (const uint8_t byte : bytes) {
    sum += byte;
    // The carry goes back in at once: $FF + $02 = $101 becomes $02.
    if (sum > 0xFF) sum = (sum & 0xFF) + 1;
  }
  return static_cast<uint8_t>(sum);
}

Bytes TapeRecord(uint8_t control, const Bytes& data) {
  Bytes record(132, 0);
  record[0] = record[1] = 0x55;
  record[2] = control;
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 128), record.begin() + 3);
  record[131] = TapeChecksum(Bytes(record.begin(), record.begin() + 131));
  return record;
}

TapeBuilder::TapeBuilder(const std::string& description) { Chunk("FUJI", 0, TextBytes(description)); }

TapeBuilder& TapeBuilder::Chunk(const std::string& type, uint16_t aux, const Bytes& bytes) {
  data.insert(data.end(), type.begin(), type.end());
  const Bytes length = WordBytes(static_cast<uint16_t>(bytes.size()));
  const Bytes auxBytes = WordBytes(aux);
  data.insert(data.end(), length.begin(), length.end());
  data.insert(data.end(), auxBytes.begin(), auxBytes.end());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return *this;
}

TapeBuilder& TapeBuilder::File(const Bytes& payload, uint16_t leader, uint16_t gap) {
  uint16_t before = leader;
  std::size_t at = 0;
  // A payload of 300 bytes gives two full records and 44 bytes over; 256 bytes leave none, and an
  // empty payload gives just the end record after the leader.
  for (; payload.size() - at >= 128; at += 128) {
    Record(TapeRecord(0xFC, Bytes(payload.begin() + static_cast<std::ptrdiff_t>(at),
                                  payload.begin() + static_cast<std::ptrdiff_t>(at + 128))),
           before);
    before = gap;
  }
  if (at < payload.size()) {
    Bytes last(payload.begin() + static_cast<std::ptrdiff_t>(at), payload.end());
    last.resize(128, 0);
    // At most 127 bytes are left here, so the count in the last byte overwrites no data.
    last[127] = static_cast<uint8_t>(payload.size() - at);
    Record(TapeRecord(0xFA, last), before);
    before = gap;
  }
  return Record(TapeRecord(0xFE, {}), before);
}

Bytes BootHeader(uint8_t records, uint16_t load, uint16_t init) {
  return Join({{0x00, records}, WordBytes(load), WordBytes(init)});
}
