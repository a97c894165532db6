/*
 * Gathers standard output in a buffer, writes standard error at once, and can divert both into
 * strings. The state is shared by all callers in the process. A failed write to standard output is
 * remembered until Reset, and text still in the buffer is written only by a drain, so a run has to
 * end with FlushOut.
 */
#include "file/Console.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace console {
namespace {

constexpr std::size_t outBufferSize = 1 << 16;
std::array<char, outBufferSize> outBuffer;
std::size_t outUsed = 0;
bool outFailed = false;
// The last text put to standard output did not end its line.
bool outLineOpen = false;

bool capturing = false;
Captured captured;

// Writes all of text to fd, retrying short writes. Returns false on failure.
bool WriteAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, text, size);
    if (written < 0) {
      // An interrupted write has written nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    text += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void DrainOut() {
  if (outUsed == 0) return;
  // After a failure the rest is dropped: the run ends with the failure anyway.
  if (!outFailed && !WriteAll(STDOUT_FILENO, outBuffer.data(), outUsed)) outFailed = true;
  outUsed = 0;
}

// Formats into a string; most report lines fit the stack buffer.
template <typename Sink>
void Format(Sink sink, const char* format, va_list args) {
  std::array<char, 512> small;
  va_list copy;
  // The first vsnprintf uses up its list; the copy leaves args fresh for a second pass.
  va_copy(copy, args);
  const int size = std::vsnprintf(small.data(), small.size(), format, copy);
  va_end(copy);
  if (size < 0) return;
  // The size leaves out the closing zero: 511 characters fit, 512 take the vector.
  if (static_cast<std::size_t>(size) < small.size()) {
    sink(std::string_view(small.data(), static_cast<std::size_t>(size)));
    return;
  }
  std::vector<char> large(static_cast<std::size_t>(size) + 1);
  std::vsnprintf(large.data(), large.size(), format, args);
  sink(std::string_view(large.data(), static_cast<std::size_t>(size)));
}

void Err(std::string_view text) {
  if (capturing) {
    captured.err.append(text);
    return;
  }
  // Puts earlier output ahead of the error text when both go to the same place.
  DrainOut();
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

void Out(std::string_view text) {
  if (!text.empty()) outLineOpen = text.back() != '\n';
  if (capturing) {
    captured.out.append(text);
    return;
  }
  if (text.size() > outBuffer.size() - outUsed) {
    DrainOut();
    // Text of 70,000 bytes can't fit even the emptied buffer of 65,536, so it is written directly.
    if (text.size() > outBuffer.size()) {
      if (!outFailed && !WriteAll(STDOUT_FILENO, text.data(), text.size())) outFailed = true;
      return;
    }
  }
  text.copy(outBuffer.data() + outUsed, text.size());
  outUsed += text.size();
}

void OutF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Format(Out, format, args);
  va_end(args);
}

void ErrF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Format(Err, format, args);
  va_end(args);
}

void EndOutLine() {
  if (outLineOpen) Out("\n");
}

bool OutFailed() { return outFailed; }

// Returns 1 for success and 0 once any write to standard output has failed.
int FlushOut() {
  DrainOut();
  return outFailed ? 0 : 1;
}

// Drops unwritten text, so flush first if it matters.
void Reset() {
  outUsed = 0;
  outFailed = false;
  outLineOpen = false;
}

void StartCapture() {
  // Text from before the capture still goes to standard output.
  DrainOut();
  capturing = true;
  captured = {};
}

Captured StopCapture() {
  capturing = false;
  return std::move(captured);
}

}  // namespace console
