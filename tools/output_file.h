// Files that appear whole or not at all: the exporter writes each output to a
// temporary file beside it and renames it into place once it is complete.
#pragma once
#include <cstdio>
#include <string>

// Thrown by the exporter's writers when a write fails; the message names the
// file and the reason.
struct WriteError {
  std::string message;
};

class OutputFile {
 public:
  // Creates the temporary file beside `path`, named after it (shortened
  // where the name would be too long for the folder). Throws WriteError.
  explicit OutputFile(const std::string& path);
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The temporary file's name, for writers that open the file themselves
  // (the video muxer); Write is not used then.
  const std::string& TemporaryPath() const { return temporary_; }

  // Writes bytes; throws WriteError.
  void Write(const void* data, size_t size);
  // Flushes, syncs and closes the temporary file; throws WriteError. The file
  // stays hidden until Publish.
  void Finish();
  // Renames the finished file to `path`; throws WriteError.
  void Publish();

 private:
  friend void RemoveTemporaryFiles();
  [[noreturn]] void Fail(const char* what, int error);
  std::string path_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  bool finished_ = false;
  bool published_ = false;
  // Every output file of the process, so that an abrupt end can remove the
  // temporary ones without asking for memory.
  OutputFile* previous_ = nullptr;
  OutputFile* next_ = nullptr;
};

// Removes every temporary file not yet published; for a process that must
// end at once. Needs no memory.
void RemoveTemporaryFiles();

// Refuses, before anything is written, a target that cannot be written: a
// directory of that name, or a folder that is missing or not writable.
// Throws WriteError naming the target.
void CheckTarget(const std::string& path);

// Standard output as an output: no temporary file, failures still thrown.
void WriteToStream(FILE* stream, const char* name, const void* data, size_t size);
