#pragma once
// Helpers shared by the report writer tests: a scratch folder for the files
// excerpts are read from, and the report stream captured as bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/output_stream.h"

namespace krov {

class ScratchFolder {
 public:
  ScratchFolder() {
    // A short name keeps the place lists of the tests on one line each.
    std::random_device random;
    char name[16];
    std::snprintf(name, sizeof name, "krov.%08x", static_cast<unsigned>(random()));
    folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes the bytes exactly as given and returns the file's path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }

 private:
  std::filesystem::path folder;
};

// Everything the action wrote to the report stream.
inline std::string CaptureReport(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  FlushOutput();
  return testing::internal::GetCapturedStdout();
}

}  // namespace krov
