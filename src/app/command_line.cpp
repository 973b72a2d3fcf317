#include "app/command_line.h"

#include "common/ascii.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "platform/file_system.h"
#include "text/language.h"

namespace krov {
namespace {

// Every control character and the blank separate words; bytes from 128 up
// are ordinary characters.
bool IsWhiteSpace(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

void SkipWhiteSpace(const char*& cursor) {
  while (IsWhiteSpace(*cursor)) ++cursor;
}

// One word, quoted or not; false for a quote that is never closed.
bool ReadToken(const char*& cursor, bool upperCase, std::string* word) {
  word->clear();
  if (*cursor == '"') {
    ++cursor;
    if (*cursor == '\0') return false;
    while (*cursor != '"') {
      if (*cursor == '\0') return false;
      word->push_back(upperCase ? AsciiUpper(*cursor) : *cursor);
      ++cursor;
    }
    ++cursor;
    return true;
  }
  while (*cursor != '\0' && !IsWhiteSpace(*cursor)) {
    word->push_back(upperCase ? AsciiUpper(*cursor) : *cursor);
    ++cursor;
  }
  return true;
}

// The language word after -l or -e; the cursor stands on the option letter.
bool ParseLanguageName(const char*& cursor, Language* language) {
  ++cursor;
  SkipWhiteSpace(cursor);
  std::string word;
  if (!ReadToken(cursor, true, &word)) return false;
  return languageOfName(word, language);
}

void ParseOptionWord(const char*& cursor, Settings& settings, bool& digitsGiven) {
  ++cursor;  // the dash or slash
  while (*cursor != '\0' && !IsWhiteSpace(*cursor)) {
    const char c = *cursor;
    if (c >= '0' && c <= '9') {
      digitsGiven = true;
      settings.minMatchUnits = ReadNumber(cursor);
      continue;
    }
    switch (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) {
      case 'r':
        settings.recurseSubdirectories = true;
        break;
      case 'o': {
        ++cursor;
        SkipWhiteSpace(cursor);
        if (*cursor == '\0') return;
        if (!ReadToken(cursor, false, &settings.outputFile)) {
          ExitWithMessage(kMessageInvalidOutputName, kExitFatal);
        }
        continue;
      }
      case 'm':
        settings.skipComments = false;
        break;
      case 'i':
        settings.ignoreLineBreaks = true;
        if (!digitsGiven) settings.minMatchUnits = WordWindowDefault(settings);
        break;
      case 'g':
        settings.skipStrings = false;
        break;
      case 'l':
        if (!ParseLanguageName(cursor, &settings.forcedLanguage)) {
          ExitWithMessage(kMessageInvalidForcedLanguage, kExitInvalidForcedLanguage);
        }
        continue;
      case 'e':
        if (!ParseLanguageName(cursor, &settings.filterLanguage)) {
          ExitWithMessage(kMessageInvalidFilterLanguage, kExitInvalidFilterLanguage);
        }
        continue;
      case 'u':
        ApplyPreset(settings, ReportType::CompilerStyle);
        break;
      case 'p':
        settings.sourcePathStart = static_cast<int32_t>(settings.paths.size());
        break;
      case 'd':
        settings.excludeSameNameFiles = false;
        break;
      case 'v':
        ApplyPreset(settings, ReportType::Verbose);
        break;
      case 'b':
        ApplyPreset(settings, ReportType::Brief);
        break;
      case 'w':
        settings.compressWhiteSpaces = false;
        break;
      case 'a':
        ApplyPreset(settings, ReportType::Full);
        break;
      case 'h':
      case '?':
        PrintUsage();
        EndProcess(kExitOk);
      case 'k':
        ++cursor;
        SkipWhiteSpace(cursor);
        settings.reportSourceLines = ReadNumber(cursor);
        continue;
      case '_':
        settings.preprocessOnly = true;
        break;
      case '+':
        settings.omitRunDetails = true;
        break;
      default:
        ExitWithMessage(kMessageUnknownOption, kExitUnknownOption);
    }
    ++cursor;
  }
}

// Here '/' is the folder separator, so a word that begins with it may be an
// absolute path rather than options like /RV. It is taken as a path when
// something exists there, or when it has a further '/' and the folder
// before its last '/' exists (a mask, or a file that is missing from a real
// folder); anything else is read as options, as a leading dash is.
bool IsAbsolutePathWord(const char* cursor) {
  const char* end = cursor;
  while (*end != '\0' && !IsWhiteSpace(*end)) ++end;
  const std::string word(cursor, end);
  bool isFolder = false;
  if (GetPathAttributes(word, &isFolder)) return true;
  const size_t lastSlash = word.rfind('/');
  return lastSlash > 0 && GetPathAttributes(word.substr(0, lastSlash), &isFolder) && isFolder;
}

}  // namespace

std::string JoinArguments(int argc, const char* const* argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    commandLine.push_back(' ');
    if (argument.find(' ') != std::string::npos) {
      commandLine += '"' + argument + '"';
    } else {
      commandLine += argument;
    }
  }
  return commandLine;
}

int32_t ReadNumber(const char*& cursor) {
  int64_t value = 0;
  while (*cursor >= '0' && *cursor <= '9') {
    value = value * 10 + (*cursor - '0');
    if (value > 2147483647) value = 2147483647;
    ++cursor;
  }
  return static_cast<int32_t>(value);
}

void ParseCommandLine(const std::string& commandLine, Settings& settings) {
  settings.paths.clear();
  settings.sourcePathStart = 0;
  bool digitsGiven = false;

  const char* cursor = commandLine.c_str();
  SkipWhiteSpace(cursor);
  if (*cursor == '\0') {
    PrintUsage();
    EndProcess(kExitUsage);
  }
  while (*cursor != '\0') {
    SkipWhiteSpace(cursor);
    if (*cursor == '-' || (*cursor == '/' && !IsAbsolutePathWord(cursor))) {
      ParseOptionWord(cursor, settings, digitsGiven);
      continue;
    }
    // Also at the very end: a line ending in white space carries one empty
    // path argument (the last process argument was empty).
    std::string path;
    if (!ReadToken(cursor, false, &path)) {
      ExitWithMessage(kMessageInvalidSearchPath, kExitInvalidSearchPath);
    }
    settings.paths.push_back(std::move(path));
  }
  if (settings.paths.empty()) {
    ExitWithMessage(kMessageNoSuspiciousFiles, kExitNoSuspiciousFiles);
  }
}

void PrintUsage() {
  PrintText(
      "Usage: krov.exe [options] [-o output] file(s).. [-p plagiarism_source(s)..]\r\n"
      "\r\n"
      "Options:\r\n"
      "  -h  or -?   Display this message      -r  Recurse subdirectories\r\n"
      "  -o  Output file name                  -i  Ignore line breaks\r\n"
      "  -w  Do not compresses white spaces    -m  Do not skip comments\r\n"
      "  -d  Do not exclude same name files    -g  Do not skip string constants\r\n"
      "  -u  Compiler-style report             -b  Brief report\r\n"
      "  -a  Full report (All details)         -v  Verbose report\r\n"
      "  -p  Show the plagiarized text from the plagiarism_source(s)\r\n"
      "  -[digits]  Min. words/lines to match  -k[digits] Max. lines to report\r\n"
      "  -e[lang]   Filter by file extension   -l[lang]   Force language\r\n"
      "  Languages: c++, java, c#, vb, delphi, text\r\n"
      "\r\n"
      "Sample usage:\r\n"
      "  krov *\r\n"
      "  krov -o report.txt -lc++ -16 ..\\include\\*\r\n"
      "  krov -r -ec++ my.cpp my.h -p c:\\apache\\*.cpp c:\\apache\\*.h\r\n"
      "  krov \"C:\\Documents and Settings\\*.txt\"\r\n");
}

}  // namespace krov
