#pragma once
// The load fingerprint: SHA-256 over a canonical byte form of a load, so that
// two files have the same fingerprint exactly when they load the same. The
// form, one record after another (words little-endian):
//   for each event in load order: the memory changes since the event before
//   (or the start), then the event;
//   the memory changes after the last event;
//   the run address, when a segment loaded it;
//   the end.
// Memory changes: the addresses loaded for the first time or with a new value,
// in runs of consecutive addresses, each run 'M', first, last and the bytes.
// Init call: 'I' and the address. Hardware store: 'H', first, last and the
// bytes. Run address: 'R' and the address. End: 'E' when the file was read to
// its end, 'F' when a fault ended it.

#include <cstdint>
#include <span>

#include "digest/Digest.h"

namespace compare {

// The fingerprint of what a file loads, read as the report reads it.
digest::Sha256Value LoadFingerprint(std::span<const uint8_t> file);

}  // namespace compare
