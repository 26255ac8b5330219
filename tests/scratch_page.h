// A page of its own for tests of drawing modules that take a target page:
// zero inside, guard bytes around it to catch writes that leave the page, and
// a whole-page comparison that says where two pages differ.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen/page.h"
#include "tests/page_view.h"

class ScratchPage {
 public:
  // 16-bit offsets reach at most 1536 bytes past the page.
  static constexpr size_t Guard = 2048;
  static constexpr uint8_t GuardByte = 0xA5;

  ScratchPage() : bytes_(Guard + PageSize + Guard, GuardByte) {
    for (size_t i = 0; i < PageSize; ++i) bytes_[Guard + i] = 0;
  }
  PageRef Ref() { return PageRef{Pixels()}; }
  uint8_t* Pixels() { return bytes_.data() + Guard; }
  const uint8_t* Pixels() const { return bytes_.data() + Guard; }
  uint8_t& At(int x, int y) { return Pixels()[y * PageWidth + x]; }

  bool GuardsIntact() const {
    for (size_t i = 0; i < Guard; ++i) {
      if (bytes_[i] != GuardByte || bytes_[Guard + PageSize + i] != GuardByte) return false;
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Passes when the 64000 bytes agree; otherwise names the number of differing
// pixels and shows both pages around the first of them.
inline ::testing::AssertionResult SamePixels(const uint8_t* actual, const uint8_t* expected) {
  int differing = 0;
  int first = -1;
  for (int i = 0; i < PageSize; ++i) {
    if (actual[i] == expected[i]) continue;
    if (first < 0) first = i;
    ++differing;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const int x = first % PageWidth, y = first / PageWidth;
  const int left = x < 4 ? 0 : (x > PageWidth - 8 ? PageWidth - 12 : x - 4);
  const int top = y < 2 ? 0 : (y > PageHeight - 3 ? PageHeight - 5 : y - 2);
  return ::testing::AssertionFailure() << differing << " pixels differ, first at (" << x << ", " << y
                                       << "); columns " << left << "+, rows " << top << "+\nactual:\n"
                                       << PageRegionText(actual, left, top, 12, 5) << "expected:\n"
                                       << PageRegionText(expected, left, top, 12, 5);
}
