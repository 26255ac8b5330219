#include "tools/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

static std::string Reason(int error) { return std::strerror(error); }

static OutputFile* newestFile = nullptr;

// Written through the buffer in pieces of this size.
constexpr size_t BufferSize = 1 << 16;
constexpr size_t RandomLength = 6;

struct SplitName {
  std::string folder;  // with its trailing '/', or empty for the current folder
  std::string name;
};

static SplitName Split(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

static const char* FolderOf(const SplitName& split) { return split.folder.empty() ? "." : split.folder.c_str(); }

static long LongestName(const SplitName& split) {
  const long longest = pathconf(FolderOf(split), _PC_NAME_MAX);
  return longest > 0 ? longest : NAME_MAX;
}

// The temporary name's start, hidden and marked, so that a file left by a
// killed process is plainly not an output; six random characters follow.
// The marks take 16 bytes; where the name and they would be too long for the
// folder, the name is cut (the random part keeps it unique).
static std::string HiddenStem(const SplitName& split) {
  constexpr size_t marks = std::char_traits<char>::length(".") + std::char_traits<char>::length(".partial-") + RandomLength;
  const long longest = LongestName(split);
  size_t kept = split.name.size();
  if (kept + marks > static_cast<size_t>(longest)) kept = static_cast<size_t>(longest) > marks ? longest - marks : 0;
  std::string stem = ".";
  stem.append(split.name, 0, kept);
  return stem.append(".partial-");
}

static std::string RandomCharacters() {
  static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::string text;
  for (size_t i = 0; i < RandomLength; ++i) text += Letters[generator() % (sizeof Letters - 1)];
  return text;
}

static bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of this target that no export holds: those of
// a process that was killed. Another export of the same target holds its
// own locked for as long as it runs.
static void RemoveStaleTemporaryFiles(const SplitName& split) {
  const std::string stem = HiddenStem(split);
  DIR* folder = opendir(FolderOf(split));
  if (folder == nullptr) return;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != stem.size() + RandomLength || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string path = split.folder + name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && SameFile(opened, named)) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(folder);
}

bool IsDirectTarget(const std::string& path) {
  struct stat target;
  return stat(path.c_str(), &target) == 0 &&
         (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode));
}

void CheckTarget(const std::string& path) {
  auto refuse = [&path](int error) { throw WriteError{"cannot write '" + path + "': " + Reason(error)}; };
  const SplitName split = Split(path);
  struct stat target;
  if (stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) refuse(EISDIR);
    if (IsDirectTarget(path)) {
      if (access(path.c_str(), W_OK) != 0) refuse(errno);
      return;
    }
  }
  struct stat place;
  if (stat(FolderOf(split), &place) != 0) refuse(errno);
  if (!S_ISDIR(place.st_mode)) refuse(ENOTDIR);
  if (access(FolderOf(split), W_OK | X_OK) != 0) refuse(errno);
  if (split.name.size() > static_cast<size_t>(LongestName(split)) || path.size() >= PATH_MAX) refuse(ENAMETOOLONG);
}

void RemoveTemporaryFiles() {
  for (OutputFile* file = newestFile; file != nullptr; file = file->previous_) {
    if (!file->published_ && !file->temporary_.empty()) unlink(file->temporary_.c_str());
  }
}

// An unnamed file in `folder`, where the system and the file system make
// them and the file can be given a name later; -1 otherwise.
static int OpenUnnamed(const char* folder) {
#if defined(__linux__) && defined(O_TMPFILE)
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  return open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  const SplitName split = Split(path);
  if (IsDirectTarget(path)) {
    direct_ = true;
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot write", errno);
  } else {
    RemoveStaleTemporaryFiles(split);
    fd_ = OpenUnnamed(FolderOf(split));
    if (fd_ >= 0) {
      unnamed_ = true;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
      Fail("cannot write", errno);
    } else {
      // A hidden name, locked at once; a file swept away by another export
      // before the lock was taken is made again.
      const std::string stem = split.folder + HiddenStem(split);
      for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        std::string name = stem + "XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) Fail("cannot write", errno);
        struct stat opened, named;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 &&
            SameFile(opened, named)) {
          fd_ = fd;
          temporary_ = name;
        } else {
          close(fd);
        }
      }
      if (fd_ < 0) Fail("cannot write", EEXIST);
      // mkstemp makes the file private; an output gets the usual permissions.
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd_, 0666 & ~mask);
    }
    // Held for as long as the file is written, so that no other export takes
    // it for one left behind.
    flock(fd_, LOCK_EX | LOCK_NB);
  }
  previous_ = newestFile;
  if (newestFile != nullptr) newestFile->next_ = this;
  newestFile = this;
}

OutputFile::~OutputFile() {
  if (!published_ && !temporary_.empty()) unlink(temporary_.c_str());
  if (fd_ >= 0) close(fd_);
  if (next_ != nullptr) next_->previous_ = previous_;
  if (previous_ != nullptr) previous_->next_ = next_;
  if (newestFile == this) newestFile = previous_;
}

void OutputFile::Fail(const char* what, int error) const {
  throw WriteError{std::string(what) + " '" + path_ + "': " + Reason(error)};
}

void OutputFile::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t written = write(fd_, buffer_.data() + done, buffer_.size() - done);
    // An interrupted write is a signal asking the export to stop.
    if (written < 0) Fail("cannot write", errno);
    done += static_cast<size_t>(written);
  }
  buffer_.clear();
}

uint64_t OutputFile::Size() const {
  struct stat status;
  const uint64_t written = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
  return written + buffer_.size();
}

void OutputFile::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size > BufferSize) Flush();
  if (size >= BufferSize) {
    buffer_.assign(bytes, bytes + size);
    Flush();
    return;
  }
  if (buffer_.capacity() < BufferSize) buffer_.reserve(BufferSize);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void OutputFile::Finish(bool sync) {
  if (!finished_) {
    Flush();
    std::vector<uint8_t>().swap(buffer_);
    finished_ = true;
  }
  if (sync && !synced_ && !direct_) {
    if (fsync(fd_) != 0 && errno != EINVAL) Fail("cannot write", errno);
    synced_ = true;
  }
}

void OutputFile::SyncTogether(const std::vector<OutputFile*>& files) {
  std::set<dev_t> synced;
  for (OutputFile* file : files) {
    file->Finish(false);
    struct stat status;
#ifdef __linux__
    if (!file->direct_ && fstat(file->fd_, &status) == 0) {
      if (synced.count(status.st_dev) == 0) {
        if (syncfs(file->fd_) != 0) file->Fail("cannot write", errno);
        synced.insert(status.st_dev);
      }
      file->synced_ = true;
    }
#else
    (void)status;
#endif
    file->Finish(true);
  }
}

void OutputFile::Publish() {
  Finish(true);
  if (direct_) {
    if (close(fd_) != 0) Fail("cannot write", errno);
    fd_ = -1;
    published_ = true;
    return;
  }
  if (unnamed_) {
    // Given a hidden name first: a name can only be linked where none is,
    // and the target may exist; the rename then replaces it at once.
    const SplitName split = Split(path_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; temporary_.empty(); ++attempt) {
      const std::string name = split.folder + HiddenStem(split) + RandomCharacters();
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = name;
      } else if (errno != EEXIST || attempt == 100) {
        Fail("cannot put in place", errno);
      }
    }
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) Fail("cannot put in place", errno);
  published_ = true;
  close(fd_);
  fd_ = -1;
}

void WriteToStream(FILE* stream, const char* name, const void* data, size_t size) {
  if (std::fwrite(data, 1, size, stream) != size) {
    throw WriteError{std::string("cannot write to ") + name + ": " + Reason(errno)};
  }
}
