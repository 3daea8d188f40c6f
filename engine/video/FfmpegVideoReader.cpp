/*
 * Decodes the video stream of a local file into RGBA pictures, one per call. Open must succeed
 * first and SetOutputSize must give a size before Read is called. Read then moves packets from the
 * container to the decoder until a picture comes out, and Convert scales it and works out its
 * time. Rewind returns to the stream's start so that Read can begin again. Failures are reported
 * as a false or Error result with a message phrased to follow the file's name.
 */
#include "engine/video/FfmpegVideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/video/VideoPlayer.h"

namespace Engine {

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns all the FFmpeg objects it holds. The destructor's free functions accept null pointers, so
// Open may return at any step and leave the cleanup to it.
class FfmpegVideoReader final : public IVideoReader {
 public:
  ~FfmpegVideoReader() override {
    sws_freeContext(scaler_);
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool Open(const std::string& path, std::string& error) override {
    AVDictionary* options = nullptr;
    // Local files only, whatever the name looks like to FFmpeg.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format_, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the file opened.
    av_dict_free(&options);
    if (opened < 0) {
      error = "it cannot be opened as a video (" + AvError(opened) + ")";
      return false;
    }
    if (const int found = avformat_find_stream_info(format_, nullptr); found < 0) {
      error = "its streams cannot be read (" + AvError(found) + ")";
      return false;
    }
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
      error = "it holds no video stream";
      return false;
    }
    const AVStream* stream = format_->streams[stream_];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
      error = std::string("its codec '") + avcodec_get_name(stream->codecpar->codec_id) + "' cannot be decoded here";
      return false;
    }
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
      error = "its codec settings are broken";
      return false;
    }
    codec_->thread_count = 1;  // the player's worker is the decoding thread
    if (const int ready = avcodec_open2(codec_, decoder, nullptr); ready < 0) {
      error = "its decoder cannot start (" + AvError(ready) + ")";
      return false;
    }
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    timeBase_ = av_q2d(stream->time_base);
    info_.width = codec_->width;
    info_.height = codec_->height;
    // The average rate is preferred and the stream's base rate is the fallback. A rate of
    // 30000/1001 becomes about 29.97; with neither usable, 0 stands for unknown.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // A stream's duration counts in its own time base: 900900 ticks of 1/90000 second are 10.01
    // seconds. The container's duration counts in AV_TIME_BASE units instead. If neither is known,
    // the default stays.
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
      info_.duration = stream->duration * timeBase_;
    else if (format_->duration > 0)
      info_.duration = static_cast<double>(format_->duration) / AV_TIME_BASE;
    // Streams need not start at 0, so the first timestamp is kept for Convert to subtract and for
    // Rewind to seek to.
    start_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return true;
  }

  VideoInfo Info() const override { return info_; }

  // Only stores the size; Convert applies it from the next picture on.
  bool SetOutputSize(int width, int height, std::string& error) override {
    if (width <= 0 || height <= 0) {
      error = "no size to show its pictures at";
      return false;
    }
    width_ = width;
    height_ = height;
    return true;
  }

  // The decoder is asked for a picture before it is fed, because one packet can yield several
  // pictures or none. EAGAIN means it needs more input, and only then is another packet read.
  VideoRead Read(VideoFrame& frame, std::string& error) override {
    for (;;) {
      const int received = avcodec_receive_frame(codec_, picture_);
      if (received == 0) return Convert(frame, error) ? VideoRead::Frame : VideoRead::Error;
      if (received == AVERROR_EOF) return VideoRead::End;
      if (received != AVERROR(EAGAIN)) {
        error = "a picture is corrupt (" + AvError(received) + ")";
        return VideoRead::Error;
      }
      if (draining_) return VideoRead::End;
      const int read = av_read_frame(format_, packet_);
      if (read == AVERROR_EOF) {
        // A null packet tells the decoder that no more input follows, so it releases the pictures
        // it held back for reordering. The loop goes on to collect them, and the end is reported
        // once they have run out.
        draining_ = true;
        avcodec_send_packet(codec_, nullptr);
        continue;
      }
      if (read < 0) {
        error = "the stream breaks off (" + AvError(read) + ")";
        return VideoRead::Error;
      }
      // Packets of other streams, such as sound, are dropped unread and count as sent without
      // error.
      const bool ours = packet_->stream_index == stream_;
      const int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
      // Released before the result is checked, so the error return does not keep the packet's
      // data.
      av_packet_unref(packet_);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        error = "a packet is corrupt (" + AvError(sent) + ")";
        return VideoRead::Error;
      }
    }
  }

  bool Rewind(std::string& error) override {
    const int sought = av_seek_frame(format_, stream_, start_, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
      error = "it cannot go back to its start (" + AvError(sought) + ")";
      return false;
    }
    // Drops pictures and references from before the jump and takes the decoder out of its draining
    // state. Unless draining_ is reset too, Read would report the end as soon as the decoder asked
    // for input.
    avcodec_flush_buffers(codec_);
    draining_ = false;
    return true;
  }

 private:
  bool Convert(VideoFrame& frame, std::string& error) {
    if ((picture_->flags & AV_FRAME_FLAG_CORRUPT) != 0 || picture_->decode_error_flags != 0) {
      error = "a picture is corrupt";
      return false;
    }
    if (picture_->width != info_.width || picture_->height != info_.height || picture_->format < 0) {
      // A stream whose pictures change size part way is refused rather than rescaled blindly.
      error = "its picture size changes from " + std::to_string(info_.width) + "x" + std::to_string(info_.height) +
              " to " + std::to_string(picture_->width) + "x" + std::to_string(picture_->height);
      return false;
    }
    // The cached context is reused while sizes and format stay the same; otherwise FFmpeg frees it
    // and returns a new one, so the result must replace scaler_.
    scaler_ =
        sws_getCachedContext(scaler_, picture_->width, picture_->height, static_cast<AVPixelFormat>(picture_->format),
                             width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
      error = "its pictures cannot be converted";
      return false;
    }
    frame.width = width_;
    frame.height = height_;
    // Four bytes per pixel with no padding between rows: 1280x720 takes 3686400 bytes, with a
    // stride of 5120.
    frame.rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    std::uint8_t* planes[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width_ * 4, 0, 0, 0};
    sws_scale(scaler_, picture_->data, picture_->linesize, 0, picture_->height, planes, strides);
    // Time counts from the stream's start: with a 1/90000 time base and a start of 9000, timestamp
    // 99000 is 1.0 second. A picture without a timestamp gets time 0, and one before the start is
    // clamped to 0.
    const std::int64_t pts =
        picture_->best_effort_timestamp != AV_NOPTS_VALUE ? picture_->best_effort_timestamp : start_;
    frame.time = std::max(0.0, static_cast<double>(pts - start_) * timeBase_);
    frame.duration = 0;  // the worker gives each frame the stream's frame time
    av_frame_unref(picture_);
    return true;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0;
  // In units of the stream's time base, not seconds.
  std::int64_t start_ = 0;
  bool draining_ = false;
  int width_ = 0, height_ = 0;
  VideoInfo info_;
};

}  // namespace

std::unique_ptr<IVideoReader> MakeFfmpegVideoReader() { return std::make_unique<FfmpegVideoReader>(); }

// Both settings are process-wide: the log level affects all other use of FFmpeg's log, and the
// factory is set on VideoPlayer itself, not on one player.
void RegisterFfmpegVideoReader() {
  // Players report what went wrong with the file's name; FFmpeg's own lines would only repeat it
  // on standard error, once per damaged packet.
  av_log_set_level(AV_LOG_FATAL);
  VideoPlayer::SetReaderFactory(&MakeFfmpegVideoReader);
}

}  // namespace Engine
