// Loaded into a program with LD_PRELOAD: every request for an unnamed file
// (open with O_TMPFILE) fails as on a file system that cannot make one; every
// other open is served as usual.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

using OpenFunction = int (*)(const char*, int, ...);

static int OpenUnlessUnnamed(const char* name, const char* path, int flags, va_list arguments) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
  static OpenFunction next[2] = {};
  OpenFunction& real = next[name[4] == '6' ? 1 : 0];
  if (real == nullptr) real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
  return real(path, flags, mode);
}

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenUnlessUnnamed("open", path, flags, arguments);
  va_end(arguments);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int fd = OpenUnlessUnnamed("open64", path, flags, arguments);
  va_end(arguments);
  return fd;
}
