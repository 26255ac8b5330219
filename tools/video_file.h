// Video files of intro frames through FFmpeg's libraries: H.264 in MP4 (for
// browsers and social sites), VP9 in WebM, and FFV1 in Matroska, lossless,
// for archives. The caller hands over whole 32-bit pictures of the file's
// size; the file is written through an open descriptor as the frames come.
#pragma once
#include <cstdint>
#include <string>

#include "tools/gif_animation.h"

enum class VideoCodec { H264, Vp9, Ffv1 };

class VideoFile {
 public:
  // Writes into the open file `fd` (read back and written with pread and
  // pwrite), or with `sequential` into a FIFO or device, in order; `name` is
  // the file's name for messages; at `bitRate` bits a second, or at a
  // constant quality where it is 0. Throws WriteError.
  VideoFile(int fd, bool sequential, const std::string& name, VideoCodec codec, int width, int height,
            FrameTiming timing, uint32_t bitRate = 0);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Appends one picture of width × height pixels, 0xAARRGGBB words.
  void AddFrame(const uint32_t* pixels);
  // Drains the encoder and writes the file's end. No frame may follow.
  void Finish();
  // Bytes written to the file so far.
  uint64_t BytesWritten() const;

 private:
  struct Codec;
  void Drain(bool last);
  [[noreturn]] void Fail(const char* what, int error) const;

  std::string name_;
  int width_;
  int height_;
  uint64_t frames_ = 0;
  Codec* codec_ = nullptr;
};
