/*
 * Keeps the table of settings in step with the schema of the JSON report, and checks the line of
 * settings on the HTML page. The first test compares the rows with the schema file as sets of
 * keys. The second takes arguments through TakeLongOptions and ParseCommandLine, has the writer
 * print its summary, and looks for the line in the captured page.
 */
#include "report/settings_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/command_line.h"
#include "app/long_options.h"
#include "report/html_report.h"
#include "report_test_support.h"

namespace krov {
namespace {

// A file that cannot be opened gives an empty string, which the schema test then reports as a
// parse error.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The schema that validates the JSON report names every setting of the
// table, requires exactly those written always, and allows nothing else.
TEST(SettingsTableTest, TheReportSchemaHasEveryRow) {
  rapidjson::Document schema;
  schema.Parse(ReadText(std::string(KROV_TEST_DATA) + "/../docs/report.schema.json").c_str());
  // This has to end the test on failure, because the lookups below need a parsed object.
  ASSERT_FALSE(schema.HasParseError());
  const rapidjson::Value& settings = schema["properties"]["settings"];
  std::set<std::string> properties;
  for (const auto& member : settings["properties"].GetObject()) {
    properties.insert(member.name.GetString());
  }
  std::set<std::string> required;
  for (const auto& name : settings["required"].GetArray()) required.insert(name.GetString());
  std::set<std::string> keys;
  std::set<std::string> always;
  for (const SettingRow& row : SettingRows()) {
    // insert() gives false for a key that is already there. A repeated row must be caught here,
    // since the comparison of sets below would not show it.
    EXPECT_TRUE(keys.insert(row.key).second) << row.key << " twice";
    if (row.inJson == InJson::Always) always.insert(row.key);
  }
  EXPECT_EQ(properties, keys);
  EXPECT_EQ(required, always);
  EXPECT_FALSE(settings["additionalProperties"].GetBool());
}

// The page's line of settings: the letter options that differ from a plain
// run, with their values, then the long options as given.
TEST(SettingsTableTest, ThePageNamesWhatDiffersFromAPlainRun) {
  // Letter options appear in a fixed order: -16 given before -i is still printed after it. The
  // case with -8 shows nothing extra because 8 is the plain value, just as 32 is with -i.
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"a.cpp"}, "--format=html"},
      {{"-8", "a.cpp"}, "--format=html"},
      {{"-0", "a.cpp"}, "-0 (units that must match), --format=html"},
      // -i alone brings N = 32 along; only digits make N differ.
      {{"-i", "a.cpp"}, "-i (words instead of lines), --format=html"},
      {{"-i", "-32", "a.cpp"}, "-i (words instead of lines), --format=html"},
      {{"-16", "-i", "a.cpp"},
       "-i (words instead of lines), -16 (units that must match), --format=html"},
      {{"-r", "-i", "-16", "-w", "-m", "-g", "-d", "-ljava", "-ec++", "a.cpp", "-p", "b.cpp"},
       "-r (subfolders), -i (words instead of lines), -16 (units that must match), "
       "-w (white space kept), -m (comments kept), -g (strings kept), -d (same names kept), "
       "-p (plagiarism sources), -ljava, -ec++, --format=html"},
      {{"-ltext", "--pairs=3", "--all-languages", "a.cpp"},
       "-ltext, --format=html, --pairs=3, --all-languages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Settings settings;
    std::vector<std::string> arguments = c.arguments;
    // Placed in front, --format=html also leads the long options on the page, which keep the order
    // in which they were given.
    arguments.insert(arguments.begin(), "--format=html");
    std::string error;
    std::string commandLine;
    // The words that are not long options come back from the call. Joined with a blank before
    // each, they make the single string that ParseCommandLine reads.
    for (const std::string& word : TakeLongOptions(arguments, settings, &error)) {
      commandLine += " " + word;
    }
    ASSERT_EQ(error, "");
    ParseCommandLine(commandLine, settings);
    const SearchResults results;
    const std::string page = CaptureReport([&] { MakeHtmlReportWriter(settings, results)->summary(); });
    // The closing tag is part of the search, so a line that goes on with a further setting fails
    // as well.
    EXPECT_NE(page.find(std::string("<p>Settings: ") + c.line + "</p>"), std::string::npos)
        << page.substr(page.find("<p>Settings: "), 300);
  }
}

}  // namespace
}  // namespace krov
