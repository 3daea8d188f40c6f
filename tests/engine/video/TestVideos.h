#pragma once
// Small video files for video tests, encoded on the spot with FFmpeg's own encoders (MPEG-4 part 2
// in Matroska): a picture of one colour for the first half and another for the second.

#include <filesystem>
#include <string>

namespace Halvorn::Testing {

struct Rgb {
  int r, g, b;
};

struct TestVideo {
  int width = 64;
  int height = 64;
  int framesPerSecond = 10;
  double seconds = 2;
  Rgb firstHalf{200, 40, 40};
  Rgb secondHalf{40, 60, 220};
};

// Throws std::runtime_error when the encoder cannot make it.
void WriteTestVideo(const std::filesystem::path& file, const TestVideo& video = {});

}  // namespace Halvorn::Testing
