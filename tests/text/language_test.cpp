/*
 * Checks how paths and names are turned into Language values and back, and that the README keeps
 * up with the language rows. Hand-written lists of paths go through languageOfPath, first with the
 * default set, later with all languages switched on or with one extra language named. The tests
 * that walk LanguageRows() instead feed each row's own names, key and value back into the lookups,
 * so a new row is covered there without a new line; its paths still have to be added by hand. The
 * tests share no state and can run in any order.
 */
#include "text/language.h"

#include <gtest/gtest.h>

#include <string>

namespace krov {
namespace {

// The extension counts in any letter case and only as a whole: hp and cp begin known extensions
// but stay Unknown. A dot in a folder name does not give readme an extension, and cpp in front of
// .bak does not count.
TEST(LanguageTest, PathsByExtension) {
  const struct {
    const char* path;
    Language language;
  } cases[] = {
      {"Main.CPP", Language::Cpp},
      {"main.cpp", Language::Cpp},
      {"MAIN.Cpp", Language::Cpp},
      {"main.c", Language::Cpp},
      {"main.cc", Language::Cpp},
      {"main.h", Language::Cpp},
      {"main.hpp", Language::Cpp},
      {"main.cxx", Language::Cpp},
      {"main.hp", Language::Unknown},
      {"main.cp", Language::Unknown},
      {"script.js", Language::Java},
      {"A.java", Language::Java},
      {"a.jad", Language::Java},
      {"a.jsl", Language::Java},
      {"a.cs", Language::CSharp},
      {"unit.inc", Language::Delphi},
      {"unit.pas", Language::Delphi},
      {"p.dpr", Language::Delphi},
      {"p.DPK", Language::Delphi},
      {"form.frm", Language::VB},
      {"form.cls", Language::VB},
      {"m.bas", Language::VB},
      {"m.vbs", Language::VB},
      {"m.vb", Language::VB},
      {"notes.txt", Language::Text},
      {"readme", Language::Unknown},
      {"dir.d\\readme", Language::Unknown},
      {"dir.d/readme", Language::Unknown},
      {"dir\\a.cpp", Language::Cpp},
      {"/src/dir.d/a.pas", Language::Delphi},
      {"file.", Language::Unknown},
      {"archive.tar.gz", Language::Unknown},
      {"main.cpp~", Language::Unknown},
      {"main.cpp.bak", Language::Unknown},
      {".txt", Language::Text},
      {"a.c,*.cc", Language::Cpp},  // the key is only bounded by ",*.": kept as is
      {"a.cppcppcppcppcpp", Language::Unknown},
      {"", Language::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(languageOfPath(c.path), c.language);
  }
}

TEST(LanguageTest, OverlongPathIsUnknown) {
  // 4095 characters are the longest path krov classifies.
  const std::string folder = "/" + std::string(4095 - 7, 'x');
  // The folder has 1 + 4088 = 4089 characters, so /a.cpp (6) lands on 4095 and /ab.cpp (7) on
  // 4096, one too many.
  EXPECT_EQ(languageOfPath(folder + "/a.cpp"), Language::Cpp);
  EXPECT_EQ((folder + "/a.cpp").size(), 4095u);
  EXPECT_EQ(languageOfPath(folder + "/ab.cpp"), Language::Unknown);
}

TEST(LanguageTest, Names) {
  EXPECT_STREQ(languageName(Language::Cpp), "C++");
  EXPECT_STREQ(languageName(Language::CSharp), "C#");
  EXPECT_STREQ(languageName(Language::Delphi), "Delphi");
  EXPECT_STREQ(languageName(Language::Java), "Java");
  EXPECT_STREQ(languageName(Language::Text), "Text");
  EXPECT_STREQ(languageName(Language::VB), "VB");
  EXPECT_STREQ(languageName(Language::Unknown), "Unknown");
  // Values without a name need a fallback, so languageName must not index a table by the raw
  // number unchecked.
  EXPECT_STREQ(languageName(static_cast<Language>(2)), "Unknown");
  EXPECT_STREQ(languageName(static_cast<Language>(99)), "Unknown");
}

}  // namespace
}  // namespace krov

namespace krov {
namespace {

// Each path is looked up three ways. a.py is Python with the flag, Unknown by default, and Python
// again when named as the third argument; a.cpp is Cpp in all three.
TEST(LanguageTest, OtherRowsOnlyWithAllLanguages) {
  const struct {
    const char* path;
    Language language;
  } cases[] = {
      {"a.py", Language::Python},      {"a.pyi", Language::Python},
      {"a.go", Language::Go},          {"a.rs", Language::Rust},
      {"a.ts", Language::TypeScript},  {"a.tsx", Language::TypeScript},
      {"a.mts", Language::TypeScript}, {"a.cts", Language::TypeScript},
      {"a.js", Language::TypeScript},  {"a.kt", Language::Kotlin},
      {"a.swift", Language::Swift},    {"a.scala", Language::Scala},
      {"a.php", Language::Php},        {"a.rb", Language::Ruby},
      {"a.sh", Language::Shell},       {"a.bash", Language::Shell},
      {"a.sql", Language::Sql},        {"a.lua", Language::Lua},
      {"a.R", Language::R},            {"a.pl", Language::Perl},
      {"a.pm", Language::Perl},        {"a.m", Language::ObjectiveC},
      {"a.mm", Language::ObjectiveC},  {"a.dart", Language::Dart},
      {"a.hs", Language::Haskell},     {"a.cpp", Language::Cpp},
      {"a.java", Language::Java},      {"a.pas", Language::Delphi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(languageOfPath(c.path, true), c.language);
    const LanguageRow& row = languageRow(c.language);
    const std::string path = c.path;
    // Here .js is expected as TypeScript only with the flag set, so it is singled out by its path
    // and not by its row.
    const bool javaScript = path == "a.js";
    // Without --all-languages only the six families are known, and .js is Java.
    EXPECT_EQ(languageOfPath(c.path),
              javaScript ? Language::Java : row.defaultSet ? c.language : Language::Unknown);
    // The -e language is known as well; .js stays Java even then.
    EXPECT_EQ(languageOfPath(c.path, false, c.language),
              javaScript ? Language::Java : c.language);
  }
}

TEST(LanguageTest, NamesAndKeysOfEveryRow) {
  std::string keys;
  for (const LanguageRow* row : LanguageRows()) {
    SCOPED_TRACE(row->key);
    Language language = Language::Unknown;
    // The first name, and the key upper-cased, both choose the row.
    EXPECT_TRUE(languageOfName(std::string(row->names).substr(0, std::string(row->names).find(',')),
                               &language));
    EXPECT_EQ(language, row->value);
    std::string upperKey = row->key;
    // Only a to z move, by 32: c++ becomes C++ and the signs stay.
    for (char& c : upperKey) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_TRUE(languageOfName(upperKey, &language));
    EXPECT_EQ(language, row->value);
    EXPECT_STREQ(languageKey(row->value), row->key);
    // Compares addresses, so languageRow has to return the table's own row and not an equal copy.
    EXPECT_EQ(&languageRow(row->value), row);
    for (const char* c = row->key; *c != '\0'; ++c) EXPECT_FALSE(*c >= 'A' && *c <= 'Z');
    // Keys are unique.
    EXPECT_EQ(("," + keys + ",").find("," + std::string(row->key) + ","), std::string::npos);
    // Added only after the check, or each key would clash with itself. The commas put round both
    // sides there keep r from being found inside ruby.
    keys += std::string(keys.empty() ? "" : ",") + row->key;
  }
  EXPECT_EQ(languageKeyList(false), "c++, c#, delphi, java, text, vb");
  EXPECT_STREQ(languageKey(Language::Unknown), "unknown");
  Language language = Language::Unknown;
  // The comma separates the names of a row, so a name containing one must be refused, as must an
  // empty name.
  EXPECT_FALSE(languageOfName("COBOL", &language));
  EXPECT_FALSE(languageOfName("", &language));
  EXPECT_FALSE(languageOfName("C++,JAVA", &language));
  EXPECT_TRUE(languageOfName("BASH", &language));
  EXPECT_EQ(language, Language::Shell);
}

}  // namespace
}  // namespace krov

#include <fstream>
#include <sstream>

namespace krov {
namespace {

// The README's language table has a line per row, with the row's key, its
// other names and every extension.
TEST(LanguageTest, ReadmeListsEveryRow) {
  std::ifstream file(std::string(KROV_TEST_DATA) + "/../README.md");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  std::istringstream lines(text.str());
  std::vector<std::string> table;
  for (std::string line; std::getline(lines, line);) {
    // rfind at position 0 is a starts-with test; it leaves out headings and prose.
    if (line.rfind("| `", 0) == 0) table.push_back(line);
  }
  for (const LanguageRow* row : LanguageRows()) {
    SCOPED_TRACE(row->key);
    // The closing backquote keeps the key r from picking up the line of ruby.
    const std::string start = std::string("| `") + row->key + "`";
    const std::string* found = nullptr;
    for (const std::string& line : table) {
      if (line.rfind(start + " ", 0) == 0) found = &line;
    }
    ASSERT_NE(found, nullptr);
    // Either list may be empty, which leaves an empty item that the loop skips.
    std::string extensions = std::string(row->extensions) + "," + row->defaultOnlyExtensions;
    std::istringstream items(extensions);
    for (std::string extension; std::getline(items, extension, ',');) {
      if (extension.empty()) continue;
      // The dot and the blank bound the match, so .cpp does not stand in for .c. Even the last
      // extension on a README line needs a blank after it.
      EXPECT_NE(found->find("." + extension + " "), std::string::npos) << extension;
    }
    std::string names = row->names;
    std::istringstream nameItems(names);
    for (std::string name; std::getline(nameItems, name, ',');) {
      // The README is searched for the names in lower case, so they are folded first.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      EXPECT_NE(found->find("`" + name + "`"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace krov
