#pragma once
// How far the bytes that follow a call run, for a routine that reads them
// through its own return address and returns past them (JSR PRINT, then
// .BYTE "HELLO",0).

#include <cstdint>

namespace trace {

enum class InlineEnd : uint8_t {
  None,       // the call returns right after the JSR
  Count,      // a fixed number of bytes
  Zero,       // up to and with a $00
  EndOfLine,  // up to and with a $9B, the ATASCII end of line
  Bit7,       // up to and with the first byte with bit 7 set
  Length,     // a byte that counts the bytes after it (JSR PRINTP, then .BYTE 5,"HELLO")
  Address,    // a word, the address of the code the routine goes on to (JSR FARCALL, then .WORD TARGET)
};

struct InlineRule {
  InlineEnd end = InlineEnd::None;
  uint8_t count = 0;  // for Count
  bool operator==(const InlineRule&) const = default;
};

}  // namespace trace
