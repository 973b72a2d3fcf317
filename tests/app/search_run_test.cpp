#include "app/search_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "common/exit_codes.h"
#include "../report/report_test_support.h"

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

// What ends a pass early is told by its own message, and the search is
// emptied; only lack of memory and a full index are expected, anything else
// is a fault of krov's own.
TEST(GuardedPassTest, EachEndHasItsMessage) {
  const struct {
    const char* name;
    std::function<int32_t()> pass;
    int32_t result;
    std::string message;
  } cases[] = {
      {"done", [] { return kPassDone; }, kPassDone, ""},
      {"invalid path", [] { return kPassInvalidPath; }, kPassInvalidPath, ""},
      {"no memory", []() -> int32_t { throw std::bad_alloc(); }, kPassAbandoned,
       std::string(kMessageNoMemory) + "\r\n"},
      {"index full", []() -> int32_t { throw IndexFull(); }, kPassAbandoned,
       std::string(kMessageTooMuchText) + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CoreSettings settings;
    Search search(settings);
    search.results.files.emplace_back();
    int32_t result = 0;
    EXPECT_EQ(CaptureReport([&] { result = GuardedPass(search, c.pass); }), c.message);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(search.results.files.empty(), c.result == kPassAbandoned);
  }
}

// Not "file access denied", as it once was: a broken invariant says so, and
// fails an assertion where they are checked.
TEST(GuardedPassDeathTest, ABrokenInvariantIsAnInternalError) {
  const CoreSettings settings;
  Search search(settings);
  const auto broken = []() -> int32_t { throw std::logic_error("unit 7 of 3"); };
#ifdef NDEBUG
  int32_t result = 0;
  EXPECT_EQ(CaptureReport([&] { result = GuardedPass(search, broken); }),
            std::string(kMessageInternalError) + "unit 7 of 3\r\n");
  EXPECT_EQ(result, kPassAbandoned);
#else
  EXPECT_DEATH(GuardedPass(search, broken), "broken invariant");
#endif
}

}  // namespace
}  // namespace krov
