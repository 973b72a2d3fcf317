#include "app/search_run.h"

#include <gtest/gtest.h>

namespace krov {
namespace {

std::vector<FileRecord> Files(std::initializer_list<const char*> paths) {
  std::vector<FileRecord> files;
  for (const char* path : paths) {
    FileRecord record;
    record.path = path;
    const size_t slash = record.path.find_last_of("/\\");
    record.name = record.path.substr(slash + 1);
    files.push_back(record);
  }
  return files;
}

TEST(BaseDirectoryTest, LongestCommonFolder) {
  const struct {
    std::vector<FileRecord> files;
    const char* base;
  } cases[] = {
      {Files({}), ""},
      {Files({"/src/a/x.c"}), "/src/a/"},
      {Files({"/src/a/x.c", "/src/ab/y.c"}), "/src/"},
      {Files({"/src/a/x.c", "/src/a/y.c", "/src/a/b/z.c"}), "/src/a/"},
      {Files({"/Src/x.c", "/SRC/y.c"}), "/Src/"},
      {Files({"C:\\src\\a\\x.c", "C:\\src\\ab\\y.c"}), "C:\\src\\"},
      {Files({"C:\\a\\x.c", "D:\\a\\y.c"}), ""},
      {Files({"/a/x.c", "/b/y.c"}), "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(BaseDirectory(c.files), c.base);
  }
}

}  // namespace
}  // namespace krov
