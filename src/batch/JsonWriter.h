#pragma once
// JSON text written straight into a string, as nlohmann-json's compact dump
// writes the same values (no blanks, strings escaped alike, invalid UTF-8
// replaced with U+FFFD), without building the objects first: a collection's
// records cost a handful of appends each instead of a tree of allocations.
// Keys and values come in writing order; the writer puts the commas.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace batch {

class JsonWriter {
 public:
  // Room for a usual record, so that it grows once or not at all.
  JsonWriter() { out.reserve(2048); }

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the next value, which must follow.
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view text);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
  JsonWriter& Number(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      return Signed(static_cast<int64_t>(value));
    } else {
      return Unsigned(static_cast<uint64_t>(value));
    }
  }
  template <typename Value>
  JsonWriter& Number(const std::optional<Value>& value) {
    return value ? Number(*value) : Null();
  }

  // A key and its value at once.
  JsonWriter& Field(std::string_view key, std::string_view text) { return Key(key).String(text); }
  JsonWriter& Field(std::string_view key, const char* text) { return Key(key).String(text); }
  JsonWriter& Field(std::string_view key, const std::string& text) { return Key(key).String(text); }
  JsonWriter& Field(std::string_view key, bool value) { return Key(key).Bool(value); }
  template <typename Value>
  JsonWriter& Field(std::string_view key, const Value& value) {
    return Key(key).Number(value);
  }

  // The text so far, and a line end, as the report prints one record a line.
  std::string Line() &&;

 private:
  JsonWriter& Signed(int64_t value);
  JsonWriter& Unsigned(uint64_t value);
  void Separated(std::string_view token);
  void Quoted(std::string_view text, bool key);

  std::string out;
  bool comma = false;  // a value ended: the next key or value is the next item
};

// Whether text has no bytes that the dump escapes or replaces: printable
// ASCII, no quote and no backslash.
bool PlainText(std::string_view text);

}  // namespace batch
