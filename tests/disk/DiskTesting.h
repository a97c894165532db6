#pragma once
// What the tests of the file systems share: a disk read from its image, and
// its files and faults as short texts that compare in one expectation.

#include <optional>
#include <string>
#include <vector>

#include "disk/DiskWalk.h"
#include "support/DiskImageBuilder.h"

// The listing of an image, which must be a readable disk image.
disk::DiskListing List(const Bytes& image, const std::string& name = "d.atr");

// "PATH" for a sound file, "PATH [code: text] ..." for one with faults.
std::vector<std::string> FileLines(const disk::DiskListing& listing);
// "code: text" for each fault (or warning).
std::vector<std::string> FaultLines(const std::vector<disk::DiskFault>& faults);

// A file's bytes, by its path; fails the test when there is none.
Bytes FileBytes(const disk::DiskListing& listing, const std::string& path);

// A disk whose every sector holds bytes of its own.
DiskBuilder Numbered(uint16_t sectorSize, uint32_t sectors);
// Sector number of an image, as bytes.
Bytes SectorOf(const disk::Image& image, uint32_t number);

// Bytes that differ from sector to sector, and from those of other files.
Bytes Pattern(std::size_t size, uint8_t seed);
