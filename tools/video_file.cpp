#include "tools/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "tools/output_file.h"

namespace {

// One reader's or writer's place in the open file: the muxer writes the
// file and, to move its index to the front, reads it back through a second
// context at the same time, so each keeps its own position.
struct FilePlace {
  int fd;
  int64_t position;
  bool sequential;  // a FIFO or a device: written in order, never sought
};

constexpr int IoBufferSize = 1 << 16;

int ReadPlace(void* opaque, uint8_t* buffer, int size) {
  auto* place = static_cast<FilePlace*>(opaque);
  const ssize_t got = pread(place->fd, buffer, static_cast<size_t>(size), place->position);
  if (got < 0) return AVERROR(errno);
  if (got == 0) return AVERROR_EOF;
  place->position += got;
  return static_cast<int>(got);
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int WritePlace(void* opaque, const uint8_t* buffer, int size) {
#else
int WritePlace(void* opaque, uint8_t* buffer, int size) {
#endif
  auto* place = static_cast<FilePlace*>(opaque);
  int done = 0;
  while (done < size) {
    const size_t left = static_cast<size_t>(size - done);
    const ssize_t put = place->sequential ? write(place->fd, buffer + done, left)
                                          : pwrite(place->fd, buffer + done, left, place->position);
    if (put < 0) return AVERROR(errno);
    place->position += put;
    done += static_cast<int>(put);
  }
  return size;
}

int64_t SeekPlace(void* opaque, int64_t offset, int whence) {
  auto* place = static_cast<FilePlace*>(opaque);
  struct stat status;
  if (whence & AVSEEK_SIZE) return fstat(place->fd, &status) == 0 ? status.st_size : AVERROR(errno);
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: place->position = offset; break;
    case SEEK_CUR: place->position += offset; break;
    case SEEK_END:
      if (fstat(place->fd, &status) != 0) return AVERROR(errno);
      place->position = status.st_size + offset;
      break;
    default: return AVERROR(EINVAL);
  }
  return place->position;
}

AVIOContext* OpenPlace(int fd, bool writing, bool sequential = false) {
  auto* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
  auto* place = new FilePlace{fd, 0, sequential};
  AVIOContext* io = buffer == nullptr ? nullptr
                                      : avio_alloc_context(buffer, IoBufferSize, writing ? 1 : 0, place, ReadPlace,
                                                           writing ? WritePlace : nullptr,
                                                           sequential ? nullptr : SeekPlace);
  if (io == nullptr) {
    av_free(buffer);
    delete place;
  }
  return io;
}

// Writes what the context holds back and frees it; the error it met, if any.
int ClosePlace(AVIOContext*& io) {
  if (io == nullptr) return 0;
  if (io->write_flag) avio_flush(io);
  const int error = io->error;
  delete static_cast<FilePlace*>(io->opaque);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return error;
}

// The muxer asks for the file again, to read it back; it opens nothing else.
int OpenForMuxer(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  *io = OpenPlace(*static_cast<int*>(format->opaque), false);
  return *io == nullptr ? AVERROR(ENOMEM) : 0;
}

int CloseForMuxer(AVFormatContext*, AVIOContext* io) { return ClosePlace(io); }

}  // namespace

// Everything the libraries hand out, freed together.
struct VideoFile::Codec {
  int fd = -1;
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* convert = nullptr;  // none where the codec takes the pixels as they are
  bool headerWritten = false;

  ~Codec() {
    sws_freeContext(convert);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (format != nullptr) {
      ClosePlace(format->pb);
      avformat_free_context(format);
    }
  }
};

namespace {

struct CodecChoice {
  const char* container;  // the muxer's name: the file has no name to tell it by
  AVCodecID codec;
  AVPixelFormat pixels;
};

CodecChoice ChoiceFor(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H264:
      return {"mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P};
    case VideoCodec::Vp9:
      return {"webm", AV_CODEC_ID_VP9, AV_PIX_FMT_YUV420P};
    case VideoCodec::Ffv1:
      break;
  }
  // 0xXXRRGGBB words as they lie in memory: no conversion, nothing lost.
  return {"matroska", AV_CODEC_ID_FFV1, AV_PIX_FMT_0RGB32};
}

// What the libraries said of a failure, kept for the one line the exporter
// prints rather than printed (from any of the encoder's threads).
std::mutex logLock;
std::string libraryMessage;  // the first error logged since the last failure reported
bool memoryShort = false;     // whether one of them was a memory allocation that failed

void KeepLibraryMessage(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, arguments);
  std::string text = line;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::lock_guard<std::mutex> hold(logLock);
  if (lower.find("alloc") != std::string::npos || lower.find("memory") != std::string::npos) memoryShort = true;
  if (libraryMessage.empty()) libraryMessage = text;
}

std::string LibraryError(int error) {
  std::lock_guard<std::mutex> hold(logLock);
  if (error == AVERROR(ENOMEM) || memoryShort) return "not enough memory";
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  std::string said = text;
  if (!libraryMessage.empty()) said += " (" + libraryMessage + ")";
  return said;
}

// The encoders report a memory allocation that failed as a failure of their
// own ("Generic error in an external library", "Invalid argument"); the
// system's error number still tells it.
template <typename Call>
int Encoder(Call call) {
  errno = 0;
  const int result = call();
  if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF && errno == ENOMEM) return AVERROR(ENOMEM);
  return result;
}

}  // namespace

void VideoFile::Fail(const char* what, int error) const {
  throw WriteError{std::string(what) + " '" + name_ + "': " + LibraryError(error)};
}

VideoFile::VideoFile(int fd, bool sequential, const std::string& name, VideoCodec codec, int width, int height,
                     FrameTiming timing, uint32_t bitRate)
    : name_(name), width_(width), height_(height), codec_(new Codec) {
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(KeepLibraryMessage);
  const CodecChoice choice = ChoiceFor(codec);
  codec_->fd = fd;
  int result = avformat_alloc_output_context2(&codec_->format, nullptr, choice.container, nullptr);
  if (result < 0) Fail("cannot write", result);
  // The file is written through the open descriptor, never opened by name.
  codec_->format->opaque = &codec_->fd;
  codec_->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  codec_->format->io_open = OpenForMuxer;
  codec_->format->io_close2 = CloseForMuxer;

  const AVCodec* encoder = avcodec_find_encoder(choice.codec);
  if (encoder == nullptr) {
    throw WriteError{"cannot write '" + name + "': this system's FFmpeg has no " + avcodec_get_name(choice.codec) +
                     " encoder"};
  }
  AVCodecContext* context = codec_->encoder = avcodec_alloc_context3(encoder);
  if (context == nullptr) Fail("cannot write", AVERROR(ENOMEM));
  context->width = width;
  context->height = height;
  context->pix_fmt = choice.pixels;
  context->thread_count = 0;  // as many as the machine has
  context->time_base = AVRational{static_cast<int>(timing.seconds), static_cast<int>(timing.frames)};
  context->framerate = AVRational{static_cast<int>(timing.frames), static_cast<int>(timing.seconds)};
  context->gop_size = 10 * static_cast<int>(timing.frames / timing.seconds);  // a key frame every 10 s
  if (bitRate != 0) {
    // An average over the whole file: the budget is for the file, not each second.
    context->bit_rate = bitRate;
  }
  if (choice.pixels == AV_PIX_FMT_YUV420P) {
    // Studio-range BT.709, which is what players assume for HD video.
    context->color_range = AVCOL_RANGE_MPEG;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
  }
  if (codec_->format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  switch (codec) {
    case VideoCodec::H264:
      // Flat colours and sharp edges: the animation tuning keeps them clean.
      av_dict_set(&options, "preset", "fast", 0);
      av_dict_set(&options, "tune", "animation", 0);
      if (bitRate == 0) av_dict_set(&options, "crf", "18", 0);
      av_dict_set(&options, "profile", "high", 0);
      break;
    case VideoCodec::Vp9:
      // Constant quality at the realtime deadline: over the first 300 frames
      // at 1440 × 1080 it comes to 0.62 times the MP4's bytes at 43.8 dB PSNR
      // against the picture encoded (the MP4: 40.4 dB), in less than half the
      // MP4's processor time. The good deadline would make it 0.56 times
      // smaller again at the same PSNR, but at 7 times the processor time.
      if (bitRate == 0) {
        av_dict_set(&options, "crf", "40", 0);
        av_dict_set(&options, "b", "0", 0);
      }
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      break;
    case VideoCodec::Ffv1:
      av_dict_set(&options, "level", "3", 0);
      av_dict_set(&options, "slicecrc", "1", 0);
      context->gop_size = 1;
      break;
  }
  result = Encoder([&] { return avcodec_open2(context, encoder, &options); });
  av_dict_free(&options);
  if (result < 0) Fail("cannot start the video encoder for", result);

  codec_->stream = avformat_new_stream(codec_->format, nullptr);
  if (codec_->stream == nullptr) Fail("cannot write", AVERROR(ENOMEM));
  codec_->stream->time_base = context->time_base;
  codec_->stream->avg_frame_rate = context->framerate;
  result = avcodec_parameters_from_context(codec_->stream->codecpar, context);
  if (result < 0) Fail("cannot write", result);

  codec_->format->pb = OpenPlace(fd, true, sequential);
  if (codec_->format->pb == nullptr) Fail("cannot write", AVERROR(ENOMEM));

  AVDictionary* muxOptions = nullptr;
  // The index first, so that a browser starts playing before the whole file
  // is in; into a FIFO, where nothing can be moved, in fragments that each
  // carry their own.
  if (codec == VideoCodec::H264) {
    av_dict_set(&muxOptions, "movflags", sequential ? "+frag_keyframe+empty_moov+default_base_moof" : "+faststart", 0);
  }
  result = avformat_write_header(codec_->format, &muxOptions);
  av_dict_free(&muxOptions);
  if (result < 0) Fail("cannot write", result);
  codec_->headerWritten = true;

  codec_->frame = av_frame_alloc();
  codec_->packet = av_packet_alloc();
  if (codec_->frame == nullptr || codec_->packet == nullptr) Fail("cannot write", AVERROR(ENOMEM));
  codec_->frame->format = choice.pixels;
  codec_->frame->width = width;
  codec_->frame->height = height;
  codec_->frame->color_range = context->color_range;
  codec_->frame->colorspace = context->colorspace;
  result = av_frame_get_buffer(codec_->frame, 0);
  if (result < 0) Fail("cannot write", result);

  if (choice.pixels != AV_PIX_FMT_0RGB32) {
    // Colour at half size taken from one pixel of each two by two rather than
    // their filtered mean: the picture is the page enlarged, so the four are
    // nearly always alike (71.5 dB PSNR against the filtered and exactly
    // rounded conversion over the first 140 frames, far above what the
    // encoder keeps), at two thirds of the time.
    codec_->convert = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height, choice.pixels, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    if (codec_->convert == nullptr) Fail("cannot convert pictures for", AVERROR(EINVAL));
    // Full-range pictures in, studio-range BT.709 out.
    sws_setColorspaceDetails(codec_->convert, sws_getCoefficients(SWS_CS_ITU709), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
  }
}

VideoFile::~VideoFile() { delete codec_; }

void VideoFile::AddFrame(const uint32_t* pixels) {
  AVFrame* frame = codec_->frame;
  int result = av_frame_make_writable(frame);
  if (result < 0) Fail("cannot write", result);
  const int stride = width_ * 4;
  if (codec_->convert != nullptr) {
    const uint8_t* source[] = {reinterpret_cast<const uint8_t*>(pixels)};
    sws_scale(codec_->convert, source, &stride, 0, height_, frame->data, frame->linesize);
  } else {
    av_image_copy_plane(frame->data[0], frame->linesize[0], reinterpret_cast<const uint8_t*>(pixels), stride,
                        stride, height_);
  }
  frame->pts = static_cast<int64_t>(frames_++);
  result = Encoder([&] { return avcodec_send_frame(codec_->encoder, frame); });
  if (result < 0) Fail("cannot encode a frame for", result);
  Drain(false);
}

void VideoFile::Drain(bool last) {
  for (;;) {
    int result = Encoder([&] { return avcodec_receive_packet(codec_->encoder, codec_->packet); });
    if (result == AVERROR(EAGAIN) && !last) return;
    if (result == AVERROR_EOF) return;
    if (result < 0) Fail("cannot encode a frame for", result);
    av_packet_rescale_ts(codec_->packet, codec_->encoder->time_base, codec_->stream->time_base);
    codec_->packet->stream_index = codec_->stream->index;
    result = av_interleaved_write_frame(codec_->format, codec_->packet);
    if (result < 0) Fail("cannot write", result);
  }
}

void VideoFile::Finish() {
  int result = Encoder([&] { return avcodec_send_frame(codec_->encoder, nullptr); });
  if (result < 0) Fail("cannot encode a frame for", result);
  Drain(true);
  result = av_write_trailer(codec_->format);
  if (result < 0) Fail("cannot write", result);
  result = ClosePlace(codec_->format->pb);
  if (result < 0) Fail("cannot write", result);
}

uint64_t VideoFile::BytesWritten() const {
  AVIOContext* io = codec_->format->pb;
  return io == nullptr ? 0 : static_cast<uint64_t>(avio_tell(io));
}
