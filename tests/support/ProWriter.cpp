/*
 * Collects phantoms and statuses, then lays out the whole image in Build. The setters may come in
 * any order, but phantoms are numbered in the order they were added. The disk is kept by reference
 * and read only in Build, so it must outlive the writer.
 */
#include "support/ProWriter.h"

ProWriter::ProWriter(const DiskBuilder& disk, char version) : disk(disk), version(version) {}

ProWriter& ProWriter::AddPhantom(uint32_t sector, const Bytes& data, uint8_t status) {
  Bytes sized = data;
  sized.resize(128, 0);
  phantoms.push_back({sector, sized, status});
  return *this;
}

ProWriter& ProWriter::Status(uint32_t sector, uint8_t status) {
  statuses[sector] = status;
  return *this;
}

Bytes ProWriter::Build() const {
  const uint32_t sectors = disk.Sectors();
  const auto record = [](uint8_t status, const Bytes& data) {
    Bytes bytes = {static_cast<uint8_t>(status == good ? 0x18 : 0x1C), status, 0xE0, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  };
  const uint32_t records = sectors + static_cast<uint32_t>(phantoms.size());
  // Counts stand high byte first: 720 sectors and one phantom make 721 records, $02 $D1.
  Bytes image = {static_cast<uint8_t>(records >> 8), static_cast<uint8_t>(records), 'P', static_cast<uint8_t>(version),
                 static_cast<uint8_t>(phantoms.empty() ? 0 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (version == '3') {
    image[6] = static_cast<uint8_t>(sectors >> 8);
    image[7] = static_cast<uint8_t>(sectors);
  }
  std::vector<Bytes> body;
  for (uint32_t number = 1; number <= sectors; ++number) {
    const auto status = statuses.find(number);
    body.push_back(record(status == statuses.end() ? good : status->second, disk.Sector(number)));
  }
  for (std::size_t index = 0; index < phantoms.size(); ++index) {
    Bytes& owner = body[phantoms[index].sector - 1];
    // Byte 5 counts the sector's phantoms, so its second number goes to byte 8. Bytes 7 to 11 hold
    // five; data starts at 12.
    owner[7 + owner[5]] = static_cast<uint8_t>(index + 1);
    ++owner[5];
    body.push_back(record(phantoms[index].status, phantoms[index].data));
  }
  for (const Bytes& part : body) image.insert(image.end(), part.begin(), part.end());
  return image;
}
