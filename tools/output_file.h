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
  // Creates the temporary file beside `path`. Throws WriteError.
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
  [[noreturn]] void Fail(const char* what, int error);
  std::string path_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  bool finished_ = false;
  bool published_ = false;
};

// Standard output as an output: no temporary file, failures still thrown.
void WriteToStream(FILE* stream, const char* name, const void* data, size_t size);
