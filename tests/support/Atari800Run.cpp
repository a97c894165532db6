/*
 * Writes the load file into a temporary directory and forks; the child runs the emulator and the
 * parent collects the result through a pipe. The child sends two 32-bit integers, the stop text
 * and 65536 bytes of memory, and the parent reads them in that same order, so both sides must
 * change together. The result counts only if all of it arrives and the child exits with status 0.
 */
#include "support/Atari800Run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/TempDir.h"

extern "C" {
#include "libatari800.h"
}

namespace {

constexpr std::size_t memorySize = 65536;

// What the child sends back: frames, the stop reason's length and text, then memory.
void RunChild(const std::string& file, const std::string& config, int frames, int out) {
  std::string program = "atari800";
  std::string configSwitch = "-config";
  std::array<std::string, 11> words = {program, configSwitch, config, "-xl", "-xl-rev", "altirra",
                                       "-basic-rev", "altirra", "-nobasic", "-pal", file};
  std::array<char*, 12> argv{};
  // The pointers lead into words, so words must stay alive while argv is used; the twelfth entry
  // stays null and ends the list.
  for (std::size_t i = 0; i < words.size(); ++i) argv[i] = words[i].data();
  int run = 0;
  std::string stop;
  if (!libatari800_init(static_cast<int>(words.size()), argv.data())) {
    stop = "the emulator did not start";
  } else {
    input_template_t input;
    libatari800_clear_input_array(&input);
    for (; run < frames; ++run) {
      if (libatari800_next_frame(&input)) continue;
      // Before the OS has set up its display list the frame reports that; it is no stop.
      if (libatari800_error_code == 0 || libatari800_error_code == LIBATARI800_DLIST_ERROR) continue;
      stop = libatari800_error_message();
      break;
    }
  }
  const std::uint8_t* memory = libatari800_get_main_memory_ptr();
  // run leaves out the frame that stopped, since the break skips the increment: a stop in the 11th
  // call sends 10.
  const std::int32_t header[2] = {run, static_cast<std::int32_t>(stop.size())};
  bool written = write(out, header, sizeof header) == static_cast<ssize_t>(sizeof header) &&
                 write(out, stop.data(), stop.size()) == static_cast<ssize_t>(stop.size());
  for (std::size_t sent = 0; written && sent < memorySize;) {
    ssize_t n = write(out, memory + sent, memorySize - sent);
    if (n <= 0) written = false; else sent += static_cast<std::size_t>(n);
  }
  // _exit runs no destructors or exit handlers and never returns, so the child neither destroys
  // its copy of dir nor falls through into the parent's code.
  _exit(written ? 0 : 1);
}

bool ReadAll(int in, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  for (std::size_t got = 0; got < size;) {
    ssize_t n = read(in, bytes + got, size - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Atari800Run RunInAtari800(const std::vector<std::uint8_t>& file, int frames) {
  Atari800Run result;
  TempDir dir;
  dir.Write("program.xex", file);
  // A config file of its own and an empty HOME, so that no user settings are read.
  dir.WriteText("atari800.cfg", "Atari 800 Emulator, Version 7.1.2\n");
  // Text still buffered at the fork would exist in both processes and come out twice.
  std::fflush(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    result.failure = "no pipe";
    return result;
  }
  pid_t child = fork();
  if (child < 0) {
    result.failure = "no fork";
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return result;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    setenv("HOME", dir.path().c_str(), 1);
    // The emulator logs to standard output; keep the test's output clean.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
    RunChild(dir.File("program.xex"), dir.File("atari800.cfg"), frames, pipeEnds[1]);
  }
  // With a write end still open here, a child that died early would give no end of file and
  // ReadAll would wait forever.
  close(pipeEnds[1]);
  std::int32_t header[2] = {0, 0};
  bool read = ReadAll(pipeEnds[0], header, sizeof header) && header[1] >= 0 && header[1] < 256;
  if (read) {
    result.frames = header[0];
    result.stop.resize(static_cast<std::size_t>(header[1]));
    result.memory.resize(memorySize);
    read = ReadAll(pipeEnds[0], result.stop.data(), result.stop.size()) &&
           ReadAll(pipeEnds[0], result.memory.data(), memorySize);
  }
  close(pipeEnds[0]);
  int status = 0;
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.failure = "the emulator's child process failed";
    result.memory.clear();
  }
  return result;
}
