#pragma once
// A file of given bytes in the test's temporary folder, removed when the
// test is done.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace krov {

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes, const std::string& extension = ".txt") {
    static std::mt19937 unique{std::random_device{}()};
    path = testing::TempDir() + "krov_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(unique()) + extension;
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::remove(path.c_str()); }

  std::string path;
};

}  // namespace krov
