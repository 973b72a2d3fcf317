/*
 * Reads regular files through a descriptor that RawFile owns, where -1 means none is open.
 * ReadWholeFile loops over read and leaves closing to the destructor on every return.
 */
#include "platform/raw_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krov {

bool RawFile::open(const char* path) {
  // A reused object lets go of its earlier file even when the new open fails.
  close();
  // Non-blocking, so that a FIFO without a writer cannot stall the search;
  // anything but a regular file is then turned away by fstat.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  descriptor = fd;
  openSize = static_cast<int64_t>(info.st_size);
  return true;
}

int64_t RawFile::read(void* buffer, size_t size) {
  if (descriptor < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(descriptor, buffer, size);
    if (n >= 0) return n;
    // A signal that interrupts the read is no error, so the read is tried again.
    if (errno != EINTR) return -1;
  }
}

bool RawFile::seek(int64_t position) {
  if (descriptor < 0 || position < 0) return false;
  return ::lseek(descriptor, static_cast<off_t>(position), SEEK_SET) ==
         static_cast<off_t>(position);
}

void RawFile::close() {
  if (descriptor >= 0) {
    ::close(descriptor);
    descriptor = -1;
  }
}

bool ReadWholeFile(const std::string& path, std::string* content) {
  RawFile file;
  if (!file.open(path.c_str())) return false;
  // Cleared only once the file is open; after a read error it holds the part read so far.
  content->clear();
  char buffer[64 * 1024];
  for (;;) {
    const int64_t n = file.read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    content->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace krov
