#include "report/baseline.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "report_test_support.h"

namespace krov {
namespace {

// A baseline of a run with these settings that found nothing.
std::string WriteBaselineFile(const ScratchFolder& folder, const Settings& settings) {
  const std::string path = folder.path("baseline.json");
  EXPECT_TRUE(WriteBaseline(path, settings, SearchResults()));
  return path;
}

// A baseline is refused exactly when the run would give its texts other
// keys; the settings that only choose files or the report do not matter.
TEST(BaselineTest, RefusedWhenTheKeysOfTextDiffer) {
  using Change = void (*)(Settings&);
  const struct {
    const char* name;
    Change written;
    Change run;
    const char* problem;  // null: accepted
  } cases[] = {
      {"same settings", [](Settings&) {}, [](Settings&) {}, nullptr},
      {"report settings differ", [](Settings&) {},
       [](Settings& s) {
         s.recurseSubdirectories = true;
         s.honourMarkers = true;
         s.reportType = ReportType::Full;
       },
       nullptr},
      // A .js file is read as TypeScript with --all-languages: its units,
      // and so its keys, are others.
      {"--all-languages only now", [](Settings&) {}, [](Settings& s) { s.allLanguages = true; },
       "allLanguages false, this run true"},
      {"--all-languages only then", [](Settings& s) { s.allLanguages = true; },
       [](Settings&) {}, "allLanguages true, this run false"},
      {"--all-languages both", [](Settings& s) { s.allLanguages = true; },
       [](Settings& s) { s.allLanguages = true; }, nullptr},
      {"--ignore-identifiers only now", [](Settings&) {},
       [](Settings& s) { s.ignoreIdentifiers = true; }, "ignoreIdentifiers false, this run true"},
      {"words then", [](Settings& s) { s.ignoreLineBreaks = true; }, [](Settings&) {},
       "ignoreLineBreaks true, this run false"},
      {"another N", [](Settings&) {}, [](Settings& s) { s.minMatchUnits = 9; },
       "minMatchUnits 8, this run 9"},
      // A window of 0 units searches like one of 1.
      {"-0 then, -1 now", [](Settings& s) { s.minMatchUnits = 0; },
       [](Settings& s) { s.minMatchUnits = 1; }, nullptr},
      {"forced language", [](Settings&) {}, [](Settings& s) { s.forcedLanguage = Language::Java; },
       "forcedLanguage null, this run java"},
  };
  const ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings written;
    c.written(written);
    const std::string path = WriteBaselineFile(folder, written);
    Settings run;
    c.run(run);
    std::set<CrcKey> keys;
    std::string problem;
    const bool accepted = ReadBaseline(path, run, &keys, &problem);
    if (c.problem == nullptr) {
      EXPECT_TRUE(accepted) << problem;
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(problem, std::string("was written with other settings: ") + c.problem);
    }
  }
}

}  // namespace
}  // namespace krov
