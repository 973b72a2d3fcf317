/*
 * Holds the table of report formats as the one reference and compares everything else with it. The
 * lookups between name and format are tried in both directions, then the schema, the shell
 * completion and the README are read from the source tree and their hand-written lists compared
 * with the names in the table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "common/settings.h"

namespace krov {
namespace {

std::string ReadText(const std::string& file) {
  std::ifstream in(std::string(KROV_TEST_DATA) + "/../" + file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const ReportFormatRow& row : kReportFormats) names.push_back(row.name);
  return names;
}

TEST(ReportFormatsTest, NamesAndFormatsGoBothWays) {
  for (const ReportFormatRow& row : kReportFormats) {
    SCOPED_TRACE(row.name);
    ReportFormat format = ReportFormat::Text;
    // ASSERT rather than EXPECT, because the format compared next means nothing after a failed
    // lookup.
    ASSERT_TRUE(ReportFormatOfName(row.name, &format));
    EXPECT_EQ(format, row.format);
    EXPECT_STREQ(ReportFormatName(row.format), row.name);
  }
  // Names match whole and with exact case, so a trailing blank or a prefix fails. A failed lookup
  // must leave the caller's value alone, which the preset Sarif shows.
  for (const char* name : {"", "JSON", "xml", "html ", "tex"}) {
    ReportFormat format = ReportFormat::Sarif;
    EXPECT_FALSE(ReportFormatOfName(name, &format)) << name;
    EXPECT_EQ(format, ReportFormat::Sarif);
  }
  EXPECT_EQ(kReportFormats[0].format, CoreSettings().reportFormat) << "the first is the default";
}

// What else lists the names by hand: the report schema, the bash
// completion and the README's row of --format.
TEST(ReportFormatsTest, TheSchemaCompletionAndReadmeListTheTable) {
  rapidjson::Document schema;
  schema.Parse(ReadText("docs/report.schema.json").c_str());
  ASSERT_FALSE(schema.HasParseError());
  std::vector<std::string> inSchema;
  for (const auto& name : schema["properties"]["settings"]["properties"]["format"]["enum"].GetArray()) {
    inSchema.push_back(name.GetString());
  }
  // Vectors are compared, so the order must agree as well as the names.
  EXPECT_EQ(inSchema, TableNames());

  // The words offered after --format and after --format=.
  std::istringstream completion(ReadText("dist/krov.bash"));
  int lists = 0;
  std::string previous;
  std::string line;
  while (std::getline(completion, line)) {
    const size_t words = line.find("-W '");
    if (previous.find("--format") != std::string::npos && line.find("compgen") != std::string::npos &&
        words != std::string::npos) {
      // The 4 is the length of -W and its blank and opening quote; the words run from there to the
      // closing quote and are split at blanks.
      std::istringstream offered(line.substr(words + 4, line.find('\'', words + 4) - words - 4));
      EXPECT_EQ(std::vector<std::string>(std::istream_iterator<std::string>(offered), {}),
                TableNames());
      ++lists;
    }
    previous = line;
  }
  // Without this count, a completion script whose lines no longer fit the search would pass with
  // nothing compared.
  EXPECT_EQ(lists, 2);

  const std::string readme = ReadText("README.md");
  const size_t row = readme.find("| `--format=FORMAT` |");
  ASSERT_NE(row, std::string::npos);
  const std::string formatRow = readme.substr(row, readme.find('\n', row) - row);
  for (const std::string& name : TableNames()) {
    EXPECT_NE(formatRow.find("`" + name + "`"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace krov
