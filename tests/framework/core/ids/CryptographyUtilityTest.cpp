/*
 * Compares MD5 digests of text and of raw bytes with fixed expected values. The inputs are chosen
 * for block padding, multi-byte text and the full range of byte values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ids/CryptographyUtility.h"

namespace {

using Halvorn::Utility::CryptographyUtility;

// The digest is compared as text, so it must be lower-case hexadecimal.
struct DigestCase {
  std::string input;
  const char* digest;
};

// MD5 works in blocks of 64 bytes and appends one marker byte and an eight-byte length. With 55
// bytes that makes exactly 64; with 56 it spills into a second block.
TEST(CryptographyUtility, TextDigestMatchesKnownVectors) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // Padding boundaries: the length field fits in the last block, just does not, and a full block.
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
      {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
      // Non-ASCII text is hashed as its UTF-8 bytes.
      {"Gr\xC3\xBC\xC3\x9F"
       "e, \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
       "6d4b755dfd028c1cf3b98e30ca7b3aa3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CryptographyUtility::MD5(c.input), c.digest) << "input of " << c.input.size() << " bytes";
  }
}

// Values 0 to 255 include the zero byte and those above 127, which would expose code that stops at
// a terminator or treats bytes as signed. Empty bytes and empty text share a digest.
TEST(CryptographyUtility, ByteDigestCoversEveryByteValue) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(CryptographyUtility::MD5(data), "e2c865db4162bed963bfaa9ef6ac18f0");
  EXPECT_EQ(CryptographyUtility::MD5(std::vector<std::uint8_t>{}), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
