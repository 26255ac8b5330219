#include "tools/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "display/true_colour.h"
#include "tools/output_file.h"

namespace {

// Lossless at a middling effort: a whole cycle in seconds, most of the gain.
constexpr int EncoderMethod = 2;
constexpr float EncoderEffort = 50;

struct Picture {
  WebPPicture picture;
  Picture() { WebPPictureInit(&picture); }
  ~Picture() { WebPPictureFree(&picture); }
};

}  // namespace

WebpAnimation::WebpAnimation(ByteSink sink, PixelScale scale, FrameTiming timing)
    : sink_(std::move(sink)), scale_(scale), timing_(timing), colours_(256), row_(static_cast<size_t>(scale.width)) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) throw WriteError{"the WebP library does not match its headers"};
  options.anim_params.loop_count = 0;  // for ever
  options.anim_params.bgcolor = 0xFF000000;
  encoder_ = WebPAnimEncoderNew(scale.width, scale.height, &options);
  if (encoder_ == nullptr) throw WriteError{"cannot start the WebP encoder"};
}

WebpAnimation::~WebpAnimation() { WebPAnimEncoderDelete(encoder_); }

int WebpAnimation::StartMilliseconds(uint32_t index) const {
  return static_cast<int>((uint64_t{index} * timing_.seconds * 1000 * 2 + timing_.frames) / (2 * timing_.frames));
}

void WebpAnimation::AddFrame(const uint8_t* page, const Palette& palette) {
  BuildTrueColourTable(palette.data(), PixelOrder::Argb, colours_.data());
  Picture frame;
  frame.picture.use_argb = 1;
  frame.picture.width = scale_.width;
  frame.picture.height = scale_.height;
  if (!WebPPictureAlloc(&frame.picture)) throw WriteError{"out of memory for a WebP frame"};
  ScalePageToColours(scale_, page, colours_.data(), frame.picture.argb, frame.picture.argb_stride, row_.data());
  WebPConfig config;
  if (!WebPConfigInit(&config)) throw WriteError{"the WebP library does not match its headers"};
  config.lossless = 1;
  config.method = EncoderMethod;
  config.quality = EncoderEffort;
  config.exact = 1;
  if (!WebPAnimEncoderAdd(encoder_, &frame.picture, StartMilliseconds(frames_), &config)) {
    throw WriteError{std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_)};
  }
  ++frames_;
}

void WebpAnimation::Finish() {
  // The end time gives the last frame its length.
  if (!WebPAnimEncoderAdd(encoder_, nullptr, StartMilliseconds(frames_), nullptr)) {
    throw WriteError{std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_)};
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_, &data)) {
    throw WriteError{std::string("WebP encoding failed: ") + WebPAnimEncoderGetError(encoder_)};
  }
  try {
    sink_(data.bytes, data.size);
  } catch (...) {
    WebPDataClear(&data);
    throw;
  }
  WebPDataClear(&data);
}
