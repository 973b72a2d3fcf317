/*
 * Sends the report through stdout and keeps the status line out of it. Report calls first run
 * StatusLineBeforeReport, while error output holds a StatusLineAside for the length of its write.
 * A failed reopen clears streamUsable for good: later writes do nothing and CloseOutput returns
 * false.
 */
#include "platform/output_stream.h"

#include <cstdio>

#include "platform/status_line.h"

namespace krov {
namespace {

// A large buffer keeps the report to few system calls.
constexpr size_t kOutputBufferSize = 1 << 16;
// Static, because setvbuf only borrows the memory and stdout uses it until closed.
char outputBuffer[kOutputBufferSize];
bool bufferInstalled = false;
// After a failed reopen the old stream is gone; nothing may write to it.
bool streamUsable = true;

void InstallBuffer() {
  if (!bufferInstalled) {
    setvbuf(stdout, outputBuffer, _IOFBF, kOutputBufferSize);
    bufferInstalled = true;
  }
}

}  // namespace

bool SetBinaryOutput() {
  InstallBuffer();
  return true;
}

bool ReopenOutput(const std::string& path) {
  fflush(stdout);
  if (freopen(path.c_str(), "wb", stdout) == nullptr) {
    streamUsable = false;
    return false;
  }
  // The reopened stream needs setvbuf again, before its first write.
  bufferInstalled = false;
  InstallBuffer();
  return true;
}

void WriteOutput(const char* data, size_t length) {
  StatusLineBeforeReport();
  if (length != 0 && streamUsable) fwrite(data, 1, length, stdout);
}

void WriteErrorOutput(const char* data, size_t length) {
  if (length == 0) return;
  const StatusLineAside aside;
  fwrite(data, 1, length, stderr);
}

void FlushOutput() {
  StatusLineBeforeReport();
  if (streamUsable) fflush(stdout);
}

bool CloseOutput() {
  StatusLineBeforeReport();
  if (!streamUsable) return false;
  const bool flushed = fflush(stdout) == 0;
  // The error flag still shows a failed earlier fwrite, whose result WriteOutput drops.
  const bool clean = !ferror(stdout);
  const bool closed = fclose(stdout) == 0;
  return flushed && clean && closed;
}

OutputFile::~OutputFile() { (void)close(); }

bool OutputFile::open(const std::string& path) {
  (void)close();
  handle = fopen(path.c_str(), "wb");
  failed = false;
  return handle != nullptr;
}

void OutputFile::write(const char* data, size_t length) {
  if (handle == nullptr || length == 0) return;
  if (fwrite(data, 1, length, static_cast<FILE*>(handle)) != length) failed = true;
}

bool OutputFile::close() {
  if (handle == nullptr) return false;
  FILE* file = static_cast<FILE*>(handle);
  // Cleared first, so that the destructor's close after an explicit one does nothing.
  handle = nullptr;
  const bool flushed = fflush(file) == 0 && !ferror(file);
  return fclose(file) == 0 && flushed && !failed;
}

}  // namespace krov
