#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

static std::string Reason(int error) { return std::strerror(error); }

static OutputFile* newestFile = nullptr;

// The temporary file's name, hidden and marked, so that a file left by a
// killed process is plainly not an output. The marks take 16 bytes; where
// the name and they would be too long for the folder, the name is cut
// (the random part keeps it unique).
static std::string TemporaryPattern(const std::string& folder, const std::string& name) {
  constexpr size_t marks = std::char_traits<char>::length(".") + std::char_traits<char>::length(".partial-XXXXXX");
  long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  size_t kept = name.size();
  if (kept + marks > static_cast<size_t>(longest)) kept = static_cast<size_t>(longest) > marks ? longest - marks : 0;
  return folder + "." + name.substr(0, kept) + ".partial-XXXXXX";
}

void CheckTarget(const std::string& path) {
  size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat target;
  if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
    throw WriteError{"cannot write '" + path + "': " + Reason(EISDIR)};
  }
  struct stat place;
  if (stat(folder.c_str(), &place) != 0) throw WriteError{"cannot write '" + path + "': " + Reason(errno)};
  if (!S_ISDIR(place.st_mode)) throw WriteError{"cannot write '" + path + "': " + Reason(ENOTDIR)};
  if (access(folder.c_str(), W_OK | X_OK) != 0) throw WriteError{"cannot write '" + path + "': " + Reason(errno)};
}

void RemoveTemporaryFiles() {
  for (OutputFile* file = newestFile; file != nullptr; file = file->previous_) {
    if (!file->published_) unlink(file->temporary_.c_str());
  }
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = TemporaryPattern(folder, name);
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
  previous_ = newestFile;
  if (newestFile != nullptr) newestFile->next_ = this;
  newestFile = this;
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!published_) unlink(temporary_.c_str());
  if (next_ != nullptr) next_->previous_ = previous_;
  if (previous_ != nullptr) previous_->next_ = next_;
  if (newestFile == this) newestFile = previous_;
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
