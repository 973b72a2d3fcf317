// --ignore-imports: the import filter's steps on their own, then what is and
// is not a line that only brings in other code in the normaliser, per
// language, in line and word mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_file.h"
#include "unit_list.h"
#include "text/file_reader.h"
#include "text/import_filter.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace krov {
namespace {

// Runs one text through a fresh normaliser and returns the units it sent to the sink. Word mode is
// the ignoreLineBreaks setting: units are then single tokens instead of lines.
std::vector<Unit> Normalize(const std::string& bytes, Language language, bool ignoreImports,
                            bool wordMode = false, bool compress = true) {
  Settings settings;
  settings.ignoreImports = ignoreImports;
  settings.ignoreLineBreaks = wordMode;
  settings.compressWhiteSpaces = compress;
  UnitList sink(settings);
  ScratchFile file(bytes);
  TextFileReader reader;
  EXPECT_EQ(reader.open(file.path.c_str()), 0);
  EXPECT_EQ(SourceNormalizer().normalize(language, settings, reader, sink), NormalizeResult::Done);
  reader.close();
  return sink.units;
}

// The texts of the line units; line numbers and offsets never change with
// the option, which the cases check once against the run without it.
std::vector<std::string> Lines(const std::string& bytes, Language language, bool compress) {
  // An import leaves its line unit in place with the dropped text missing, so both runs must give
  // the same number of units. Were a line lost instead, all later line units would move up against
  // the run without the option.
  const std::vector<Unit> with = Normalize(bytes, language, true, false, compress);
  const std::vector<Unit> without = Normalize(bytes, language, false, false, compress);
  EXPECT_EQ(with.size(), without.size());
  std::vector<std::string> texts;
  for (size_t i = 0; i < with.size(); ++i) {
    // The size check above does not stop the function, so this keeps the comparison inside the
    // shorter list when the two runs differ.
    if (i < without.size()) {
      EXPECT_EQ(with[i].line, without[i].line);
      EXPECT_EQ(with[i].offset, without[i].offset);
    }
    texts.push_back(with[i].text);
  }
  return texts;
}

// One text and the line texts expected with the option on. A line that was an import and nothing
// else is expected as "", and a line feed at the end of the text starts no further line. compress
// stands last with a default, so only a case that needs white space kept has to name it.
struct LineCase {
  const char* name;
  Language language;
  std::string bytes;
  std::vector<std::string> lines;
  bool compress = true;
};

void RunLineCases(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.bytes, c.language, c.compress), c.lines);
  }
}

// A step as text: "flush N" first, then "cut", then "take" or "drop".
std::string StepText(const ImportFilter::Step& step) {
  // A step may ask for several things at once, and the text gives them in the order they apply: a
  // token that denies an opening with one token held reads "flush 1 take", as the held token must
  // come out before it.
  std::string text;
  if (step.flush > 0) text += "flush " + std::to_string(step.flush) + " ";
  if (step.cut) text += "cut ";
  return text + (step.take ? "take" : "drop");
}

// The filter alone, token by token, as the normaliser would show them: what
// each step asks for, and what a flush hands back.
TEST(ImportsTest, TheFilterSteps) {
  using Token = ImportFilter::Token;
  // lineLength is how much text the line already holds when the token arrives: 0 before "#", 1
  // before "include", 8 after both. It is 0 again once the opening has been cut.
  struct Shown {
    Token token;
    const char* text;
    int lineLength;
    const char* step;
  };
  // The two modes undo a guess in opposite ways. In line mode the opening's tokens are taken into
  // the line at once, and "<" after "#include" asks to cut them out again. In word mode they are
  // dropped but held, and a token that denies the opening flushes them back. A line break inside
  // an import is still taken in line mode, which keeps the line count, and the import goes on
  // behind it only when its form allows, as Delphi's does up to the semicolon.
  const struct {
    const char* name;
    Language language;
    bool wordMode;
    std::vector<Shown> tokens;
    const char* end;  // the step at the end of the text
  } cases[] = {
      {"line mode: the opening stays until what follows confirms it", Language::Cpp, false,
       {{Token::Space, " ", 0, "take"},
        {Token::Code, "#", 0, "take"},
        {Token::Code, "include", 1, "take"},
        {Token::Space, " ", 8, "take"},
        {Token::Code, "<", 8, "cut drop"},
        {Token::Space, " ", 0, "drop"},
        {Token::Code, ">", 0, "drop"},
        {Token::LineBreak, "\n", 0, "take"},
        {Token::Code, "x", 0, "take"}},
       "take"},
      {"word mode: held tokens come back when the line says no", Language::CSharp, true,
       {{Token::Code, "global", 0, "drop"},
        {Token::Space, " ", 0, "take"},
        {Token::Code, "x", 0, "flush 1 take"},
        {Token::Code, "using", 0, "take"}},
       "take"},
      {"a word that denies the opening", Language::CSharp, true,
       {{Token::Code, "using", 0, "drop"}, {Token::Code, "(", 0, "flush 1 take"}}, "take"},
      {"a semicolon ends an import over lines", Language::Delphi, false,
       {{Token::Code, "USES", 0, "take"},
        {Token::LineBreak, "\n", 4, "cut take"},
        {Token::Code, "A", 0, "drop"},
        {Token::LineBreak, "\n", 0, "take"},
        {Token::Code, ";", 0, "drop"},
        {Token::Code, "B", 0, "take"}},
       "take"},
      {"an opening that was whole at the end is an import", Language::Cpp, true,
       {{Token::Code, "#", 0, "drop"}, {Token::Code, "include", 0, "drop"}}, "cut take"},
      {"part of an opening at the end comes back", Language::Cpp, true,
       {{Token::Code, "#", 0, "drop"}}, "flush 1 take"},
      {"a row that does not fold compares case", Language::CSharp, false,
       {{Token::Code, "Using", 0, "take"}, {Token::Code, "x", 5, "take"}}, "take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row supplies the openings to match and whether case is folded. C# does not fold, so
    // "Using" passes as ordinary code.
    const LanguageRow& row = languageRow(c.language);
    ImportFilter filter(row.imports, row.foldCase, c.wordMode);
    std::vector<std::string> steps, expected;
    for (const Shown& shown : c.tokens) {
      const std::string text = shown.text;
      steps.push_back(StepText(filter.next(shown.token, text.data(),
                                           static_cast<int>(text.size()), shown.lineLength, 1,
                                           0)));
      expected.push_back(shown.step);
    }
    // The end settles an opening that no later token can decide. "#" and "include" make a whole
    // form and are dropped for good, whereas "#" alone is only part of one and has to be flushed.
    steps.push_back(StepText(filter.end()));
    expected.push_back(c.end);
    EXPECT_EQ(steps, expected);
  }
}

// Held tokens keep their own text and place, whatever the normaliser's
// buffer holds by the time they are flushed.
TEST(ImportsTest, HeldTokensKeepTheirTextAndPlace) {
  const LanguageRow& row = languageRow(Language::Swift);
  ImportFilter filter(row.imports, row.foldCase, true);
  // One string is overwritten for each token, as a scanner reuses its buffer. A filter that kept
  // the pointer instead of the bytes would hand back pieces of "func" below.
  std::string buffer = "@";
  EXPECT_FALSE(filter.next(ImportFilter::Token::Code, buffer.data(), 1, 0, 3, 40).take);
  buffer = "testable";
  // "@" and "testable" begin the form "@testable import", so both are held until the next word
  // decides.
  EXPECT_FALSE(filter.next(ImportFilter::Token::Code, buffer.data(), 8, 0, 3, 41).take);
  buffer = "func";
  const ImportFilter::Step step =
      filter.next(ImportFilter::Token::Code, buffer.data(), 4, 0, 3, 50);
  // Fatal on failure, because the two held tokens read next exist only if the flush is for 2. They
  // are numbered in the order they arrived.
  ASSERT_EQ(step.flush, 2);
  const ImportFilter::HeldToken& first = filter.heldToken(0);
  const ImportFilter::HeldToken& second = filter.heldToken(1);
  EXPECT_EQ(std::string(first.text, static_cast<size_t>(first.length)), "@");
  EXPECT_EQ(first.offset, 40);
  EXPECT_EQ(std::string(second.text, static_cast<size_t>(second.length)), "testable");
  EXPECT_EQ(second.line, 3u);
  EXPECT_EQ(second.offset, 41);
  // The token that denied the opening is not held itself; it follows the flushed ones as ordinary
  // code.
  EXPECT_TRUE(step.take);
}

// An include counts only as the first code on its line: comments before it do not matter, but "int
// a;" before it does, and so does a line feed between "#" and "include". With compression off the
// cut goes back to where the opening began and no further, so "  #include <a.h>" leaves its two
// blanks. String contents are missing from the expected lines whether or not the option is on.
TEST(ImportsTest, CAndCpp) {
  const Language cpp = Language::Cpp;
  RunLineCases({
      {"include with angle brackets", cpp, "#include <stdio.h>\nint a;", {"", "int a;"}},
      {"include with quotes, blanks after #", cpp, "#  include \"x.h\"\n", {""}},
      {"indented include_next", cpp, "  #include_next <a.h>\n", {""}},
      {"import", cpp, "#import <Foundation/Foundation.h>\n", {""}},
      {"comment after the include", cpp, "#include <a.h> // why\n", {""}},
      {"comment before the include", cpp, "/* c */ #include <a.h>\n", {""}},
      {"after a comment over lines", cpp, "/*\n*/#include <a.h>\nx\n", {"", "", "x"}},
      {"include inside a comment", cpp, "/* #include <a.h> */ int b;\n", {"int b;"}},
      {"include inside a string", cpp, "s = \"#include <a.h>\";\n", {"s=;"}},
      {"include after code", cpp, "int a; #include <a.h>\n", {"int a;#include<a.h>"}},
      {"other directives stay", cpp, "#define X 1\n#pragma once\n",
       {"#define X 1", "#pragma once"}},
      {"a longer word is no include", cpp, "#includes\n#include2 x\n", {"#includes",
                                                                        "#include2 x"}},
      {"the opening on two lines", cpp, "#\ninclude <a>\n", {"#", "include<a>"}},
      {"include at the end, no line feed", cpp, "x\n#include <a.h>", {"x", ""}},
      {"a lone # at the end", cpp, "x\n#", {"x", "#"}},
      {"case counts", cpp, "#Include <a.h>\n", {"#Include<a.h>"}},
      {"-w keeps the indentation", cpp, "  #include <a.h>\nb\n", {"  ", "b"}, false},
  });
}

// JavaScript forms are tested through the Java row. An open brace carries the import over line
// feeds, so all four lines up to "from 'c';" come out empty; without one, the line feed ends an
// import that has no semicolon. "(" or "." right after the word makes it an expression, which
// stays whole. Code behind the closing semicolon is kept.
TEST(ImportsTest, JavaAndJavaScript) {
  const Language java = Language::Java;
  RunLineCases({
      {"import", java, "import java.util.List;\nclass A {}\n", {"", "class A{}"}},
      {"import static", java, "import static org.junit.Assert.*;\n", {""}},
      {"package", java, "package a.b;\n", {""}},
      {"code after the semicolon", java, "import a.B; class C {}\n", {"class C{}"}},
      {"over lines inside braces", java, "import {\n  a,\n  b\n} from 'c';\nx();\n",
       {"", "", "", "", "x();"}},
      {"no semicolon: ends with its line", java, "import x from \"y\"\nf();\n", {"", "f();"}},
      {"dynamic import is an expression", java, "import(\"a\").then(f);\n",
       {"import().then(f);"}},
      {"import.meta", java, "import.meta.url;\n", {"import.meta.url;"}},
      {"import in a string", java, "String s = \"import x;\";\n", {"String s=;"}},
      {"import in a comment", java, "/* import a.b; */ int c;\n", {"int c;"}},
      {"a longer word", java, "importer.run();\n", {"importer.run();"}},
      {"not at the line start", java, "x = 1; import a;\n", {"x=1;import a;"}},
  });
}

// The word after "using" decides: "(" and "var" mean a statement or declaration and keep the line,
// while a name, even one followed by "=", makes it an import. A namespace line is dropped only up
// to its brace, so "namespace A { class C {} }" leaves "{class C{}}" and the braces still balance.
TEST(ImportsTest, CSharp) {
  const Language cs = Language::CSharp;
  RunLineCases({
      {"using", cs, "using System;\n", {""}},
      {"using static", cs, "using static System.Math;\n", {""}},
      {"alias", cs, "using Sb = System.Text.StringBuilder;\n", {""}},
      {"global using", cs, "global using System.Text;\n", {""}},
      {"global alone", cs, "global x;\n", {"global x;"}},
      {"using statement", cs, "using (var f = Open()) {\n", {"using(var f=Open()){"}},
      {"using declaration", cs, "using var f = Open();\n", {"using var f=Open();"}},
      {"file-scoped namespace", cs, "namespace A.B;\nclass C {}\n", {"", "class C{}"}},
      {"namespace, brace below", cs, "namespace A.B\n{\n", {"", "{"}},
      {"namespace with its brace", cs, "namespace A.B {\n", {"{"}},
      {"namespace with a body on its line", cs, "namespace A { class C {} }\n",
       {"{class C{}}"}},
  });
}

// Delphi's uses clause runs over line feeds to its semicolon, but a semicolon inside a comment
// must not end it: if the one in "uses A { ; } ,\n B;" did, the comma and "B;" would be left over.
// A VB import ends with its line. Both rows match in any case, and the expected code is in
// capitals because these languages are normalised that way.
TEST(ImportsTest, DelphiAndVB) {
  const Language delphi = Language::Delphi;
  const Language vb = Language::VB;
  RunLineCases({
      {"uses over lines", delphi, "uses\n  SysUtils,\n  Classes;\ntype\n",
       {"", "", "", "TYPE"}},
      {"any case, code after it", delphi, "Uses SysUtils; var x: integer;\n",
       {"VAR X:INTEGER;"}},
      {"a brace comment hides a semicolon", delphi, "uses A { ; } ,\n B;\nx\n", {"", "", "X"}},
      {"a line comment hides a semicolon", delphi, "uses A, // B;\n C;\nx\n", {"", "", "X"}},
      {"in a string constant", delphi, "s := 'uses x;';\n", {"S:=;"}},
      {"in a brace comment", delphi, "{uses x;} y\n", {"Y"}},
      {"a longer word", delphi, "usesX := 1;\n", {"USESX:=1;"}},
      {"Imports", vb, "Imports System.Text\nDim x\n", {"", "DIM X"}},
      {"any case", vb, "imports System\n", {""}},
      {"in a comment", vb, "' Imports System\n", {""}},
      {"in a string", vb, "Dim s = \"Imports x\"\n", {"DIM S="}},
  });
}

// Parentheses or braces keep an import open over lines in Python, Go and Rust, while Perl and Dart
// run on to the semicolon. In the Go text seven lines come out empty: the package line, four lines
// of the import block and two that were blank already. Lua's require is dropped at the line start
// only, so the call behind "local m =" stays, without its string.
TEST(ImportsTest, TheOtherRowsOfTheTable) {
  RunLineCases({
      {"Python import", Language::Python, "import os, sys\nx = 1\n", {"", "x=1"}},
      {"Python from, parenthesised over lines", Language::Python,
       "from a.b import (\n    c,\n    d)\ne()\n", {"", "", "", "e()"}},
      {"Python import in a docstring", Language::Python, "\"\"\"\nimport os\n\"\"\"\nx\n",
       {"", "", "x"}},
      {"Python importlib call", Language::Python, "importlib.reload(m)\n",
       {"importlib.reload(m)"}},
      {"Go package and import block", Language::Go,
       "package main\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc main() {}\n",
       {"", "", "", "", "", "", "", "func main(){}"}},
      {"Go single import", Language::Go, "import \"fmt\"\nx\n", {"", "x"}},
      {"Rust use over lines", Language::Rust, "use std::{\n    io,\n    fs};\nfn f() {}\n",
       {"", "", "", "fn f(){}"}},
      {"Rust pub use, extern crate", Language::Rust, "pub use a::b;\nextern crate c;\npub fn g()\n",
       {"", "", "pub fn g()"}},
      {"TypeScript import type", Language::TypeScript, "import type { A } from './a';\nlet b;\n",
       {"", "let b;"}},
      {"TypeScript dynamic import", Language::TypeScript, "import('./a');\n", {"import();"}},
      {"Kotlin", Language::Kotlin, "package a.b\nimport c.D\nclass E\n", {"", "", "class E"}},
      {"Swift", Language::Swift, "import UIKit\n@testable import App\nlet x = 1\n",
       {"", "", "let x=1"}},
      {"Scala package with a body", Language::Scala, "package a {\nimport b._\n}\n",
       {"{", "", "}"}},
      {"PHP", Language::Php, "namespace App;\nuse A\\B;\nrequire_once 'x.php';\n$y = 1;\n",
       {"", "", "", "$y=1;"}},
      {"Ruby", Language::Ruby, "require 'json'\nrequire_relative 'a'\nputs 1\n",
       {"", "", "puts 1"}},
      {"shell source", Language::Shell, "source ./lib.sh\necho hi\n", {"", "echo hi"}},
      {"Lua", Language::Lua, "require \"socket\"\nlocal m = require(\"m\")\n",
       {"", "local m=require()"}},
      {"R", Language::R, "library(dplyr)\nsource(\"a.R\")\nx <- 1\n", {"", "", "x<-1"}},
      {"Perl use over lines", Language::Perl, "use POSIX qw(\n floor\n);\nmy $x;\n",
       {"", "", "", "my$x;"}},
      {"Objective-C", Language::ObjectiveC, "#import <UIKit/UIKit.h>\n@import Foundation;\nx\n",
       {"", "", "x"}},
      {"Dart", Language::Dart, "import 'a.dart'\n    show B;\npart 'c.dart';\nvoid f() {}\n",
       {"", "", "", "void f(){}"}},
      {"Haskell", Language::Haskell, "import Data.List (sort)\nmain = x\n", {"", "main=x"}},
      {"SQL has no import form", Language::Sql, "use db;\n", {"USE DB;"}},
  });
}

// The normaliser holds an opening's tokens in fixed room and tracks the forms
// still matching in 32 bits: every row must fit both.
TEST(ImportsTest, EveryRowsFormsFitTheNormaliser) {
  // Walks the table itself, so a form added to any language is checked without a new case here.
  for (const LanguageRow* row : LanguageRows()) {
    SCOPED_TRACE(row->name);
    int forms = 0;
    for (const ImportForm& form : row->imports) {
      if (form.opening == nullptr) break;
      ++forms;
      std::string opening = form.opening;
      int words = 0;
      for (size_t start = 0; start < opening.size();) {
        // The last word has no blank behind it, and find then returns npos, which min turns into
        // the length of the text. For "ab cd" the words end at 2 and 5, and start goes 0, 3, 6,
        // where the loop stops.
        const size_t end = std::min(opening.find(' ', start), opening.size());
        EXPECT_LE(static_cast<int>(end - start), kImportWordBytes) << opening;
        ++words;
        start = end + 1;
      }
      // A form with an empty opening would have no words and nothing to match; only a null opening
      // may mark the end.
      EXPECT_GE(words, 1);
      EXPECT_LE(words, kImportOpeningWords) << opening;
    }
    // The last element ends the list.
    EXPECT_LT(forms, static_cast<int>(std::size(row->imports)));
  }
}

// Two ways to keep everything: a language without import forms with the option on, and a C++
// include with the option off.
TEST(ImportsTest, OtherLanguagesAndTheDefaultKeepEverything) {
  EXPECT_EQ(Lines("import x;\n#include <a>\n", Language::Text, true),
            (std::vector<std::string>{"import x;", "#include<a>"}));
  EXPECT_EQ(Normalize("#include <a.h>\n", Language::Cpp, false),
            (std::vector<Unit>{{1, 0, "#include<a.h>"}}));
}

TEST(ImportsTest, WordMode) {
  const struct {
    const char* name;
    Language language;
    std::string bytes;
    // Each unit is written as line, byte offset, text.
    std::vector<Unit> units;
  } cases[] = {
      {"include dropped", Language::Cpp, "#include <a>\nint x;",
       {{2, 13, "int"}, {2, 17, "x"}, {2, 18, ";"}}},
      {"held tokens of another directive come back in order", Language::Cpp, "#define X\n",
       {{1, 0, "#"}, {1, 1, "define"}, {1, 8, "X"}}},
      {"a lone # comes back", Language::Cpp, "#\nx", {{1, 0, "#"}, {2, 2, "x"}}},
      {"a lone # at the end", Language::Cpp, "x\n#", {{1, 0, "x"}, {2, 2, "#"}}},
      {"an include at the end", Language::Cpp, "x\n#include", {{1, 0, "x"}}},
      {"using statement comes back", Language::CSharp, "using (x)",
       {{1, 0, "using"}, {1, 6, "("}, {1, 7, "x"}, {1, 8, ")"}}},
      {"namespace keeps its brace", Language::CSharp, "namespace A {", {{1, 12, "{"}}},
      {"uses over lines", Language::Delphi, "uses\n A,\n B;\nvar", {{4, 13, "VAR"}}},
      {"held global comes back", Language::CSharp, "global x",
       {{1, 0, "global"}, {1, 7, "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two flags turn on the import option and word mode; compression keeps its default.
    EXPECT_EQ(Normalize(c.bytes, c.language, true, true), c.units);
  }
}

}  // namespace
}  // namespace krov
