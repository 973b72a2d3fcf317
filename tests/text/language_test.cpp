#include "text/language.h"

#include <gtest/gtest.h>

#include <string>

namespace krov {
namespace {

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
  EXPECT_STREQ(languageName(static_cast<Language>(2)), "Unknown");
  EXPECT_STREQ(languageName(static_cast<Language>(99)), "Unknown");
}

}  // namespace
}  // namespace krov
