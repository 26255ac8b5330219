// Files that appear whole or not at all: the exporter writes each output to a
// temporary file in the folder of its target and puts it in place once it is
// complete. On Linux the temporary file has no name at all (O_TMPFILE) until
// it is complete, so that even a process killed outright leaves nothing;
// where the file system cannot make one, it is a hidden file beside the
// target, held locked while it is written, and the next export to the same
// target removes any such file that no running export holds.
// A target that is a FIFO or a device is written directly: there is no file
// to protect there, and its reader waits for the bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Thrown by the exporter's writers when a write fails; the message names the
// file and the reason.
struct WriteError {
  std::string message;
};

class OutputFile {
 public:
  // Removes stale temporary files of `path` and creates the temporary file.
  // Throws WriteError naming `path`.
  explicit OutputFile(const std::string& path);
  // Removes the temporary file unless Publish succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The name the user gave, for messages.
  const std::string& Path() const { return path_; }
  // The open file, for writers that write it themselves (the video muxer:
  // with pread and pwrite, so that several readers and writers may share it).
  int Descriptor() const { return fd_; }
  // Whether the target is a FIFO or a device, written as the bytes come.
  bool Direct() const { return direct_; }

  // Bytes in the file so far, written through Write or the descriptor.
  uint64_t Size() const;
  // Writes bytes; throws WriteError.
  void Write(const void* data, size_t size);
  // Writes what is buffered and, unless `sync` is false, makes it durable;
  // throws WriteError. The file stays hidden until Publish.
  void Finish(bool sync = true);
  // Puts the finished file in place at the target, replacing what was
  // there; throws WriteError.
  void Publish();

  // Makes the files durable together: once for each file system they are on
  // where the system can (one sync instead of one per file), else one by one.
  static void SyncTogether(const std::vector<OutputFile*>& files);

 private:
  friend void RemoveTemporaryFiles();
  [[noreturn]] void Fail(const char* what, int error) const;
  void Flush();
  std::string path_;
  std::string temporary_;  // the hidden name, while the temporary file has one
  int fd_ = -1;
  bool unnamed_ = false;
  bool direct_ = false;
  bool finished_ = false;
  bool synced_ = false;
  bool published_ = false;
  std::vector<uint8_t> buffer_;
  // Every output file of the process, so that an abrupt end can remove the
  // temporary ones without asking for memory.
  OutputFile* previous_ = nullptr;
  OutputFile* next_ = nullptr;
};

// Removes every temporary file not yet published; for a process that must
// end at once. Needs no memory.
void RemoveTemporaryFiles();

// Refuses, before anything is written, a target that cannot be written: a
// directory of that name, a folder that is missing or not writable, or a
// name longer than the folder holds. Throws WriteError naming the target.
void CheckTarget(const std::string& path);

// Whether `path` names a FIFO or a device, which is written directly.
bool IsDirectTarget(const std::string& path);

// Standard output as an output: no temporary file, failures still thrown.
void WriteToStream(FILE* stream, const char* name, const void* data, size_t size);
