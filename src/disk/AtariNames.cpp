/*
 * Turns the blank-padded bytes of a directory entry into text that can stand in a path. Padding is
 * cut first and the rest escaped byte by byte, so a blank inside a name survives as %20. As "%" is
 * itself escaped, a "%" in the result starts an escape.
 */
#include "disk/AtariNames.h"

namespace disk {
namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& text, uint8_t byte) {
  text += '%';
  text += hexDigits[byte >> 4];
  text += hexDigits[byte & 0x0F];
}

// "/" would split the path and "!" would be taken for the end of an image's name (see
// ResolveSource).
bool Plain(uint8_t byte) { return byte > 0x20 && byte < 0x7F && byte != '/' && byte != '!' && byte != '%'; }

std::span<const uint8_t> WithoutTrailingBlanks(std::span<const uint8_t> part) {
  std::size_t length = part.size();
  while (length > 0 && part[length - 1] == ' ') --length;
  return part.first(length);
}

void AppendPart(std::string& text, std::span<const uint8_t> part) {
  for (const uint8_t byte : part) {
    if (Plain(byte)) {
      text += static_cast<char>(byte);
    } else {
      AppendEscaped(text, byte);
    }
  }
}

}  // namespace

std::string EscapedName(std::span<const uint8_t> part) {
  std::string text;
  AppendPart(text, WithoutTrailingBlanks(part));
  return text;
}

std::string AtariFileName(std::span<const uint8_t> name, std::span<const uint8_t> extension) {
  std::string text = EscapedName(name);
  const std::string ext = EscapedName(extension);
  if (!ext.empty()) text += "." + ext;
  // Names that a path cannot hold as they are.
  if (text.empty()) return "%20";
  // A dot counts as plain, so a name of dots with a blank extension gets here unescaped.
  if (text == ".") return "%2E";
  if (text == "..") return "%2E%2E";
  return text;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

}  // namespace disk
