#pragma once
// What the fuzz targets share: a failed check that libFuzzer records as a
// crash with its input, and a scratch file that the code under test reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace krov {

// Aborts with the failed condition, so that libFuzzer keeps the input.
#define KROV_REQUIRE(condition)                                                     \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)

// One file per process, rewritten for every input, in memory when the
// machine has /dev/shm: a disk file system may write back a file that is
// truncated and rewritten on every close, which slows fuzzing a hundredfold.
// The name is random so that parallel fuzzing jobs never share it.
class ScratchFile {
 public:
  explicit ScratchFile(const char* label) {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    path = (folder /
            (std::string("krov_fuzz_") + label + "_" + std::to_string(random()) + "_" +
             std::to_string(random())))
               .string();
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::remove(path.c_str()); }

  void write(std::string_view bytes) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    KROV_REQUIRE(file != nullptr);
    KROV_REQUIRE(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    KROV_REQUIRE(std::fclose(file) == 0);
  }

  std::string path;
};

}  // namespace krov
