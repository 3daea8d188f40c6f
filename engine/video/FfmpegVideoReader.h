#pragma once
// Video files through FFmpeg's libavformat (containers) and libavcodec (codecs), scaled to RGBA
// by libswscale. Only local files are opened (the file protocol alone is allowed), and what is
// read is checked as untrusted input: a codec without a decoder, a corrupt packet or picture, or
// a stream that breaks off is an error, never a guess.

#include <memory>

#include "engine/video/VideoReader.h"

namespace Engine {

std::unique_ptr<IVideoReader> MakeFfmpegVideoReader();
// Makes video players open files through FFmpeg.
void RegisterFfmpegVideoReader();

}  // namespace Engine
