/*
 * Picks which stored copy of a sector is read and grades what is wrong with it, then turns the
 * grades of a whole image into faults. ChooseCopy serves one sector at a time while LaySectors
 * fills image.flaws. AddFlawFaults works from that vector, so it has to run after the laying.
 */
#include "disk/SectorCopies.h"

#include <algorithm>
#include <array>
#include <utility>

namespace disk {

ChosenCopy ChooseCopy(std::span<const SectorCopy> copies) {
  ChosenCopy chosen;
  if (copies.empty()) {
    chosen.flaw = SectorFlaw::Missing;
    return chosen;
  }
  const auto sound = std::find_if(copies.begin(), copies.end(), [](const SectorCopy& copy) { return copy.sound; });
  // Data read with an error still beats zeros, so the first copy with data is taken. With none,
  // copy stays null and the flaw is Damaged all the same.
  if (sound == copies.end()) {
    const auto withData = std::find_if(copies.begin(), copies.end(), [](const SectorCopy& copy) { return copy.hasData; });
    if (withData != copies.end()) chosen.copy = &*withData;
    chosen.flaw = SectorFlaw::Damaged;
    return chosen;
  }
  chosen.copy = &*sound;
  // Weak goes before Duplicate: a weak choice is not compared with the others.
  if (sound->weak) {
    chosen.flaw = SectorFlaw::Weak;
    return chosen;
  }
  // Unsound copies count here too: a sound copy and a later one with another status make a
  // Duplicate.
  const bool differ = std::any_of(copies.begin(), copies.end(), [&](const SectorCopy& copy) {
    return copy.status != sound->status || copy.hasData != sound->hasData ||
           !std::equal(copy.data.begin(), copy.data.end(), sound->data.begin(), sound->data.end());
  });
  if (differ) chosen.flaw = SectorFlaw::Duplicate;
  return chosen;
}

void AddFlawFaults(Image& image) {
  // The order here is the order of the faults.
  constexpr std::array<std::pair<SectorFlaw, DiskFaultCode>, 4> kinds{{{SectorFlaw::Weak, DiskFaultCode::WeakSectors},
                                                                       {SectorFlaw::Duplicate, DiskFaultCode::DuplicateSectors},
                                                                       {SectorFlaw::Damaged, DiskFaultCode::DamagedSectors},
                                                                       {SectorFlaw::Missing, DiskFaultCode::MissingSectors}}};
  for (const auto& [flaw, code] : kinds) {
    std::vector<uint32_t> numbers;
    for (std::size_t index = 0; index < image.flaws.size(); ++index) {
      // Sectors count from 1, so flaws[0] is sector 1.
      if (image.flaws[index] == flaw) numbers.push_back(static_cast<uint32_t>(index + 1));
    }
    if (!numbers.empty()) image.faults.push_back(MakeFault(code, {SectorNumbers(numbers)}));
  }
  if (std::all_of(image.flaws.begin(), image.flaws.end(), [](SectorFlaw flaw) { return flaw == SectorFlaw::None; }))
    image.flaws.clear();
}

}  // namespace disk
