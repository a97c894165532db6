#pragma once
// Writes PRO images of a test disk of 128-byte sectors: the 16-byte header
// (version '3' with the count of sectors, or '2'), a 140-byte record a sector
// with the drive's status ($FF, inverted, for a good read), then the phantom
// copies, each named by its number in the bytes from 7 of its sector's record.

#include <cstdint>
#include <map>
#include <vector>

#include "support/DiskImageBuilder.h"

class ProWriter {
 public:
  explicit ProWriter(const DiskBuilder& disk, char version = '3');

  // The status of a record as PRO keeps it (inverted: a clear bit is the error).
  static constexpr uint8_t good = 0xFF;
  static constexpr uint8_t crcError = 0xF7;
  static constexpr uint8_t notFound = 0xEF;

  // Sector number, from 1: a phantom copy more, with its status.
  ProWriter& AddPhantom(uint32_t sector, const Bytes& data, uint8_t status = good);
  ProWriter& Status(uint32_t sector, uint8_t status);

  Bytes Build() const;

 private:
  struct Phantom {
    uint32_t sector;
    Bytes data;
    uint8_t status;
  };
  const DiskBuilder& disk;
  char version;
  std::map<uint32_t, uint8_t> statuses;
  std::vector<Phantom> phantoms;
};
