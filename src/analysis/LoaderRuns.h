#pragma once
// What each loader calls and starts: the init addresses in the order it
// calls them, the run address it jumps to at the end, and whether it takes
// the file for a program at all. The verdicts, the JSON record, the -lint
// lines and the study page all read the loaders' facts from here.
//
// atari800 is followed the way its binload.c reads a file, byte by byte
// through a model of its memory (afile.c decides first whether the file is a
// program); DOS 2 and Altirra through the load model of the scan, with each
// one's rules for the vectors (see LoaderVerdicts.h for their sources).
// No code runs: what an init routine does to memory is not known, except
// that one which plainly never returns (see InitReading.h) ends the load.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/InitReading.h"
#include "xex/LoadScan.h"
#include "xex/LoadSummary.h"

namespace sdx {
struct Executable;
}

namespace analysis {

enum class LoaderId : uint8_t { Dos2, Atari800, Altirra };
inline constexpr std::array<std::string_view, 3> loaderWords{"dos2", "atari800", "altirra"};

struct LoaderRun {
  bool opens = true;
  std::string_view refusal;  // what the loader takes the file for instead, when it does not open it
  std::vector<uint16_t> initCalls;
  std::optional<uint16_t> run;  // none: the load ends without a jump to a run address
  bool runFromFile = false;     // a segment stored a byte of RUNAD (else a loader's preset)
  // The first call, or the run, into memory that no segment loaded before it
  // and that no ROM holds.
  std::optional<uint16_t> unloadedInit;
  bool unloadedRun = false;
  bool initNeverReturns = false;  // the last call is one that never comes back
};

// In the order of LoaderId.
using LoaderRuns = std::array<LoaderRun, 3>;

// atari800's rules on which files are programs (afile.c): at least 4 bytes,
// $FFFF first and not $FFFF again in bytes 2-3; empty when it opens the file,
// else what it takes it for.
std::string_view Atari800Refusal(std::span<const uint8_t> file);

// atari800's binload.c on the file's bytes, on an XL with BASIC off.
LoaderRun FollowAtari800(std::span<const uint8_t> file);

// All three loaders; inits are the readings of facts.initCalls, one each.
// An executable of SpartaDOS X or MADS, and a file that is no load file
// (scan's fault NotLoadFile), opens in none of them as a program.
LoaderRuns FollowLoaders(const xex::LoadScan& scan, const xex::LoadSummary& facts, std::span<const InitReading> inits,
                         std::span<const uint8_t> file, const sdx::Executable* executable);

}  // namespace analysis
