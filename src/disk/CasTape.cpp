#include "disk/CasTape.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "disk/SectorUse.h"
#include "text/Hex.h"

namespace disk {
namespace {

constexpr std::size_t chunkHeader = 8;
constexpr std::size_t recordLength = 132;  // $55 $55, the control byte, 128 data bytes, the checksum
constexpr std::size_t recordData = 128;
constexpr uint8_t fullRecord = 0xFC;
constexpr uint8_t partialRecord = 0xFA;
constexpr uint8_t endOfFile = 0xFE;
constexpr uint8_t marker = 0x55;

std::string ByteText(uint8_t value) { return "$" + text::Hex(value, 2); }

// The checksum the cassette handler keeps: a sum whose carries are added back in.
uint8_t SioChecksum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (const uint8_t byte : bytes) {
    sum += byte;
    if (sum > 0xFF) sum = (sum & 0xFF) + 1;
  }
  return static_cast<uint8_t>(sum);
}

// A chunk's type as the reports show it: its four bytes, any that are not
// printable as '?'.
std::string ChunkType(std::span<const uint8_t> type) {
  std::string shown;
  for (const uint8_t byte : type) shown += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?';
  return shown;
}

// A tape file as its records come in.
struct TapeFileBuilder {
  std::vector<uint8_t> bytes;
  uint32_t records = 0;      // every record of the file, its end-of-file record among them
  uint32_t dataRecords = 0;  // the full and partial ones
  std::vector<DiskFault> faults;

  bool Started() const { return records > 0; }
  void Add(DiskFault fault) {
    const bool known = std::any_of(faults.begin(), faults.end(), [&](const DiskFault& f) { return f.code == fault.code; });
    if (!known) faults.push_back(std::move(fault));
  }
};

class TapeReader {
 public:
  explicit TapeReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

  TapeReading Read() {
    reading.listing.fileSystem = "tape";
    reading.listing.tape.emplace();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      const std::size_t left = bytes.size() - offset;
      if (left < chunkHeader) {
        Cut(ChunkType(bytes.subspan(offset, std::min<std::size_t>(left, 4))), offset, left);
        break;
      }
      const std::string type = ChunkType(bytes.subspan(offset, 4));
      const uint16_t length = WordAt(bytes, offset + 4);
      const uint16_t aux = WordAt(bytes, offset + 6);
      const std::size_t held = std::min<std::size_t>(length, left - chunkHeader);
      const std::span<const uint8_t> data = bytes.subspan(offset + chunkHeader, held);
      Chunk(type, aux, data, offset);
      if (held < length) {
        Cut(type, offset, chunkHeader + held);
        break;
      }
      offset += chunkHeader + length;
    }
    if (file.Started()) {
      file.Add(MakeFault(DiskFaultCode::NoEndOfFile));
      Finish();
    }
    if (notRecords > 0) {
      reading.warnings.push_back(
          MakeFault(DiskFaultCode::NotRecords, {Decimal(notRecords), SignalKinds()}));
    }
    FindBoot();
    return std::move(reading);
  }

 private:
  void Chunk(const std::string& type, uint16_t aux, std::span<const uint8_t> data, std::size_t offset) {
    if (type == "FUJI") {
      if (offset == 0) reading.listing.tape->description.assign(data.begin(), data.end());
    } else if (type == "baud") {
      if (aux == 0 && !baudWarned) {
        reading.warnings.push_back(MakeFault(DiskFaultCode::Baud, {Decimal(offset)}));
        baudWarned = true;
      }
    } else if (type == "data") {
      Record(aux, data);
    } else if (type == "fsk " || type.rfind("pwm", 0) == 0) {
      ++notRecords;
      if (std::find(signalKinds.begin(), signalKinds.end(), type) == signalKinds.end()) signalKinds.push_back(type);
    }
    // Other chunk types are skipped, as the format asks.
  }

  void Record(uint16_t gap, std::span<const uint8_t> record) {
    // An empty record only stretches the gap: long gaps are split that way.
    if (record.empty()) {
      pendingGap += gap;
      return;
    }
    const uint32_t before = pendingGap + gap;
    pendingGap = 0;
    if (before >= leaderGap && file.Started()) {
      file.Add(MakeFault(DiskFaultCode::NoEndOfFile));
      Finish();
    }
    const std::string number = Decimal(++reading.listing.tape->records);
    ++file.records;
    if (record.size() != recordLength) {
      file.Add(MakeFault(DiskFaultCode::RecordLength, {number, Decimal(record.size())}));
      return;
    }
    if (record[0] != marker || record[1] != marker) file.Add(MakeFault(DiskFaultCode::Markers, {number}));
    const uint8_t sum = SioChecksum(record.first(recordLength - 1));
    if (sum != record[recordLength - 1]) {
      file.Add(MakeFault(DiskFaultCode::Checksum, {number, ByteText(record[recordLength - 1]), ByteText(sum)}));
    }
    const std::span<const uint8_t> data = record.subspan(3, recordData);
    switch (record[2]) {
      case fullRecord:
        ++file.dataRecords;
        file.bytes.insert(file.bytes.end(), data.begin(), data.end());
        return;
      case partialRecord: {
        ++file.dataRecords;
        const uint8_t count = data[recordData - 1];
        if (count == 0 || count >= recordData) {
          file.Add(MakeFault(DiskFaultCode::PartialCount, {number, Decimal(count)}));
        }
        const std::size_t taken = std::min<std::size_t>(count, recordData - 1);
        file.bytes.insert(file.bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(taken));
        return;
      }
      case endOfFile:
        Finish();
        return;
      default:
        file.Add(MakeFault(DiskFaultCode::ControlByte, {number, ByteText(record[2])}));
        return;
    }
  }

  // A file that holds no byte and no fault (a lone end-of-file record) is no file.
  void Finish() {
    if (!file.bytes.empty() || !file.faults.empty()) {
      DiskFile done;
      done.path = Decimal(reading.listing.files.size() + 1);
      done.sectors = file.records;
      done.bytes = std::move(file.bytes);
      done.faults = std::move(file.faults);
      reading.listing.files.push_back(std::move(done));
      fileDataRecords.push_back(file.dataRecords);
    }
    file = {};
  }

  // The first file is a boot file when its header reads as one: records to
  // load, and a load address above the OS's pages. A file that begins with
  // $FFFF is taken for a load file.
  void FindBoot() {
    if (reading.listing.files.empty()) return;
    DiskFile& first = reading.listing.files.front();
    const std::vector<uint8_t>& header = first.bytes;
    if (header.size() < 6 || (header[0] == 0xFF && header[1] == 0xFF)) return;
    const TapeBoot boot{header[1], WordAt(header, 2), WordAt(header, 4)};
    if (boot.records == 0 || boot.load < 0x0400) return;
    reading.listing.tape->boot = boot;
    if (fileDataRecords.front() < boot.records) {
      first.faults.push_back(
          MakeFault(DiskFaultCode::BootCount, {Decimal(boot.records), Decimal(fileDataRecords.front())}));
    }
  }

  void Cut(const std::string& type, std::size_t offset, std::size_t held) {
    reading.faults.push_back(MakeFault(DiskFaultCode::CutChunk, {type, Decimal(offset), Decimal(held)}));
  }

  std::string SignalKinds() const {
    std::string kinds;
    for (const std::string& kind : signalKinds) kinds += (kinds.empty() ? "\"" : ", \"") + kind + "\"";
    return kinds;
  }

  std::span<const uint8_t> bytes;
  TapeReading reading;
  TapeFileBuilder file;
  std::vector<uint32_t> fileDataRecords;  // of each file made, in order
  uint32_t pendingGap = 0;
  uint32_t notRecords = 0;
  std::vector<std::string> signalKinds;
  bool baudWarned = false;
};

}  // namespace

bool IsCasTape(std::span<const uint8_t> bytes) {
  constexpr std::string_view signature = "FUJI";
  return bytes.size() >= chunkHeader && std::equal(signature.begin(), signature.end(), bytes.begin());
}

TapeReading ReadCasTape(std::span<const uint8_t> bytes) { return TapeReader(bytes).Read(); }

}  // namespace disk
