// Decoding images: good PNG and JPEG files, and broken ones each refused with its reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/resources/ImageData.h"

namespace {

using Engine::ImageData;
using Bytes = std::vector<std::uint8_t>;

// Feeds ImageData::Decode with images built in memory, so no image files are needed. Good ones are
// drawn by Encoded and written by stb_image_write, which hands its output over in pieces that
// Append joins into one byte vector. PngHeader instead builds only the start of a PNG, which lets
// a test claim a size without having the pixels. A good image must give exact dimensions and
// bytes, a broken one a null result and a reason.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// A 4x3 image whose pixel (x, y) is (x*60, y*80, 200, 255).
Bytes Encoded(bool jpeg) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) pixels.insert(pixels.end(), {std::uint8_t(x * 60), std::uint8_t(y * 80), 200, 255});
  Bytes out;
  if (jpeg)
    stbi_write_jpg_to_func(&Append, &out, 4, 3, 4, pixels.data(), 100);
  else
    stbi_write_png_to_func(&Append, &out, 4, 3, 4, pixels.data(), 4 * 4);
  return out;
}

// A PNG signature and header chunk claiming the given size, with no pixel data after it.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the high byte first: 20000 is 0x4E20 and goes out as 00 00 4E 20.
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
  out.insert(out.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return out;
}

TEST(ImageDecoding, PngAndJpegDecodeToRgbaRowsTopFirst) {
  std::string error;
  const auto png = ImageData::Decode(Encoded(false), error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_EQ(png->width, 4);
  EXPECT_EQ(png->height, 3);
  ASSERT_EQ(png->rgba.size(), 4u * 3u * 4u);
  // Row 2, column 3 of a picture 4 wide is pixel 11, so its bytes are 44 to 47, the last of 48. By
  // the pattern it holds 3*60 = 180 and 2*80 = 160, which differs from the top row and would show
  // a picture decoded upside down.
  const std::size_t last = (2 * 4 + 3) * 4;  // pixel (3, 2)
  EXPECT_EQ((Bytes{png->rgba[last], png->rgba[last + 1], png->rgba[last + 2], png->rgba[last + 3]}),
            (Bytes{180, 160, 200, 255}));

  const auto jpeg = ImageData::Decode(Encoded(true), error);
  ASSERT_NE(jpeg, nullptr) << error;
  EXPECT_EQ(jpeg->width, 4);
  // JPEG is lossy and carries no alpha, so colours are not compared; the decoder has to fill in
  // 255.
  EXPECT_EQ(jpeg->rgba[3], 255);
}

TEST(ImageDecoding, BrokenImagesAreRefusedWithTheirReason) {
  Bytes truncated = Encoded(false);
  // Half a file still begins like a PNG, so it is expected to be called damaged and not an unknown
  // format.
  truncated.resize(truncated.size() / 2);
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"truncatedPng", truncated, "damaged"},
      {"emptyFile", {}, "the file is empty"},
      {"zeroSize", PngHeader(0, 5), "not a PNG or JPEG image"},
      {"wideAsAStreet", PngHeader(20000, 1), "20000x1 pixels; each side must be 1 to 8192"},
      {"notAnImage", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG image"},
      {"anotherFormat", gif, "not a PNG or JPEG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh string for each case, so a reason left by the one before cannot satisfy the search.
    std::string error;
    EXPECT_EQ(ImageData::Decode(c.bytes, error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
