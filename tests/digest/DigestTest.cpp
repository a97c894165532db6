// The digests against published test vectors, whole and in pieces.

#include "digest/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "support/NeedsDigests.h"

namespace {

using DigestTest = NeedsDigests;

// Checks SHA-256, SHA-1, CRC-32 and MD5 in three ways: against fixed results, against a second
// route to the same value, and fed in pieces against the whole. Sha256 and ChecksumRun are streams
// that take Update calls and then one Final, while Sha1, Crc32 and ChecksumsOf take a whole span
// at once. MD5 is reached through the combined checksums, so its fixed results also anchor the
// later comparisons, which can only show that two routes agree. Longer inputs are computed from
// the byte's index, so a failure repeats exactly.
std::string Sha256Hex(std::string_view text) {
  digest::Sha256 sha;
  sha.Update(TextBytes(std::string(text)));
  return digest::Hex(sha.Final());
}

TEST_F(DigestTest, KnownValues) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave no room in a 64-byte block for the 9 bytes that SHA-256 padding needs at
  // least (56 + 9 = 65), so this text takes a second block.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(digest::Hex(digest::Sha1(TextBytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(digest::Hex(digest::Sha1({})), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(digest::Crc32(TextBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(digest::Crc32({}), 0u);
  const digest::Checksums sums = digest::ChecksumsOf(TextBytes("123456789"));
  EXPECT_EQ(sums.size, 9u);
  EXPECT_EQ(sums.crc32, 0xCBF43926u);
  EXPECT_EQ(digest::Hex(sums.sha1), "f7c3bc1d808e04732adf679965ccc34ca7ae3441");
}

// RFC 1321's test suite, and lengths about the ends of MD5's blocks, where
// its padding takes one block or two.
TEST_F(DigestTest, Md5KnownValues) {
  const std::vector<std::pair<std::string, std::string>> texts{
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, md5] : texts) EXPECT_EQ(digest::Hex(digest::ChecksumsOf(TextBytes(text)).md5), md5) << text;
  // Bytes i * 37 + 11, of these lengths.
  const std::vector<std::pair<std::size_t, std::string>> lengths{
      {55, "d872aa0473a24da995ce4ac518ade767"},  {56, "e23567645846677c205de80f9779081b"},
      {63, "4775b66278a8fc132ff80923378216cd"},  {64, "71e123b70c7aa64826fcfe472694cd1c"},
      {65, "5949948f26e35203661075214faa3966"},  {127, "520bdc2dbab7c25d64263ffb242d9e98"},
      {128, "3e93b378458b77da96b2357c3bda8cc2"}, {1000, "c3cb8ae118768782aa1896d7fb2827ef"},
  };
  for (const auto& [length, md5] : lengths) {
    Bytes data(length);
    // The cast keeps the low eight bits: at i = 7 the sum is 270, stored as 14.
    for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_EQ(digest::Hex(digest::ChecksumsOf(data).md5), md5) << length;
  }
  EXPECT_EQ(digest::Hex(digest::ChecksumsOf(Bytes(1'000'000, 'a')).md5), "7707d6ae4e027c70eea2a935c2296f21");
}

// The checksums of a file are computed together, apart from the SHA-1 and
// CRC-32 of a whole: they agree for every length up to a few blocks.
TEST_F(DigestTest, ChecksumsAgreeWithTheSeparateDigestsAtEveryLength) {
  Bytes data(300);
  // The term i >> 3 keeps the data from repeating every 256 bytes: byte 0 is 0, but byte 256 is
  // 32, so blocks read in the wrong order or twice would show.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + (i >> 3));
  for (std::size_t length = 0; length <= data.size(); ++length) {
    const std::span<const uint8_t> bytes = std::span(data).first(length);
    const digest::Checksums sums = digest::ChecksumsOf(bytes);
    EXPECT_EQ(sums.size, length);
    EXPECT_EQ(sums.crc32, digest::Crc32(bytes)) << length;
    EXPECT_EQ(sums.sha1, digest::Sha1(bytes)) << length;
  }
}

TEST_F(DigestTest, PiecesHashAsTheWhole) {
  // Three bytes more than 15,625 blocks of 64, so Final still has a partial block to deal with.
  Bytes data(1'000'003);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  digest::Sha256 whole;
  whole.Update(data);
  digest::Sha256 pieces;
  std::size_t at = 0;
  // Pieces grow from 0 to 999 bytes and start over, so they begin at shifting places in a block,
  // and an empty Update must change nothing. Two rounds take 999,000 bytes; in the third, lengths
  // 0 to 44 take 990 more and the last piece is cut from 45 to 13.
  for (std::size_t length = 0; at < data.size(); ++length) {
    const std::size_t take = std::min(length % 1000, data.size() - at);
    pieces.Update(std::span(data).subspan(at, take));
    at += take;
  }
  EXPECT_EQ(pieces.Final(), whole.Final());
}

// The checksums of a file read in pieces of any length, a piece larger than
// the run's own among them, are those of the whole.
TEST_F(DigestTest, ChecksumsInPiecesAreThoseOfTheWhole) {
  Bytes data(1'000'003);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 11 + (i >> 10));
  // Size, CRC-32 and SHA-1 come from outside the combined code; only the MD5 relies on
  // ChecksumsOf.
  const digest::Checksums whole{data.size(), digest::Crc32(data), digest::Sha1(data), digest::ChecksumsOf(data).md5};
  for (const std::size_t pieceLength :
       {std::size_t{1} << 20, std::size_t{40'000}, std::size_t{4'093}, std::size_t{65}, std::size_t{64},
        std::size_t{63}, std::size_t{1}}) {
    SCOPED_TRACE(pieceLength);
    digest::ChecksumRun run;
    // The last piece is cut to what is left: pieces of 40,000 end with one of 3 bytes, and 1 << 20
    // takes all the data in one Update.
    for (std::size_t at = 0; at < data.size(); at += pieceLength)
      run.Update(std::span(data).subspan(at, std::min(pieceLength, data.size() - at)));
    const digest::Checksums pieces = run.Final();
    EXPECT_EQ(pieces.size, whole.size);
    EXPECT_EQ(pieces.crc32, whole.crc32);
    EXPECT_EQ(pieces.sha1, whole.sha1);
    EXPECT_EQ(pieces.md5, whole.md5);
  }
}

TEST(Digest, HexIsLowerCaseTwoDigitsAByte) {
  // 0x00 and 0x0F show that leading zeros are kept, 0xA0 and 0xFF that letters are lower case.
  const Bytes bytes{0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(digest::Hex(bytes), "000fa0ff");
  EXPECT_EQ(digest::Hex({}), "");
}

}  // namespace
