#include "text/language.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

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

// The words that --ignore-identifiers keeps: each language's reserved words,
// its literal words (true, null) and the preprocessor's. Delphi and VB ignore
// case, so theirs are written in the capitals their units are folded to.
struct KeywordRow {
  Language value;
  const char* words;
};

constexpr KeywordRow kKeywordTable[] = {
    {Language::Cpp,
     "alignas alignof and asm auto bool break case catch char char16_t char32_t class const "
     "const_cast constexpr continue decltype default define defined delete do double "
     "dynamic_cast elif else endif enum error explicit export extern false final float for "
     "friend goto if ifdef ifndef include inline int line long mutable namespace new noexcept "
     "not nullptr operator or override pragma private protected public register "
     "reinterpret_cast restrict return short signed sizeof static static_assert static_cast "
     "struct switch template this throw true try typedef typeid typename undef union unsigned "
     "using virtual void volatile wchar_t while _Bool"},
    {Language::Java,
     "abstract assert async await boolean break byte case catch char class const continue "
     "debugger default delete do double else enum export extends false final finally float "
     "for function goto if implements import in instanceof int interface let long native new "
     "null of package private protected public return short static strictfp super switch "
     "synchronized this throw throws transient true try typeof undefined var void volatile "
     "while with yield"},
    {Language::CSharp,
     "abstract as async await base bool break byte case catch char checked class const "
     "continue decimal default delegate do double else enum event explicit extern false "
     "finally fixed float for foreach get goto if implicit in int interface internal is lock "
     "long namespace new null object operator out override params partial private protected "
     "public readonly ref return sbyte sealed set short sizeof stackalloc static string "
     "struct switch this throw true try typeof uint ulong unchecked unsafe ushort using value "
     "var virtual void volatile where while yield"},
    {Language::Delphi,
     "AND ARRAY AS ASM BEGIN BOOLEAN CASE CHAR CLASS CONST CONSTRUCTOR DESTRUCTOR DIV DO "
     "DOWNTO ELSE END EXCEPT EXPORTS FALSE FILE FINALIZATION FINALLY FOR FUNCTION GOTO IF "
     "IMPLEMENTATION IN INHERITED INITIALIZATION INLINE INTEGER INTERFACE IS LABEL LIBRARY MOD "
     "NIL NOT OBJECT OF OR OUT OVERRIDE PACKED PRIVATE PROCEDURE PROGRAM PROPERTY PROTECTED "
     "PUBLIC PUBLISHED RAISE REAL RECORD REPEAT RESOURCESTRING RESULT SET SHL SHR STRING THEN "
     "THREADVAR TO TRUE TRY TYPE UNIT UNTIL USES VAR VIRTUAL WHILE WITH XOR"},
    {Language::VB,
     "ADDHANDLER ADDRESSOF ALIAS AND ANDALSO AS BOOLEAN BYREF BYTE BYVAL CALL CASE CATCH CBOOL "
     "CBYTE CCHAR CDATE CDBL CDEC CHAR CINT CLASS CLNG COBJ CONST CONTINUE CSNG CSTR CTYPE DATE "
     "DECIMAL DECLARE DEFAULT DELEGATE DIM DIRECTCAST DO DOUBLE EACH ELSE ELSEIF END ENUM ERASE "
     "ERROR EVENT EXIT FALSE FINALLY FOR FRIEND FUNCTION GET GLOBAL GOSUB GOTO HANDLES IF "
     "IMPLEMENTS IMPORTS IN INHERITS INTEGER INTERFACE IS ISNOT LET LIB LIKE LONG LOOP ME MOD "
     "MODULE MUSTINHERIT MUSTOVERRIDE MYBASE MYCLASS NAMESPACE NEW NEXT NOT NOTHING "
     "NOTINHERITABLE NOTOVERRIDABLE OBJECT OF ON OPERATOR OPTION OPTIONAL OR ORELSE OVERLOADS "
     "OVERRIDABLE OVERRIDES PARAMARRAY PARTIAL PRIVATE PROPERTY PROTECTED PUBLIC RAISEEVENT "
     "READONLY REDIM REM REMOVEHANDLER RESUME RETURN SELECT SET SHADOWS SHARED SHORT SINGLE "
     "STATIC STEP STOP STRING STRUCTURE SUB SYNCLOCK THEN THROW TO TRUE TRY TRYCAST TYPEOF "
     "USING VARIANT WEND WHEN WHILE WITH WITHEVENTS WRITEONLY XOR"},
};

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

bool HasIdentifiers(Language language) {
  for (const KeywordRow& row : kKeywordTable) {
    if (row.value == language) return true;
  }
  return false;
}

bool IsKeyword(Language language, std::string_view word) {
  // Built once per language, on the first word asked about.
  static const std::vector<std::unordered_set<std::string_view>> kSets = [] {
    std::vector<std::unordered_set<std::string_view>> sets(std::size(kKeywordTable));
    for (size_t i = 0; i < std::size(kKeywordTable); ++i) {
      std::string_view words = kKeywordTable[i].words;
      while (!words.empty()) {
        const size_t blank = std::min(words.find(' '), words.size());
        sets[i].insert(words.substr(0, blank));
        words.remove_prefix(std::min(blank + 1, words.size()));
      }
    }
    return sets;
  }();
  for (size_t i = 0; i < std::size(kKeywordTable); ++i) {
    if (kKeywordTable[i].value == language) return kSets[i].count(word) != 0;
  }
  return false;
}

const char* languageName(Language language) {
  for (const LanguageRow& row : kLanguageTable) {
    if (row.value == language || row.value == Language::Unknown) return row.name;
  }
  return "Unknown";
}

}  // namespace krov
