// frame_dump_check [--advert ADVERT] DIR N...
//
// Compares the screens that a frame-dump build (DOS under an emulator,
// Windows under Wine) wrote (DIR/FRnnnnnn.BIN, frame N from 0) with frame N
// of a fresh headless run, of the advert in folder ADVERT where given.
// Exits 0 if every one is there and equal byte for byte.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "converter/advert_option.h"
#include "headless/headless.h"
#include "screen/page.h"
#include "tests/intro_runner.h"
#include "tests/page_view.h"

static std::string DumpName(const std::string& directory, unsigned long frame) {
  char name[16];
  std::snprintf(name, sizeof name, "FR%06lu.BIN", frame);
  return directory + "/" + name;
}

static bool CheckFrame(const std::string& path, unsigned long frame) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> dos{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (dos.size() != PageSize) {
    std::printf("frame %lu: %s holds %zu bytes, not a page\n", frame, path.c_str(), dos.size());
    return false;
  }
  const std::vector<uint8_t> native = PageBytes(ScreenPixels());
  const auto first = std::mismatch(dos.begin(), dos.end(), native.begin()).first;
  if (first == dos.end()) {
    std::printf("frame %lu: equal\n", frame);
    return true;
  }
  const auto differing = std::inner_product(dos.begin(), dos.end(), native.begin(), 0L, std::plus<>(),
                                            std::not_equal_to<>());
  const int offset = static_cast<int>(first - dos.begin());
  const int x = std::clamp(offset % PageWidth - 4, 0, PageWidth - 12);
  const int y = std::clamp(offset / PageWidth - 2, 0, PageHeight - 5);
  std::printf("frame %lu: %ld bytes differ, the first at x %d, y %d\ndumped:\n%snative:\n%s", frame, differing,
              offset % PageWidth, offset / PageWidth, PageRegionText(dos.data(), x, y, 12, 5).c_str(),
              PageRegionText(native.data(), x, y, 12, 5).c_str());
  return false;
}

int main(int argc, char** argv) {
  const AdvertOption advert = TakeAdvertOption(argc, argv);
  if (argc < 3 || advert.error != nullptr) {
    std::fprintf(stderr, "usage: frame_dump_check [--advert ADVERT] DIR N...\n");
    return 2;
  }
  if (advert.folder != nullptr && !UseAdvertFolder(advert.folder)) return 2;
  const std::string directory = argv[1];
  StartFreshIntro();
  bool allEqual = true;
  unsigned long previous = 0;
  for (int i = 2; i < argc; ++i) {
    const unsigned long frame = std::strtoul(argv[i], nullptr, 10);
    if (i > 2 && frame <= previous) {
      std::fprintf(stderr, "frame_dump_check: frames must ascend\n");
      return 2;
    }
    previous = frame;
    RunUntilFrame(static_cast<uint32_t>(frame));
    allEqual = CheckFrame(DumpName(directory, frame), frame) && allEqual;
  }
  return allEqual ? 0 : 1;
}
