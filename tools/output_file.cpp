#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

static std::string Reason(int error) { return std::strerror(error); }

OutputFile::OutputFile(const std::string& path) : path_(path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden and marked, so that a file left by a killed process is plainly
  // not an output.
  std::string pattern = folder + "." + name + ".partial-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    int error = errno;
    throw WriteError{"cannot write '" + path_ + "': " + Reason(error)};
  }
  temporary_ = buffer.data();
  // mkstemp makes the file private; an output gets the usual permissions.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    int error = errno;
    close(fd);
    unlink(temporary_.c_str());
    throw WriteError{"cannot write '" + path_ + "': " + Reason(error)};
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!published_) unlink(temporary_.c_str());
}

void OutputFile::Fail(const char* what, int error) {
  throw WriteError{std::string(what) + " '" + path_ + "': " + Reason(error)};
}

void OutputFile::Write(const void* data, size_t size) {
  if (std::fwrite(data, 1, size, stream_) != size) Fail("cannot write", errno);
}

void OutputFile::Finish() {
  if (finished_) return;
  if (std::fflush(stream_) != 0) Fail("cannot write", errno);
  if (fsync(fileno(stream_)) != 0 && errno != EINVAL) Fail("cannot write", errno);
  FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0) Fail("cannot write", errno);
  finished_ = true;
}

void OutputFile::Publish() {
  Finish();
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) Fail("cannot put in place", errno);
  published_ = true;
}

void WriteToStream(FILE* stream, const char* name, const void* data, size_t size) {
  if (std::fwrite(data, 1, size, stream) != size) {
    throw WriteError{std::string("cannot write to ") + name + ": " + Reason(errno)};
  }
}
