#include "analysis/LoaderRuns.h"

#include <algorithm>
#include <memory>

#include "analysis/BankingStores.h"
#include "sdx/Executable.h"
#include "xex/AddressSet.h"
#include "xex/AtariFacts.h"

namespace analysis {
namespace {

// binload.c sets INITAD's high byte to this before the load and after each
// init call, and calls INITAD after a segment only when that byte changed.
constexpr uint8_t atari800InitMark = 0xD7;
// Altirra points INITAD at an RTS in its ROM before the load and after each call.
constexpr uint16_t altirraInitPreset = 0xE4C0;
// atari800's largest cartridge image (cartridge_info.h), and its 40 KiB one.
constexpr std::size_t atari800CartridgeMost = std::size_t{128} * 1024 * 1024;
constexpr std::size_t atari800Cartridge40K = 40 * 1024;
constexpr std::size_t atari800CartridgeLeast = 4 * 1024;
constexpr std::size_t sectorSize = 128;

bool InRegisters(uint16_t address) { return address >= xex::hardwareFirst && address <= xex::hardwareLast; }

// The memory of an XL with BASIC off as atari800's loader stores into it: a
// byte under a ROM that is on is lost, a byte into the registers acts (only
// PORTB's is followed), the rest lands in RAM. Of the bytes, only the vectors
// and those loaded are read: the rest are not cleared, which would cost more
// than the load of a small file.
class XlMemory {
 public:
  XlMemory() { std::fill(bytes.get() + xex::runVector, bytes.get() + xex::vectorsLast + 1, uint8_t{0}); }

  // Stores data from first on, wrapping through $FFFF, a stretch of one kind
  // of memory at a time: a store into PORTB acts on the bytes after it.
  void Store(uint16_t first, std::span<const uint8_t> data) {
    uint32_t address = first;
    while (!data.empty()) {
      const uint32_t end = std::min<uint32_t>(StretchEnd(address), address + static_cast<uint32_t>(data.size()));
      const std::span<const uint8_t> stretch = data.first(end - address);
      if (InRegisters(static_cast<uint16_t>(address))) {
        if (address <= xex::portb && xex::portb < end) portb = stretch[xex::portb - address];
      } else if (!InRom(static_cast<uint16_t>(address))) {
        std::copy(stretch.begin(), stretch.end(), bytes.get() + address);
        loaded.SetRange(address, end - 1);
      }
      data = data.subspan(stretch.size());
      address = end == xex::addressSpaceSize ? 0 : end;
    }
  }
  // Where code can be called: bytes a segment stored, or a ROM that is on.
  bool HoldsCode(uint16_t address) const { return loaded.Test(address) || InRom(address); }
  uint8_t& At(uint16_t address) { return bytes[address]; }
  uint16_t Word(uint16_t address) const { return static_cast<uint16_t>(bytes[address] | bytes[address + 1] << 8); }
  std::span<const uint8_t> Bytes() const { return {bytes.get(), xex::addressSpaceSize}; }
  const xex::AddressSet& Loaded() const { return loaded; }
  KnownBits Portb() const { return {portb, 0xFF}; }

 private:
  // Where the kind of memory that address is in ends: RAM, BASIC, the OS
  // ROM below the registers, the registers, the OS ROM above them.
  static uint32_t StretchEnd(uint32_t address) {
    for (const uint32_t end : {0xA000u, 0xC000u, uint32_t{xex::hardwareFirst}, xex::hardwareLast + 1u}) {
      if (address < end) return end;
    }
    return xex::addressSpaceSize;
  }

  bool InRom(uint16_t address) const {
    const bool osRom = (portb & xex::portbOsRom) != 0;
    if (osRom && xex::InOsRom(address)) return true;
    return (portb & xex::portbBasic) == 0 && xex::AreaOf(xex::MemoryAreaId::Basic).Holds(address);
  }

  std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(xex::addressSpaceSize);
  xex::AddressSet loaded;
  uint8_t portb = 0xFF;  // OS ROM on, BASIC off
};

// Records a call; false when the loader gets no control back after it.
bool Call(LoaderRun& run, uint16_t address, bool holdsCode, bool neverReturns) {
  run.initCalls.push_back(address);
  if (!holdsCode) {
    run.unloadedInit = address;
    return false;
  }
  run.initNeverReturns = neverReturns;
  return !neverReturns;
}

void Start(LoaderRun& run, uint16_t address, bool holdsCode) {
  run.run = address;
  run.unloadedRun = !holdsCode;
}

// The file as a loader that reads fill as a segment takes it.
struct LoaderView {
  const xex::LoadScan& scan;
  const xex::LoadSummary& facts;
  std::span<const InitReading> inits;
};

LoaderRun FollowDos2(const LoaderView& view) {
  LoaderRun run;
  run.runFromFile = view.facts.runAddress.has_value();
  for (std::size_t index = 0; index < view.facts.initCalls.size(); ++index) {
    const xex::InitCall& call = view.facts.initCalls[index];
    const bool neverReturns = index < view.inits.size() && view.inits[index].neverReturns;
    if (!Call(run, call.address, call.loaded || xex::InOsRom(call.address), neverReturns)) return run;
  }
  switch (view.scan.fault.code) {
    // A load error: DOS stops before it takes the run address.
    case xex::FaultCode::Truncated:
    case xex::FaultCode::InvalidRange:
    case xex::FaultCode::EndOfFile:
    case xex::FaultCode::EndInFirstAddress:
    case xex::FaultCode::EndInLastAddress:
      return run;
    default:
      break;
  }
  if (const std::optional<uint16_t> address = view.facts.runAddress)
    Start(run, *address, view.facts.runLoaded || xex::InOsRom(*address));
  return run;
}

LoaderRun FollowAltirra(const LoaderView& view, std::span<const uint8_t> file) {
  LoaderRun run;
  run.runFromFile = view.facts.runAddress.has_value();
  xex::AddressSet loaded;
  const std::array<uint8_t, 2> preset{static_cast<uint8_t>(altirraInitPreset & 0xFF),
                                      static_cast<uint8_t>(altirraInitPreset >> 8)};
  std::array<uint8_t, 2> init = preset;
  std::optional<uint16_t> firstAddress;
  std::size_t nextCall = 0;  // of the load model's calls, the first after the segments so far
  for (std::size_t index = 0; index < view.scan.segments.size(); ++index) {
    const xex::Segment& segment = view.scan.segments[index];
    if (segment.IsPadding()) continue;
    if (!firstAddress) firstAddress = segment.first;
    loaded.SetRange(segment.first, segment.last);
    for (uint16_t byte = 0; byte < 2; ++byte) {
      const uint16_t vector = static_cast<uint16_t>(xex::initVector + byte);
      if (segment.Holds(vector)) init[byte] = file[segment.dataOffset + (vector - segment.first)];
    }
    // The reading of the same call, where the load model makes it too.
    const uint16_t address = static_cast<uint16_t>(init[0] | init[1] << 8);
    bool neverReturns = false;
    for (; nextCall < view.facts.initCalls.size() && view.facts.initCalls[nextCall].segment <= index; ++nextCall) {
      const xex::InitCall& call = view.facts.initCalls[nextCall];
      if (call.segment == index && call.address == address && nextCall < view.inits.size())
        neverReturns = view.inits[nextCall].neverReturns;
    }
    if (address == altirraInitPreset) continue;
    if (!Call(run, address, loaded.Test(address) || xex::InOsRom(address), neverReturns)) return run;
    init = preset;
  }
  // The bytes there are of a cut-off segment load too.
  const xex::Fault& fault = view.scan.fault;
  if (fault.code == xex::FaultCode::Truncated) {
    const uint32_t present = xex::RangeLength(fault.first, fault.last) - fault.count;
    if (present > 0) loaded.SetRange(fault.first, fault.first + present - 1);
    if (!firstAddress) firstAddress = fault.first;
  }
  const std::optional<uint16_t> address = view.facts.runAddress ? view.facts.runAddress : firstAddress;
  if (address) Start(run, *address, loaded.Test(*address) || xex::InOsRom(*address));
  return run;
}

}  // namespace

std::string_view Atari800Refusal(std::span<const uint8_t> file) {
  if (file.size() < 4) return "opens no file shorter than 4 bytes";
  if (file[0] == 0xFF && file[1] == 0xFF && (file[2] != 0xFF || file[3] != 0xFF)) return {};
  const std::size_t length = file.size();
  if (length >= atari800CartridgeLeast && length <= atari800CartridgeMost &&
      ((length & (length - 1)) == 0 || length == atari800Cartridge40K))
    return "takes the file for a cartridge image by its length, not for a program";
  if (std::size_t{file[1]} << 7 == length) return "takes the file for a boot tape by its length, not for a program";
  if (length % sectorSize == 0) return "takes the file for an XFD disk image by its length, not for a program";
  return "does not open the file: no program and no image it knows";
}

LoaderRun FollowAtari800(std::span<const uint8_t> file) {
  LoaderRun run;
  run.refusal = Atari800Refusal(file);
  if (!run.refusal.empty()) {
    run.opens = false;
    return run;
  }
  XlMemory memory;
  memory.At(xex::initVector + 1) = atari800InitMark;
  std::size_t position = 2;  // after the $FFFF that afile.c read
  const auto word = [&]() -> std::optional<uint16_t> {
    if (file.size() - position < 2) {
      position = file.size();
      return std::nullopt;
    }
    position += 2;
    return static_cast<uint16_t>(file[position - 2] | file[position - 1] << 8);
  };
  const auto callInit = [&]() {
    const uint16_t address = memory.Word(xex::initVector);
    const bool neverReturns = ReadInit(memory.Bytes(), memory.Loaded(), address, memory.Portb()).neverReturns;
    memory.At(xex::initVector + 1) = atari800InitMark;
    return Call(run, address, memory.HoldsCode(address), neverReturns);
  };
  bool started = false;
  for (;;) {
    std::optional<uint16_t> first;
    do first = word();
    while (first && *first == xex::headerWord);
    const std::optional<uint16_t> last = first ? word() : std::nullopt;
    // An end inside the first segment's words: "not valid BIN file", nothing starts.
    if (!last && !started) return run;
    if (!last) break;
    if (!started) {
      // RUNAD preset to the first segment's first address.
      memory.At(xex::runVector) = static_cast<uint8_t>(*first & 0xFF);
      memory.At(xex::runVector + 1) = static_cast<uint8_t>(*first >> 8);
      started = true;
    }
    // The range wraps through $FFFF; first = last + 1 is all 64 KiB.
    const uint16_t count = static_cast<uint16_t>(*last - *first + 1);
    const std::size_t length = count == 0 ? std::size_t{0x10000} : count;
    const std::size_t stored = std::min(length, file.size() - position);
    for (const uint16_t vector : {xex::runVector, static_cast<uint16_t>(xex::runVector + 1)}) {
      if (static_cast<uint16_t>(vector - *first) < stored) run.runFromFile = true;
    }
    memory.Store(*first, file.subspan(position, stored));
    position += stored;
    // Cut off: the init of the bytes read is called, which returns to RUNAD.
    if (stored < length) break;
    if (memory.At(xex::initVector + 1) != atari800InitMark && !callInit()) return run;
  }
  if (memory.At(xex::initVector + 1) != atari800InitMark && !callInit()) return run;
  const uint16_t address = memory.Word(xex::runVector);
  Start(run, address, memory.HoldsCode(address));
  return run;
}

LoaderRuns FollowLoaders(const xex::LoadScan& scan, const xex::LoadSummary& facts, std::span<const InitReading> inits,
                         std::span<const uint8_t> file, const sdx::Executable* executable) {
  LoaderRuns runs;
  if (executable != nullptr || scan.fault.code == xex::FaultCode::NotLoadFile) {
    for (LoaderRun& run : runs) run.opens = false;
    return runs;
  }
  // A loader reads what looks like fill as a segment like any other.
  xex::LoadScan fillScan;
  xex::LoadSummary fillFacts;
  std::vector<InitReading> fillInits;
  const bool fill = scan.fault.code == xex::FaultCode::GarbageFill;
  if (fill) {
    fillScan = xex::ScanLoadFile(file, xex::ScanRules{false});
    fillFacts = xex::SummarizeLoad(fillScan, file);
    fillInits = ReadInits(fillScan, fillFacts, file).inits;
  }
  const LoaderView view{fill ? fillScan : scan, fill ? fillFacts : facts,
                        fill ? std::span<const InitReading>(fillInits) : inits};
  runs[static_cast<std::size_t>(LoaderId::Dos2)] = FollowDos2(view);
  runs[static_cast<std::size_t>(LoaderId::Atari800)] = FollowAtari800(file);
  runs[static_cast<std::size_t>(LoaderId::Altirra)] = FollowAltirra(view, file);
  return runs;
}

}  // namespace analysis
