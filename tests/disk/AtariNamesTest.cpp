// Names of files on a disk: the blanks that pad them left out, and every byte
// that could split a token or a path written as %XX.

#include "disk/AtariNames.h"

#include <gtest/gtest.h>

#include <string>

#include "support/DiskImageBuilder.h"

namespace {

std::string Name(const Bytes& eleven) { return disk::AtariFileName(std::span(eleven).first(8), std::span(eleven).subspan(8)); }

TEST(AtariNames, NameDotExtensionWithoutTheirBlanks) {
  const struct {
    Bytes name;
    std::string written;
  } cases[] = {
      {DirectoryName("JUMPMAN.COM"), "JUMPMAN.COM"},
      {DirectoryName("DOS.SYS"), "DOS.SYS"},
      {DirectoryName("README"), "README"},
      {DirectoryName("ABCDEFGH.XYZ"), "ABCDEFGH.XYZ"},
      {TextBytes("A B     C  "), "A%20B.C"},             // a blank inside a part
      {TextBytes(" AB     X Y"), "%20AB.X%20Y"},          // a blank in front
      {TextBytes("GO!/%   C:M"), "GO%21%2F%25.C:M"},
      {Join({TextBytes("IN"), Bytes{0xC9, 0xD6, 0x1B, 0x7F, ' ', ' '}, TextBytes("   ")}), "IN%C9%D6%1B%7F"},
      {TextBytes("           "), "%20"},                   // no name at all
      {TextBytes(".          "), "%2E"},
      {TextBytes("..         "), "%2E%2E"},
      {TextBytes(".       .  "), "..."},
      {TextBytes("        EXT"), ".EXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(Name(c.name), c.written);
  }
}

TEST(AtariNames, VolumeNamesAndPaths) {
  EXPECT_EQ(disk::EscapedName(TextBytes("MY DISK ")), "MY%20DISK");
  EXPECT_EQ(disk::EscapedName(TextBytes("        ")), "");
  EXPECT_EQ(disk::JoinPath("", "A.COM"), "A.COM");
  EXPECT_EQ(disk::JoinPath("UTILS/SUB", "A.COM"), "UTILS/SUB/A.COM");
}

}  // namespace
