/*
 * Builds the same record twice, with the writer and as an nlohmann value, and compares the two
 * texts byte for byte, line end included. The keys have to be added in the same order on both
 * sides, because ordered_json keeps the order of insertion. Broken UTF-8 is part of the
 * comparison: the library is told to replace it, where its default would throw.
 */
#include "batch/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// The library's compact dump, as the report wrote its records before.
std::string Dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

TEST(JsonWriter, StringsAreWrittenAsTheLibraryDumpsThem) {
  // What a broken sequence turns into is not spelled out here; the library's output decides, down
  // to the number of replacement characters.
  const std::string strings[] = {
      "",
      "games/Jumpman.xex",
      "a \"quoted\" name\\with a backslash",
      std::string("line\nend, tab\t, return\r, bell\a, escape\x1B, nul", 44) + std::string(1, '\0'),
      "delete \x7F stays",
      "K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x98\x80",  // two-, three- and four-byte UTF-8
      "cut \xC3",                                      // a sequence cut at the end
      "lone \x80 continuation",
      "overlong \xC0\xAF slash",
      "surrogate \xED\xA0\x80 half",
      "beyond \xF4\x90\x80\x80 U+10FFFF",
      "Latin-1 \xE9t\xE9 \xFF\xFE",
      "\xE2\x82",  // nothing but a cut sequence
      std::string(200, 'x') + "/a name longer than a short token.xex",
  };
  for (const std::string& text : strings) {
    SCOPED_TRACE(text);
    batch::JsonWriter json;
    // The text is both key and value, so the escaping of each is checked.
    json.BeginObject().Field(text, text).EndObject();
    Json object = Json::object();
    object[text] = text;
    EXPECT_EQ(std::move(json).Line(), Dumped(object));
  }
}

TEST(JsonWriter, NestingNumbersAndLiteralsAsTheLibraryDumpsThem) {
  batch::JsonWriter json;
  // The extremes matter: the largest uint64_t fits no signed type, and the uint8_t has to come out
  // as 200, not as a character.
  json.BeginObject()
      .Field("kind", "file")
      .Field("size", std::numeric_limits<uint64_t>::max())
      .Field("offset", int32_t{-5})
      .Field("byte", uint8_t{200})
      .Field("sound", true)
      .Key("none").Null()
      .Key("segments").BeginArray();
  for (const uint16_t first : {0x2000, 0x02E0}) json.BeginObject().Field("first", first).Field("run", first == 0x02E0).EndObject();
  json.EndArray().Key("empty").BeginArray().EndArray().Key("offsets").BeginArray().Number(1u).Number(2u).EndArray();
  json.Key("loaders").BeginObject().Key("dos2").BeginObject().Field("verdict", "runs").EndObject().EndObject();
  // An empty optional is written as null, a filled one as its number.
  json.Key("free").Number(std::optional<uint32_t>{}).Key("used").Number(std::optional<uint32_t>{7}).EndObject();

  Json object = Json::object();
  object["kind"] = "file";
  object["size"] = std::numeric_limits<uint64_t>::max();
  object["offset"] = int32_t{-5};
  object["byte"] = uint8_t{200};
  object["sound"] = true;
  object["none"] = nullptr;
  // The library reads a braced list of pairs that start with a string as an object, so each inner
  // list here is one segment.
  object["segments"] = Json::array({{{"first", 0x2000}, {"run", false}}, {{"first", 0x02E0}, {"run", true}}});
  object["empty"] = Json::array();
  object["offsets"] = Json::array({1, 2});
  object["loaders"] = {{"dos2", {{"verdict", "runs"}}}};
  object["free"] = nullptr;
  object["used"] = 7;
  EXPECT_EQ(std::move(json).Line(), Dumped(object));
}

}  // namespace
