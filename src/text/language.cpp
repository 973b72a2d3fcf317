#include "text/language.h"

#include "common/ascii.h"
#include "platform/file_system.h"

namespace krov {
namespace {

LineCommentForm Line(const char* open, bool atWordStart = false) {
  LineCommentForm form;
  form.open = open;
  form.atWordStart = atWordStart;
  return form;
}

BlockCommentForm Block(const char* open, const char* close, bool nests,
                       bool lineBreakWhenSpanning = true) {
  BlockCommentForm form;
  form.open = open;
  form.close = close;
  form.nests = nests;
  form.lineBreakWhenSpanning = lineBreakWhenSpanning;
  return form;
}

// A constant that ends at its line's end; Escaped with backslash escapes.
StringForm Plain(char quote) {
  StringForm form;
  form.quote = quote;
  return form;
}

StringForm Escaped(char quote, bool multiLine = false) {
  StringForm form = Plain(quote);
  form.backslash = true;
  form.multiLine = multiLine;
  return form;
}

[[maybe_unused]] StringForm Triple(StringForm form, bool tripleBackslash) {
  form.triple = true;
  form.tripleBackslash = tripleBackslash;
  return form;
}

[[maybe_unused]] StringForm CharacterOnly(char quote) {
  StringForm form = Escaped(quote);
  form.characterOnly = true;
  return form;
}

LanguageRow Row(Language value, const char* key, const char* name, const char* names,
                const char* extensions) {
  LanguageRow row;
  row.value = value;
  row.key = key;
  row.name = name;
  row.names = names;
  row.extensions = extensions;
  row.defaultOnlyExtensions = "";
  row.rawPrefixes = "";
  return row;
}

// The six specified families keep their rules exactly: no escapes, a
// constant ends at the first quote of its kind or at its line's end.
void AddSpecifiedRows(std::vector<LanguageRow>& rows) {
  LanguageRow cpp = Row(Language::Cpp, "c++", "C++", "C++", "c,cpp,h,hpp,cxx,cc");
  cpp.defaultSet = true;
  cpp.lineComments[0] = Line("//");
  cpp.blockComments[0] = Block("/*", "*/", false);
  cpp.strings[0] = Plain('"');
  rows.push_back(cpp);

  LanguageRow csharp = cpp;
  csharp.value = Language::CSharp;
  csharp.key = "c#";
  csharp.name = "C#";
  csharp.names = "C#";
  csharp.extensions = "cs";
  rows.push_back(csharp);

  LanguageRow delphi = Row(Language::Delphi, "delphi", "Delphi", "DELPHI", "pas,dpr,dpk,inc");
  delphi.defaultSet = true;
  delphi.foldCase = true;
  delphi.lineComments[0] = Line("//");
  delphi.blockComments[0] = Block("(*", "*)", false);
  delphi.blockComments[1] = Block("{", "}", false, false);
  delphi.strings[0] = Plain('\'');
  rows.push_back(delphi);

  LanguageRow java = cpp;
  java.value = Language::Java;
  java.key = "java";
  java.name = "Java";
  java.names = "JAVA";
  java.extensions = "java,jad,jsl";
  java.defaultOnlyExtensions = "js";
  rows.push_back(java);

  LanguageRow text = Row(Language::Text, "text", "Text", "TEXT", "txt");
  text.defaultSet = true;
  rows.push_back(text);

  LanguageRow vb = Row(Language::VB, "vb", "VB", "VB", "bas,vbs,vb,cls,frm");
  vb.defaultSet = true;
  vb.foldCase = true;
  vb.lineComments[0] = Line("'");
  vb.strings[0] = Plain('"');
  rows.push_back(vb);
}

void AddOtherRows(std::vector<LanguageRow>&) {}

const std::vector<LanguageRow>& AllRows() {
  static const std::vector<LanguageRow> rows = [] {
    std::vector<LanguageRow> built;
    AddSpecifiedRows(built);
    AddOtherRows(built);
    return built;
  }();
  return rows;
}

const LanguageRow& UnknownRow() {
  static const LanguageRow row = Row(Language::Unknown, "unknown", "Unknown", "", "");
  return row;
}

// Only a..z fold: names are bytes, not characters of any locale.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    c = AsciiUpper(c);
  }
  return text;
}

// Whether `word` is one of the comma-separated items of `list`.
bool ListHas(const char* list, const std::string& word) {
  const std::string items = std::string(",") + list + ",";
  return !word.empty() && word.find(',') == std::string::npos &&
         items.find("," + word + ",") != std::string::npos;
}

}  // namespace

const std::vector<const LanguageRow*>& LanguageRows() {
  static const std::vector<const LanguageRow*> pointers = [] {
    std::vector<const LanguageRow*> list;
    for (const LanguageRow& row : AllRows()) list.push_back(&row);
    return list;
  }();
  return pointers;
}

const LanguageRow& languageRow(Language language) {
  for (const LanguageRow& row : AllRows()) {
    if (row.value == language) return row;
  }
  return UnknownRow();
}

Language languageOfPath(const std::string& path, bool allLanguages, Language alsoKnown) {
  if (path.size() > kMaxPathLength) return Language::Unknown;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return Language::Unknown;
  size_t separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind('/');
  if (separator != std::string::npos && separator > dot) return Language::Unknown;

  const std::string extension = UpperCase(path.substr(dot + 1));
  for (const LanguageRow& row : AllRows()) {
    if (!row.defaultSet && !allLanguages && row.value != alsoKnown) continue;
    if (ListHas(UpperCase(row.extensions).c_str(), extension)) return row.value;
    if (!allLanguages && ListHas(UpperCase(row.defaultOnlyExtensions).c_str(), extension)) {
      return row.value;
    }
  }
  return Language::Unknown;
}

const char* languageName(Language language) { return languageRow(language).name; }

const char* languageKey(Language language) { return languageRow(language).key; }

bool languageOfName(const std::string& upperName, Language* language) {
  for (const LanguageRow& row : AllRows()) {
    if (ListHas(row.names, upperName)) {
      *language = row.value;
      return true;
    }
  }
  return false;
}

std::string languageKeyList(bool allLanguages) {
  std::string list;
  for (const LanguageRow& row : AllRows()) {
    if (!row.defaultSet && !allLanguages) continue;
    if (!list.empty()) list += ", ";
    list += row.key;
  }
  return list;
}

}  // namespace krov
