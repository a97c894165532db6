#pragma once
// Tapes as the CAS format keeps them: a run of chunks ("FUJI" first, then
// "baud", "data", "fsk " and the turbo "pwm?" chunks), each "data" chunk one
// record as the cassette sends it: $55 $55, a control byte ($FC full, $FA
// partial with its count in the last data byte, $FE end of file), 128 data
// bytes and a checksum. Records make tape files, which end at each
// end-of-file record or at a leader-long gap; the files are named "1", "2",
// ... by their place on the tape. Pure: bytes in, values out.

#include <cstdint>
#include <span>
#include <vector>

#include "disk/DiskFaults.h"
#include "disk/DiskListing.h"

namespace disk {

// A gap before a record at least this long (ms) is a leader: a new tape file
// starts there even without an end-of-file record before it. The OS waits
// about 10 s for the first record, while gaps inside a file are at most a
// few seconds (lengthened after records whose init code takes time).
inline constexpr uint32_t leaderGap = 10000;

// A CAS image starts with its "FUJI" chunk.
bool IsCasTape(std::span<const uint8_t> bytes);

struct TapeReading {
  std::vector<DiskFault> faults;    // of the image as a whole
  std::vector<DiskFault> warnings;  // chunks that are no records, and the like
  DiskListing listing;              // its files, and listing.tape
};

TapeReading ReadCasTape(std::span<const uint8_t> bytes);

}  // namespace disk
