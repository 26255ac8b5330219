// kettlebarn-advert: checks an advert folder and re-brands built programs
// with it. `kettlebarn-advert --help` tells how.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "advert_block/advert_block.h"
#include "converter/advert.h"
#include "converter/advert_block_file.h"
#include "converter/advert_option.h"
#include "converter/code_page.h"
#include "converter/rebrand.h"

static const char Usage[] =
    "usage: kettlebarn-advert check DIR\n"
    "       kettlebarn-advert rebrand DIR PROGRAM...\n"
    "       kettlebarn-advert show PROGRAM\n"
    "\n"
    "  check DIR            checks the advert folder DIR (lines.txt, logo.png or logo.txt,\n"
    "                       colours.txt) and names every fault by file and line\n"
    "  rebrand DIR PROGRAM  writes DIR's advert into each PROGRAM in place: KETTLE.COM,\n"
    "                       kettlebarn.exe, kettlebarn.html or a Linux program of\n"
    "                       kettlebarn's; each file is replaced whole or not at all\n"
    "  show PROGRAM         prints the text lines of the advert PROGRAM carries\n"
    "\n"
    "Exit status: 0 done, 1 a program that cannot be read, re-branded or written,\n"
    "2 a bad command line or an advert folder with faults, 3 a program whose\n"
    "advert is damaged (show).\n";

static bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Writes `bytes` under `path`: into a hidden file beside it, synced and
// given the original's permissions, then renamed over it, so that the file is
// either the old program or the new one whole, and a running copy of it goes
// on undisturbed.
static std::string ReplaceWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  struct stat original {};
  if (stat(path.c_str(), &original) != 0) return std::strerror(errno);
  const std::filesystem::path target(path);
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".rebrand-XXXXXX";
  std::string temporary = (target.parent_path() / hidden).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (error == 0 && fchmod(fd, original.st_mode & 07777) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return std::strerror(error);
  }
  return "";
}

static int Check(const std::string& folder) {
  AdvertReport report;
  const Advert advert = ReadAdvert(folder, report);
  PrintAdvertReport(report);
  if (!report.errors.empty()) return 2;
  std::printf("%s: %zu line%s, ready\n", folder.c_str(), advert.lines.size(), advert.lines.size() == 1 ? "" : "s");
  return 0;
}

static int Rebrand(const std::string& folder, const std::vector<std::string>& programs) {
  AdvertReport report;
  const Advert advert = ReadAdvert(folder, report);
  PrintAdvertReport(report);
  if (!report.errors.empty()) return 2;
  const std::vector<uint8_t> block = EncodeAdvertBlock(advert);
  int status = 0;
  for (const std::string& path : programs) {
    std::vector<uint8_t> program;
    if (!ReadWhole(path, program)) {
      std::fprintf(stderr, "kettlebarn-advert: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      status = 1;
      continue;
    }
    std::string error = RebrandProgram(program, block);
    if (error.empty()) error = ReplaceWhole(path, program);
    if (!error.empty()) {
      std::fprintf(stderr, "kettlebarn-advert: cannot re-brand %s: %s\n", path.c_str(), error.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: re-branded with %s\n", path.c_str(), folder.c_str());
  }
  return status;
}

static int Show(const std::string& path) {
  std::vector<uint8_t> program;
  if (!ReadWhole(path, program)) {
    std::fprintf(stderr, "kettlebarn-advert: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string error;
  const std::vector<uint8_t> block = ProgramAdvertBlock(program, error);
  if (!error.empty()) {
    std::fprintf(stderr, "kettlebarn-advert: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  const AdvertFault fault = CheckAdvert(block.data());
  if (fault != AdvertSound) {
    std::fprintf(stderr, "kettlebarn-advert: %s: %s\n", path.c_str(), AdvertFaultText(fault));
    return AdvertFaultStatus;
  }
  for (const std::string& line : DecodeAdvertBlock(block.data()).lines) std::printf("%s\n", FontCodesAsUtf8(line).c_str());
  return 0;
}

// A file of the build, rewritten only when it changes so that nothing is
// rebuilt for nothing.
static bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
  std::vector<uint8_t> old;
  if (ReadWhole(path, old) && std::string(old.begin(), old.end()) == text) return true;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file.fail()) return true;
  std::fprintf(stderr, "kettlebarn-advert: cannot write %s\n", path.c_str());
  return false;
}

// The code page as a JavaScript string, a character a font code, for the
// page's script that reads the lines out of its module.
static std::string CodePageScript() {
  std::string codes;
  for (int code = 0; code < 256; ++code) codes.push_back(static_cast<char>(code));
  std::string out = "\"";
  for (char c : FontCodesAsUtf8(codes)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// For the build, into OUTPUT_DIR/advert: block.inc, the room's initialiser
// for the programs built here; title.txt, the board's name for the web
// page's title, as HTML text; code_page.js, the code page for its script.
static int Source(const std::string& folder, const std::string& output) {
  AdvertReport report;
  const Advert advert = ReadAdvert(folder, report);
  PrintAdvertReport(report);
  if (!report.errors.empty()) return 2;
  const std::filesystem::path place = std::filesystem::path(output) / "advert";
  std::error_code ignored;
  std::filesystem::create_directories(place, ignored);
  const std::string block = "// Written by kettlebarn-advert from " + folder + "; edit that, not this.\n" +
                            BlockInitialiser(EncodeAdvertBlock(advert));
  const bool written = WriteIfChanged(place / "block.inc", block) &&
                       WriteIfChanged(place / "title.txt", EscapeHtml(AdvertName(advert.lines)) + "\n") &&
                       WriteIfChanged(place / "code_page.js", CodePageScript() + "\n");
  return written ? 0 : 1;
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  if (command == "--help" || command == "-h") {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (command == "check" && args.size() == 2) return Check(args[1]);
  if (command == "rebrand" && args.size() >= 3) return Rebrand(args[1], {args.begin() + 2, args.end()});
  if (command == "show" && args.size() == 2) return Show(args[1]);
  if (command == "source" && args.size() == 3) return Source(args[1], args[2]);
  std::fputs(Usage, stderr);
  return 2;
}
