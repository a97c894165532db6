#pragma once
// The two console streams. Standard output is buffered in large blocks, since a
// full listing is tens of thousands of lines; standard error is written at once.
// Everything bound for standard error first flushes standard output, so a
// terminal that shows both sees the lines in exactly the order they were printed.

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// Appends text to standard output.
void Out(std::string_view text);

// Formatted text to standard output (printf conversions).
[[gnu::format(printf, 1, 2)]] void OutF(const char* format, ...);

// Formatted text to standard error, after flushing standard output.
[[gnu::format(printf, 1, 2)]] void ErrF(const char* format, ...);

// Ends the line on standard output, unless nothing has been put there since
// the last Reset or the last text put there ended with a line end.
void EndOutLine();

// Whether a write to standard output has failed since the last Reset: its
// reader may be gone.
bool OutFailed();

// Writes out what standard output holds. Returns 0 when any write to standard
// output has failed since the last Reset.
int FlushOut();

// Forgets a failure of standard output; for a new run in the same process.
void Reset();

// While capturing, standard output and standard error go into strings instead
// of the file descriptors (unit tests, in-process runs).
void StartCapture();
struct Captured {
  std::string out;
  std::string err;
};
Captured StopCapture();

}  // namespace console
