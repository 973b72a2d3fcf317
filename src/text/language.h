#pragma once
// The languages krov reads, their display names and file-name masks, and the
// language of a path by its extension.
#include <cstdint>
#include <string>

#include "common/settings.h"

namespace krov {

// The language of a file by the extension after its last full stop;
// Unknown when there is none, it belongs to a folder, or no mask has it.
Language languageOfPath(const std::string& path);

// "C++", "Java", ...; "Unknown" for Unknown and any value without a row.
const char* languageName(Language language);

// Where a statement that only brings in other code ends.
enum class ImportEnd : uint8_t {
  // At the end of a line outside brackets, or after a ';' (C includes, Java
  // and JavaScript imports over lines inside braces, VB Imports).
  Line,
  // After a ';', over any number of lines (Delphi uses clauses).
  Semicolon,
  // As Line, but an opening brace ends it and stays: a namespace line loses
  // its name and keeps its body.
  BeforeBrace,
};

// A statement that only brings in other code, recognised by the tokens that
// open it as the first of a line (after comments and string constants are
// gone, so an include inside either is never one).
struct ImportForm {
  // The opening tokens, blank-separated: "# include", "global using". Letters
  // compare as the language folds them.
  const char* opening = nullptr;
  ImportEnd end = ImportEnd::Line;
  // Tokens that, right after the opening, make it something else:
  // "using (" is a statement, "import(" an expression. Blank-separated.
  const char* notBefore = "";
};

// The import forms of a language, ended by a form whose opening is null.
const ImportForm* importForms(Language language);

}  // namespace krov
