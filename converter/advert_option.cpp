#include "converter/advert_option.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "advert_block/advert_block.h"
#include "converter/advert.h"
#include "converter/advert_block_file.h"

AdvertOption TakeAdvertOption(int& argc, char** argv) {
  AdvertOption option;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* folder = nullptr;
    if (std::strncmp(argv[i], "--advert=", 9) == 0) {
      folder = argv[i] + 9;
    } else if (std::strcmp(argv[i], "--advert") == 0) {
      folder = i + 1 < argc ? argv[++i] : "";
    } else {
      argv[kept++] = argv[i];
      continue;
    }
    if (option.folder != nullptr) option.error = "--advert given twice";
    option.folder = folder;
    if (*folder == '\0' && option.error == nullptr) option.error = "--advert needs a folder: --advert DIR";
  }
  argc = kept;
  argv[argc] = nullptr;
  return option;
}

bool UseAdvertFolder(const std::string& folder) {
  try {
    AdvertReport report;
    const Advert advert = ReadAdvert(folder, report);
    PrintAdvertReport(report);
    if (!report.errors.empty()) return false;
    const std::vector<uint8_t> block = EncodeAdvertBlock(advert);
    std::memcpy(AdvertRoom, block.data(), AdvertRoomSize);
    return true;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: not enough memory to read %s\n", program_invocation_short_name, folder.c_str());
    return false;
  }
}

bool ProgramAdvertIsSound(const char* program) {
  const AdvertFault fault = CheckAdvert(AdvertRoom);
  if (fault == AdvertSound) return true;
  std::fprintf(stderr, "%s: %s\n", program, AdvertFaultText(fault));
  return false;
}

int PrepareAdvert(int& argc, char** argv, const char* program) {
  const AdvertOption advert = TakeAdvertOption(argc, argv);
  if (advert.error != nullptr) {
    std::fprintf(stderr, "%s: %s\n", program, advert.error);
    return 2;
  }
  if (advert.folder != nullptr && !UseAdvertFolder(advert.folder)) return 2;
  return ProgramAdvertIsSound(program) ? 0 : AdvertFaultStatus;
}
