#pragma once
// The report stream: the process's standard output, possibly reopened on a
// file. POSIX streams translate no line ends, so bytes pass unchanged.
#include <cstddef>
#include <string>

namespace krov {

// Puts the stream into binary mode; always succeeds here.
bool SetBinaryOutput();

// Reopens standard output on the file, created or truncated.
bool ReopenOutput(const std::string& path);

// Appends bytes to the stream; errors surface when it is closed.
void WriteOutput(const char* data, size_t length);

// Writes bytes to standard error at once (messages that must stay out of a
// machine-readable report).
void WriteErrorOutput(const char* data, size_t length);

// Pushes buffered bytes out (before the process ends on an error).
void FlushOutput();

// Flushes and closes the stream; false when anything written was lost.
bool CloseOutput();

// A file written beside the report stream (a baseline of accepted copies).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or truncates the file; false when it cannot.
  [[nodiscard]] bool open(const std::string& path);
  void write(const char* data, size_t length);
  // False when anything written was lost.
  [[nodiscard]] bool close();

 private:
  void* handle = nullptr;
  bool failed = false;
};

}  // namespace krov
