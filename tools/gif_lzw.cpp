#include "tools/gif_lzw.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint32_t MaxCodes = 4096;  // GIF's codes are at most 12 bits
// The last code the encoder defines: a decoder may or may not define code
// 4095, so the encoder never uses it.
constexpr uint32_t LastCode = MaxCodes - 2;

}  // namespace

// Packs codes least significant bit first into sub-blocks of `out`.
class LzwEncoder::CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t code, int width) {
    bits_ |= code << count_;
    count_ += width;
    while (count_ >= 8) {
      Byte(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) Byte(static_cast<uint8_t>(bits_));
    if (block_[0] > 0) out_.insert(out_.end(), block_, block_ + 1 + block_[0]);
    out_.push_back(0);
  }
  // Where the writer stands, to come back to.
  struct Mark {
    size_t size;
    uint32_t bits;
    int count;
    uint8_t block[256];
  };
  void Save(Mark& mark) const {
    mark.size = out_.size();
    mark.bits = bits_;
    mark.count = count_;
    std::copy(block_, block_ + 256, mark.block);
  }
  void Restore(const Mark& mark) {
    out_.resize(mark.size);
    bits_ = mark.bits;
    count_ = mark.count;
    std::copy(mark.block, mark.block + 256, block_);
  }

 private:
  void Byte(uint8_t byte) {
    block_[1 + block_[0]++] = byte;
    if (block_[0] == 255) {
      out_.insert(out_.end(), block_, block_ + 256);
      block_[0] = 0;
    }
  }
  std::vector<uint8_t>& out_;
  uint32_t bits_ = 0;
  int count_ = 0;
  uint8_t block_[256] = {};  // the block being filled: its length, then its bytes
};

// The whole encoder works on one image at a time.
struct LzwEncoder::Run {
  const uint8_t* pixels;
  const uint8_t* alternatives;
  size_t count;
  int minCodeSize;
  uint32_t clear;
  uint32_t next;
  int width;
};

void LzwEncoder::Compress(const uint8_t* pixels, const uint8_t* alternatives, size_t count, int minCodeSize,
                          std::vector<uint8_t>& out) {
  children_.resize(size_t{MaxCodes} << minCodeSize);
  out.push_back(static_cast<uint8_t>(minCodeSize));
  CodeWriter writer(out);
  Run run{pixels, alternatives, count, minCodeSize, 1u << minCodeSize, 0, minCodeSize + 1};
  // When the table is full, the rest of the image either goes on with it as
  // it is, or clears it and learns afresh: whichever is smaller, found by
  // writing both. The best image that keeps a full table is kept aside.
  std::vector<uint8_t> keptTail;
  size_t keptSize = SIZE_MAX, keptAt = 0;
  CodeWriter::Mark mark;
  size_t i = 0;
  uint32_t string = 0;
  for (;;) {
    writer.Put(run.clear, run.width);
    Clear(run);
    if (!Learn(run, writer, i, string)) break;
    // Full at pixel i: try keeping the table to the end.
    writer.Save(mark);
    Keep(run, writer, i, string);
    if (out.size() < keptSize) {
      keptSize = out.size();
      keptAt = mark.size;
      keptTail.assign(out.begin() + static_cast<std::ptrdiff_t>(mark.size), out.end());
    }
    writer.Restore(mark);
  }
  if (keptSize < out.size()) {
    out.resize(keptAt);
    out.insert(out.end(), keptTail.begin(), keptTail.end());
  }
  Clear(run);
}

void LzwEncoder::Clear(Run& run) {
  for (uint32_t at : added_) children_[at] = 0;
  added_.clear();
  run.next = run.clear + 2;
  run.width = run.minCodeSize + 1;
}

// The pixel a string starts with: the alternative where there is one, as
// unchanged pixels come in long runs of the transparent index.
static inline uint32_t StartOf(const uint8_t* pixels, const uint8_t* alternatives, size_t i) {
  return alternatives ? alternatives[i] : pixels[i];
}

uint32_t LzwEncoder::Extended(const Run& run, uint32_t string, size_t i) const {
  const uint32_t p = run.pixels[i];
  const uint32_t a = StartOf(run.pixels, run.alternatives, i);
  const uint32_t child = children_[(string << run.minCodeSize) | a];
  return child == 0 && a != p ? children_[(string << run.minCodeSize) | p] : child;
}

bool LzwEncoder::Learn(Run& run, CodeWriter& writer, size_t& i, uint32_t& string) {
  const int shift = run.minCodeSize;
  if (run.next == run.clear + 2) {
    // A fresh table: the string starts anew.
    if (i == run.count) {
      writer.Put(run.clear + 1, run.width);
      writer.Finish();
      return false;
    }
    string = StartOf(run.pixels, run.alternatives, i++);
  }
  for (; i < run.count; ++i) {
    const uint32_t child = Extended(run, string, i);
    if (child != 0) {
      string = child;
      continue;
    }
    writer.Put(string, run.width);
    if (run.next > LastCode) {
      // Full: the caller decides; pixel i starts the next string either way.
      return true;
    }
    const uint32_t a = StartOf(run.pixels, run.alternatives, i);
    const uint32_t at = (string << shift) | a;
    children_[at] = static_cast<uint16_t>(run.next);
    added_.push_back(at);
    // The decoder learns a code with each one it reads after the first; the
    // encoder keeps the same count, so both widen at the same code.
    if (++run.next > (1u << run.width) && run.width < 12) ++run.width;
    string = a;
  }
  writer.Put(string, run.width);
  if (run.next <= LastCode && ++run.next > (1u << run.width) && run.width < 12) ++run.width;
  writer.Put(run.clear + 1, run.width);
  writer.Finish();
  return false;
}

void LzwEncoder::Keep(const Run& run, CodeWriter& writer, size_t i, uint32_t string) {
  string = StartOf(run.pixels, run.alternatives, i++);
  for (; i < run.count; ++i) {
    const uint32_t child = Extended(run, string, i);
    if (child != 0) {
      string = child;
      continue;
    }
    writer.Put(string, run.width);
    string = StartOf(run.pixels, run.alternatives, i);
  }
  writer.Put(string, run.width);
  writer.Put(run.clear + 1, run.width);
  writer.Finish();
}
