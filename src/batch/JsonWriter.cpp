/*
 * Builds JSON in one string and places the commas with a single flag: the end of a value or
 * container sets it, and Separate writes the comma and clears it before the next item. Nesting is
 * not tracked, so callers must pair each Begin with its End.
 */
#include "batch/JsonWriter.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

namespace batch {

bool PlainText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // $7F counts as not plain too, which costs only the slower path through the library.
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

void JsonWriter::Separate() {
  if (comma) out += ',';
  comma = false;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out += '{';
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out += '}';
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out += '[';
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out += ']';
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  String(key);
  out += ':';
  // String has just set the flag; left set, it would put a comma between the colon and the value.
  comma = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Separate();
  if (PlainText(text)) {
    out += '"';
    out += text;
    out += '"';
  } else {
    // Escapes, other characters and bytes that are no UTF-8: as the library writes them.
    out += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  out += value ? "true" : "false";
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out += "null";
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Signed(int64_t value) {
  Separate();
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code needs no test.
  std::array<char, 24> digits;
  out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t value) {
  Separate();
  std::array<char, 24> digits;
  out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
  comma = true;
  return *this;
}

std::string JsonWriter::Line() && {
  out += '\n';
  return std::move(out);
}

}  // namespace batch
