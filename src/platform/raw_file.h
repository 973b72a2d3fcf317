#pragma once
// Reading one file as raw bytes. Only regular files (or links to them) open;
// folders, FIFOs, sockets and devices fail at once without blocking.
#include <cstddef>
#include <cstdint>
#include <string>

namespace krov {

class RawFile {
 public:
  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile() { close(); }

  // True when the path names a readable regular file, now open.
  bool open(const char* path);
  // Bytes read into the buffer; 0 at end of file, -1 on a read error.
  int64_t read(void* buffer, size_t size);
  // Moves to an absolute position; false when it cannot.
  bool seek(int64_t position);
  void close();
  // The size the file had when it was opened.
  int64_t size() const { return openSize; }

 private:
  int descriptor = -1;
  int64_t openSize = 0;
};

// The whole content of a regular file; false when it cannot be opened or read.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string* content);

}  // namespace krov
