/*
 * Encodes a short clip of two plain colours by driving FFmpeg step by step. The container,
 * encoder, stream and output file are set up in that order, then each picture is filled as RGBA,
 * converted to YUV 4:2:0 and sent to the encoder, and the finished packets are written as they
 * come out. Frame numbers serve as timestamps until a packet is written. Failed FFmpeg calls
 * passed through Check end in an exception.
 */
#include "tests/engine/video/TestVideos.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <stdexcept>
#include <vector>

namespace Halvorn::Testing {

namespace {

// FFmpeg reports failure as a negative number; zero and positive results both count as success.
void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("test video: ") + what + " failed");
}

}  // namespace

void WriteTestVideo(const std::filesystem::path& file, const TestVideo& video) {
  AVFormatContext* format = nullptr;
  Check(avformat_alloc_output_context2(&format, nullptr, "matroska", file.c_str()), "the container");
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) throw std::runtime_error("test video: no MPEG-4 encoder");
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  codec->width = video.width;
  codec->height = video.height;
  // One tick is one frame, so at 10 frames a second a timestamp of 10 means one second.
  codec->time_base = {1, video.framesPerSecond};
  codec->framerate = {video.framesPerSecond, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = video.framesPerSecond;
  // Asks for constant quality, taken from global_quality, instead of a target bit rate.
  codec->flags |= AV_CODEC_FLAG_QSCALE;
  codec->global_quality = FF_QP2LAMBDA * 2;
  // Must be set before the encoder is opened, since that is when it decides where its headers go.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(codec, encoder, nullptr), "the encoder");
  AVStream* stream = avformat_new_stream(format, nullptr);
  Check(avcodec_parameters_from_context(stream->codecpar, codec), "the stream");
  // Only a hint: writing the header may replace it with the container's own time base, which is
  // why packets are rescaled.
  stream->time_base = codec->time_base;
  Check(avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE), "opening the file");
  Check(avformat_write_header(format, nullptr), "the header");

  AVFrame* picture = av_frame_alloc();
  picture->format = codec->pix_fmt;
  picture->width = video.width;
  picture->height = video.height;
  Check(av_frame_get_buffer(picture, 0), "the picture");
  SwsContext* toYuv = sws_getContext(video.width, video.height, AV_PIX_FMT_RGBA, video.width, video.height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  AVPacket* packet = av_packet_alloc();
  // Writes every packet that is ready. The loop ends when the encoder wants more input or, after
  // the flush, has no more to give.
  auto drain = [&] {
    while (avcodec_receive_packet(codec, packet) == 0) {
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      Check(av_interleaved_write_frame(format, packet), "writing a frame");
    }
  };
  const int frames = static_cast<int>(video.seconds * video.framesPerSecond);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(video.width * video.height) * 4);
  for (int i = 0; i < frames; ++i) {
    // With the defaults there are 2 * 10 = 20 frames: 0 to 9 take the first colour, 10 to 19 the
    // second.
    const Rgb& c = i < frames / 2 ? video.firstHalf : video.secondHalf;
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
      rgba[p] = static_cast<std::uint8_t>(c.r);
      rgba[p + 1] = static_cast<std::uint8_t>(c.g);
      rgba[p + 2] = static_cast<std::uint8_t>(c.b);
      rgba[p + 3] = 255;
    }
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before it is overwritten.
    Check(av_frame_make_writable(picture), "a writable picture");
    const std::uint8_t* planes[1] = {rgba.data()};
    const int strides[1] = {video.width * 4};
    sws_scale(toYuv, planes, strides, 0, video.height, picture->data, picture->linesize);
    picture->pts = i;
    Check(avcodec_send_frame(codec, picture), "encoding a frame");
    drain();
  }
  // A null frame tells the encoder that no more input follows, so the second drain gets the
  // packets it was holding back.
  Check(avcodec_send_frame(codec, nullptr), "the encoder's end");
  drain();
  Check(av_write_trailer(format), "the trailer");
  av_packet_free(&packet);
  sws_freeContext(toYuv);
  av_frame_free(&picture);
  avcodec_free_context(&codec);
  // Closed after the trailer, which is written through it, and before the context that holds it is
  // freed.
  avio_closep(&format->pb);
  avformat_free_context(format);
}

}  // namespace Halvorn::Testing
