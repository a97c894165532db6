#include "batch/JsonWriter.h"

#include <algorithm>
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

// Each token goes out in one append, with the comma before it and for a key
// the colon after it: appending a character at a time costs a call each, and
// a record has a hundred tokens. These tokens are short: a bracket, a
// literal or at most 20 digits and a sign.
void JsonWriter::Separated(std::string_view token) {
  std::array<char, 32> piece;
  char* end = piece.data();
  if (comma) *end++ = ',';
  end = std::copy(token.begin(), token.end(), end);
  out.append(piece.data(), static_cast<std::size_t>(end - piece.data()));
}

// Text that needs no escape, quoted.
void JsonWriter::Quoted(std::string_view text, bool key) {
  std::array<char, 128> piece;
  if (text.size() + 4 > piece.size()) {
    if (comma) out += ',';
    out += '"';
    out += text;
    out += key ? "\":" : "\"";
    return;
  }
  char* end = piece.data();
  if (comma) *end++ = ',';
  *end++ = '"';
  end = std::copy(text.begin(), text.end(), end);
  *end++ = '"';
  if (key) *end++ = ':';
  out.append(piece.data(), static_cast<std::size_t>(end - piece.data()));
}

JsonWriter& JsonWriter::BeginObject() {
  Separated("{");
  comma = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out += '}';
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separated("[");
  comma = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out += ']';
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  if (PlainText(key)) {
    Quoted(key, true);
  } else {
    String(key);
    out += ':';
  }
  comma = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  if (PlainText(text)) {
    Quoted(text, false);
  } else {
    // Escapes, other characters and bytes that are no UTF-8: as the library writes them.
    Separated({});
    out += nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separated(value ? "true" : "false");
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separated("null");
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Signed(int64_t value) {
  std::array<char, 24> digits;
  Separated({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr});
  comma = true;
  return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t value) {
  std::array<char, 24> digits;
  Separated({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr});
  comma = true;
  return *this;
}

std::string JsonWriter::Line() && {
  out += '\n';
  return std::move(out);
}

}  // namespace batch
