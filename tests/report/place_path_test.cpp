#include "report/place_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krov {
namespace {

TEST(DistinctNames, AsFewFoldersAsTellEachPathFromTheOthers) {
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"plagiarized/L2/06/", "non-plagiarized/06/", "non-plagiarized/07/"},
       {"L2/06", "non-plagiarized/06", "07"}},
      {{"/class/ann/", "/class/bob/"}, {"ann", "bob"}},
      // A name that is another's end: the shorter keeps all it has.
      {{"a/06", "06"}, {"a/06", "06"}},
      {{"x/y/06", "z/y/06", "w/06"}, {"x/y/06", "z/y/06", "w/06"}},
      {{"same/", "same/"}, {"same", "same"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DistinctNames(c.paths), c.names);
}

}  // namespace
}  // namespace krov
