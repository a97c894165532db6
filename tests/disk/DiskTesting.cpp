/*
 * Opens a disk image for the file system tests and turns its files and faults into short strings,
 * so that one expectation compares a whole listing. The tests read an image with List and hand the
 * listing to the other helpers. Two generators fill files and sectors with bytes that follow from
 * their position, so that a misplaced sector shows up in a comparison.
 */
#include "DiskTesting.h"

#include <gtest/gtest.h>

disk::DiskListing List(const Bytes& image, const std::string& name) {
  std::optional<disk::Disk> read = disk::ReadDisk(name, image);
  if (!read) {
    ADD_FAILURE() << name << " is no disk image";
    return {};
  }
  // The message is built only when the check fails, and relies on an unreadable image having at
  // least one fault.
  EXPECT_TRUE(read->image.Readable()) << FaultLines(read->image.faults).front();
  return std::move(read->listing);
}

std::vector<std::string> FaultLines(const std::vector<disk::DiskFault>& faults) {
  std::vector<std::string> lines;
  for (const disk::DiskFault& fault : faults) lines.push_back(std::string(disk::FaultWord(fault.code)) + ": " + fault.text);
  return lines;
}

std::vector<std::string> FileLines(const disk::DiskListing& listing) {
  std::vector<std::string> lines;
  for (const disk::DiskFile& file : listing.files) {
    std::string line = file.path;
    for (const std::string& fault : FaultLines(file.faults)) line += " [" + fault + "]";
    lines.push_back(line);
  }
  return lines;
}

Bytes FileBytes(const disk::DiskListing& listing, const std::string& path) {
  for (const disk::DiskFile& file : listing.files) {
    if (file.path == path) return file.bytes;
  }
  ADD_FAILURE() << "no file " << path;
  return {};
}

Bytes Pattern(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  // at * 31 alone would repeat after 256 bytes; at / 97 shifts it. With seed 1, byte 100 is 3100 +
  // 1 + 1 = 3102, which is 30 in a byte.
  for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<uint8_t>(at * 31 + at / 97 + seed);
  return bytes;
}

DiskBuilder Numbered(uint16_t sectorSize, uint32_t sectors) {
  DiskBuilder disk(sectorSize, sectors);
  for (uint32_t number = 1; number <= sectors; ++number) {
    Bytes& sector = disk.Sector(number);
    for (std::size_t at = 0; at < sector.size(); ++at) sector[at] = static_cast<uint8_t>(number * 7 + at + 1);
  }
  return disk;
}

Bytes SectorOf(const disk::Image& image, uint32_t number) {
  const std::span<const uint8_t> sector = image.Sector(number);
  return {sector.begin(), sector.end()};
}
