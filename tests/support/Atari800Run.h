#pragma once
// Runs a load file in the real atari800 (linked as libatari800): an 800XL
// with its built-in free OS, BASIC off, PAL, opening the file as the
// emulator's command line opens one. Each run happens in a child process,
// since the emulator's state is global and can be set up only once.
//
// Compiled only into test programs whose sources end in Atari800Test.cpp,
// and only when the library was found; see tests/CMakeLists.txt.

#include <cstdint>
#include <string>
#include <vector>

struct Atari800Run {
  std::vector<std::uint8_t> memory;  // the 64 KiB the CPU sees after the frames
  int frames = 0;                    // frames run before the emulator stopped
  std::string stop;                  // why it stopped early ("BRK instruction", ...), or empty
  std::string failure;               // set when the run itself could not be made
};

Atari800Run RunInAtari800(const std::vector<std::uint8_t>& file, int frames);
