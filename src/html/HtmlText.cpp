#include "html/HtmlText.h"

#include <cstdint>

#include "text/Hex.h"

namespace html {

namespace {

// The length of the UTF-8 sequence that starts text[at], or 0 when none does:
// no overlong forms, no surrogates, nothing above U+10FFFF, no C1 controls.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3Fu);
  }
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // C1 controls are no characters to show
  return length;
}

// Printable ASCII that means nothing to HTML: most of a listing's text, copied
// a run at a time.
constexpr bool IsPlain(uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '"' && byte != '\'';
}

}  // namespace

void AppendText(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t plain = at;
    while (plain < text.size() && IsPlain(static_cast<uint8_t>(text[plain]))) ++plain;
    if (plain > at) {
      out.append(text.substr(at, plain - at));
      at = plain;
      continue;
    }
    const char c = text[at];
    const auto byte = static_cast<uint8_t>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n': out += c; break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          out += c;
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(text, at) : 0; length > 0) {
          out.append(text.substr(at, length));
          at += length;
          continue;
        } else {
          out += "\\x";
          out += text::Hex(byte, 2);
        }
    }
    ++at;
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendText(out, text);
  return out;
}

}  // namespace html
