#include "text/language.h"

#include "common/ascii.h"
#include "platform/file_system.h"

namespace krov {
namespace {

struct LanguageRow {
  Language value;
  const char* name;
  const char* masks;
};

// The closing row answers for every value that has no row of its own.
constexpr LanguageRow kLanguageTable[] = {
    {Language::Cpp, "C++", "*.c,*.cpp,*.h,*.hpp,*.cxx,*.cc"},
    {Language::CSharp, "C#", "*.cs"},
    {Language::Delphi, "Delphi", "*.pas,*.dpr,*.dpk,*.inc"},
    {Language::Java, "Java", "*.java,*.jad,*.jsl,*.js"},
    {Language::Text, "Text", "*.txt"},
    {Language::VB, "VB", "*.bas,*.vbs,*.vb,*.cls,*.frm"},
    {Language::Unknown, "Unknown", ""},
};

constexpr ImportForm kNoImports[] = {{}};

constexpr ImportForm kCppImports[] = {
    {"# include"}, {"# include_next"}, {"# import"}, {},
};
// Java's table also reads JavaScript (*.js): import() and import.meta are
// expressions there.
constexpr ImportForm kJavaImports[] = {
    {"import", ImportEnd::Line, "( ."}, {"package"}, {},
};
// "using (" and "using var" begin a statement and a declaration, not a
// directive.
constexpr ImportForm kCSharpImports[] = {
    {"using", ImportEnd::Line, "( var"},
    {"global using"},
    {"namespace", ImportEnd::BeforeBrace},
    {},
};
constexpr ImportForm kDelphiImports[] = {{"uses", ImportEnd::Semicolon}, {}};
constexpr ImportForm kVBImports[] = {{"imports"}, {}};

// Only a..z fold: names are bytes, not characters of any locale.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    c = AsciiUpper(c);
  }
  return text;
}

}  // namespace

Language languageOfPath(const std::string& path) {
  if (path.size() > kMaxPathLength) return Language::Unknown;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return Language::Unknown;
  size_t separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind('/');
  if (separator != std::string::npos && separator > dot) return Language::Unknown;

  // Both ends of the key carry ",*." so that it only matches a whole mask:
  // 'hp' must not match '*.hpp', and the last mask of a row is closed by the
  // ",*." appended to the row.
  const std::string key = ",*." + UpperCase(path.substr(dot + 1, 12)) + ",*.";
  for (const LanguageRow& row : kLanguageTable) {
    if (row.value == Language::Unknown) break;
    const std::string masks = "," + UpperCase(row.masks) + ",*.";
    if (masks.find(key) != std::string::npos) return row.value;
  }
  return Language::Unknown;
}

const ImportForm* importForms(Language language) {
  switch (language) {
    case Language::Cpp: return kCppImports;
    case Language::Java: return kJavaImports;
    case Language::CSharp: return kCSharpImports;
    case Language::Delphi: return kDelphiImports;
    case Language::VB: return kVBImports;
    default: return kNoImports;
  }
}

const char* languageName(Language language) {
  for (const LanguageRow& row : kLanguageTable) {
    if (row.value == language || row.value == Language::Unknown) return row.name;
  }
  return "Unknown";
}

}  // namespace krov
