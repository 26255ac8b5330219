#include "tools/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "tools/output_file.h"

// Everything the libraries hand out, freed together.
struct VideoFile::Codec {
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
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

namespace {

struct CodecChoice {
  const char* container;  // the muxer's name: the temporary file name has no telling extension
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

std::string LibraryError(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace

void VideoFile::Fail(const char* what, int error) const {
  throw WriteError{std::string(what) + " '" + path_ + "': " + LibraryError(error)};
}

VideoFile::VideoFile(const std::string& path, VideoCodec codec, int width, int height, FrameTiming timing)
    : path_(path), width_(width), height_(height), codec_(new Codec) {
  av_log_set_level(AV_LOG_ERROR);
  const CodecChoice choice = ChoiceFor(codec);
  // The file protocol named outright: a colon in a file name is not a URL.
  const std::string url = "file:" + path;
  int result = avformat_alloc_output_context2(&codec_->format, nullptr, choice.container, url.c_str());
  if (result < 0) Fail("cannot write", result);

  const AVCodec* encoder = avcodec_find_encoder(choice.codec);
  if (encoder == nullptr) {
    throw WriteError{"cannot write '" + path + "': this system's FFmpeg has no " + avcodec_get_name(choice.codec) +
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
      av_dict_set(&options, "crf", "18", 0);
      av_dict_set(&options, "profile", "high", 0);
      break;
    case VideoCodec::Vp9:
      // Constant quality; the good deadline at a fast speed keeps a cycle to minutes.
      av_dict_set(&options, "crf", "24", 0);
      av_dict_set(&options, "b", "0", 0);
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
  result = avcodec_open2(context, encoder, &options);
  av_dict_free(&options);
  if (result < 0) Fail("cannot start the video encoder for", result);

  codec_->stream = avformat_new_stream(codec_->format, nullptr);
  if (codec_->stream == nullptr) Fail("cannot write", AVERROR(ENOMEM));
  codec_->stream->time_base = context->time_base;
  codec_->stream->avg_frame_rate = context->framerate;
  result = avcodec_parameters_from_context(codec_->stream->codecpar, context);
  if (result < 0) Fail("cannot write", result);

  AVDictionary* ioOptions = nullptr;
  av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
  result = avio_open2(&codec_->format->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
  av_dict_free(&ioOptions);
  if (result < 0) Fail("cannot write", result);

  AVDictionary* muxOptions = nullptr;
  // The index first, so that a browser starts playing before the whole file is in.
  if (codec == VideoCodec::H264) av_dict_set(&muxOptions, "movflags", "+faststart", 0);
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
    codec_->convert = sws_getContext(width, height, AV_PIX_FMT_0RGB32, width, height, choice.pixels,
                                     SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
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
  result = avcodec_send_frame(codec_->encoder, frame);
  if (result < 0) Fail("cannot encode a frame for", result);
  Drain(false);
}

void VideoFile::Drain(bool last) {
  for (;;) {
    int result = avcodec_receive_packet(codec_->encoder, codec_->packet);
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
  int result = avcodec_send_frame(codec_->encoder, nullptr);
  if (result < 0) Fail("cannot encode a frame for", result);
  Drain(true);
  result = av_write_trailer(codec_->format);
  if (result < 0) Fail("cannot write", result);
  result = avio_closep(&codec_->format->pb);
  if (result < 0) Fail("cannot write", result);
}

uint64_t VideoFile::BytesWritten() const {
  AVIOContext* io = codec_->format->pb;
  return io == nullptr ? 0 : static_cast<uint64_t>(avio_tell(io));
}
