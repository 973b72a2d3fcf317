#include "common/exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace krov {
namespace {

using Statuses = std::set<std::pair<int, int>>;  // krov's code, as the shell shows it

Statuses TableStatuses() {
  Statuses statuses;
  for (const ExitStatusRow& row : kExitStatuses) statuses.emplace(row.code, ShownStatus(row.code));
  return statuses;
}

// The statuses that the lines between `from` and the next line starting
// with `sectionStart` list, each in a line that `format` (for sscanf, with
// the code and the status shown) reads; backslashes are dropped first.
Statuses DocumentStatuses(const std::string& file, const std::string& from,
                          const std::string& sectionStart, const char* format) {
  std::ifstream in(std::string(KROV_TEST_DATA) + "/../" + file);
  EXPECT_TRUE(in) << file;
  Statuses statuses;
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == from) {
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    if (line.compare(0, sectionStart.size(), sectionStart) == 0) break;
    line.erase(std::remove(line.begin(), line.end(), '\\'), line.end());
    int code = 0;
    int shown = 0;
    if (std::sscanf(line.c_str(), format, &code, &shown) == 2) statuses.emplace(code, shown);
  }
  return statuses;
}

// The README and the manual page list the statuses by hand: each lists
// exactly those of the table, with both numbers right.
TEST(ExitCodesTest, TheReadmeAndTheManualListTheTable) {
  EXPECT_EQ(DocumentStatuses("README.md", "## Exit codes", "## ", "| %d | %d |"),
            TableStatuses());
  // .B "\-1 (255)"
  EXPECT_EQ(DocumentStatuses("dist/krov.1.in", ".SH EXIT STATUS", ".SH", ".B \"%d (%d)\""),
            TableStatuses());
}

}  // namespace
}  // namespace krov
