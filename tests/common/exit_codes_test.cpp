#include "common/exit_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

// The rows of the lines between `from` and the next line starting with
// `sectionStart` that match `row`: its first group is the code, the second
// the status shown.
Statuses DocumentStatuses(const std::string& file, const std::string& from,
                          const std::string& sectionStart, const std::regex& row) {
  std::ifstream in(std::string(KROV_TEST_DATA) + "/../" + file);
  EXPECT_TRUE(in) << file;
  Statuses statuses;
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line == from) {
      inSection = true;
    } else if (inSection && line.compare(0, sectionStart.size(), sectionStart) == 0) {
      break;
    }
    std::smatch match;
    if (inSection && std::regex_match(line, match, row)) {
      statuses.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
  }
  return statuses;
}

// The README and the manual page list the statuses by hand: each lists
// exactly those of the table, with both numbers right.
TEST(ExitCodesTest, TheReadmeAndTheManualListTheTable) {
  EXPECT_EQ(DocumentStatuses("README.md", "## Exit codes", "## ",
                             std::regex(R"(\| (-?\d+) \| (\d+) \|.*)")),
            TableStatuses());
  // .B "\-1 (255)"
  EXPECT_EQ(DocumentStatuses("dist/krov.1.in", ".SH EXIT STATUS", ".SH",
                             std::regex(R"re(\.B "\\?(-?\d+) \((\d+)\)")re")),
            TableStatuses());
}

}  // namespace
}  // namespace krov
