// kettlebarn-advert ADVERT_DIR OUTPUT_DIR
//
// Reads an advert folder and writes the C++ the core is built from into
// OUTPUT_DIR/advert: lines.h, logo.inc and palette.h. A file whose contents
// would not change is left alone, so that nothing is rebuilt for nothing.
// Errors and warnings name the advert's file and line; any error writes
// nothing and exits with status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/advert/advert.h"

static bool WriteIfChanged(const std::filesystem::path& path, const std::string& contents) {
  std::ifstream existing(path, std::ios::binary);
  if (existing) {
    std::ostringstream old;
    old << existing.rdbuf();
    if (old.str() == contents) return true;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  file.close();
  return !file.fail();
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kettlebarn-advert ADVERT_DIR OUTPUT_DIR\n");
    return 2;
  }
  AdvertReport report;
  const Advert advert = ReadAdvert(argv[1], report);
  for (const std::string& warning : report.warnings) std::fprintf(stderr, "%s (warning)\n", warning.c_str());
  for (const std::string& error : report.errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!report.errors.empty()) return 1;

  const std::filesystem::path folder = std::filesystem::path(argv[2]) / "advert";
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (!WriteIfChanged(folder / "lines.h", LinesHeader(advert)) ||
      !WriteIfChanged(folder / "logo.inc", LogoInclude(advert)) ||
      !WriteIfChanged(folder / "palette.h", PaletteHeader(advert))) {
    std::fprintf(stderr, "kettlebarn-advert: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
