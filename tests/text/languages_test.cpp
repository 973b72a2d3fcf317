// The languages beyond the six classic families, case by case: input text
// to units, as the -_ dump shows them, with the options i, w, m and g. Every
// expected list is written "line:offset:text" per unit, units joined by "|".
// KROV_PRINT_UNITS=1 prints what the normaliser gives, in the same form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_file.h"
#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace krov {
namespace {

// Stands in for the buffer that the normaliser writes to and turns each unit into text, so that a
// whole result can be compared as one string. The inherited constructor takes the same settings
// that are passed to the normaliser.
class UnitText final : public BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  // The text comes with a length and is copied by it, not up to a terminator. The length may be 0:
  // a Ruby =begin line gives 2:6: with nothing behind the second colon, and that unit still
  // counts.
  void pushUnit(int32_t lineNumber, int64_t offset, const char* text, int32_t length) override {
    // The bar goes between units only, so the first has none in front. Bars inside a unit's text
    // are not escaped; a case whose output held one would be split wrongly by the reader buffer
    // test.
    if (!units.empty()) units += "|";
    units += std::to_string(lineNumber) + ":" + std::to_string(offset) + ":" +
             std::string(text, static_cast<size_t>(length));
  }
  std::string units;
};

// Runs one text through the real path: scratch file, reader, normaliser, sink. The default result
// is Done, which the cases with an unterminated string or comment have to reach as well, since the
// end of the input closes them. The file is declared before the reader and so outlives it.
std::string Normalize(const std::string& bytes, Language language, const std::string& options,
                      NormalizeResult expectedResult = NormalizeResult::Done) {
  Settings settings;
  settings.ignoreLineBreaks = options.find('i') != std::string::npos;
  // The letter i switches something on, while w, m and g switch something off. An empty option
  // string therefore compresses white space and skips both comments and strings, and "mg" keeps
  // both.
  settings.compressWhiteSpaces = options.find('w') == std::string::npos;
  settings.skipComments = options.find('m') == std::string::npos;
  settings.skipStrings = options.find('g') == std::string::npos;
  ScratchFile file(bytes);
  UnitText sink(settings);
  TextFileReader reader;
  // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot be
  // used in a function that returns a string.
  EXPECT_EQ(reader.open(file.path.c_str()), 0);
  EXPECT_EQ(SourceNormalizer().normalize(language, settings, reader, sink), expectedResult);
  reader.close();
  return sink.units;
}

// One row of the table below. The fields are plain C strings, so a text cannot contain a zero
// byte: the conversion to std::string would end there.
struct Case {
  // Not unique, as many languages have a row called "-m"; the traces put the language key in
  // front.
  const char* name;
  Language language;
  // Any of the letters i, w, m and g in any order, as Normalize searches for each one.
  const char* options;
  const char* text;
  const char* units;
};

// With white space compressed, a blank stays only between words: x = 1 becomes x=1, while Abc abc
// keeps one. With w, a skipped block comment counts as one blank and a skipped string as none, so
// a and b end up five blanks apart in Go's -w row and four in TypeScript's. Unterminated constants
// differ by language: Python's single-line string ends with its line and b follows as 2:10:b,
// while Go's raw string swallows the rest. Each row must give a unit on its first line, which the
// reader buffer test searches for.
const Case kCases[] = {
      {"line comment and -m", Language::Python, "", "x = 1  # note\ny",
       "1:0:x=1|2:14:y"},
      {"triple double with quotes of the other kind and escapes", Language::Python, "", "s = \"\"\"a 'q' \\\"\"\" b\n\"c\"\n\"\"\" + t",
       "1:0:s=|3:24:+t"},
      {"triple single", Language::Python, "", "s = '''x \"y\"\n''' + t",
       "1:0:s=|2:13:+t"},
      {"escaped quote, other quote inside", Language::Python, "", "a = \"it's \\\"x\\\"\" + 'say \"hi\" \\'' + b",
       "1:0:a=++b"},
      {"prefixes go with the constant", Language::Python, "", "a = r\"\\d\" + b'x' + f\"{y}\" + Rb\"z\"",
       "1:0:a=+++"},
      {"a prefix after a word takes its blank along", Language::Python, "", "return rb\"x\" if y else br\"z\" + w",
       "1:0:return if y else+w"},
      {"a prefix with -w", Language::Python, "w", "return  f\"x\"  y",
       "1:0:return    y"},
      {"a prefix with -i", Language::Python, "i", "return f\"x\" y",
       "1:0:return|1:12:y"},
      {"backslash line continuation in a string", Language::Python, "", "a = \"x\\\\\ny\" + z",
       "1:0:a=|2:9:y"},
      {"unterminated single-line string ends at the line end", Language::Python, "", "a = \"open\nb",
       "1:0:a=|2:10:b"},
      {"unterminated triple string at the end", Language::Python, "", "a = 1\nb = \"\"\"open\nc",
       "1:0:a=1|2:6:b="},
      {"hash inside a string is not a comment", Language::Python, "", "a = \"#x\" # y",
       "1:0:a="},
      {"-m keeps the comment", Language::Python, "m", "a = 1 # Note",
       "1:0:a=1#Note"},
      {"-g keeps strings", Language::Python, "g", "a = 'x' # c",
       "1:0:a='x'"},
      {"-w keeps white space", Language::Python, "w", "a  =  \"s\"  # c",
       "1:0:a  =    "},
      {"-i words", Language::Python, "i", "a = \"s\" # c\nB",
       "1:0:a|1:2:=|2:12:B"},
      {"no case folding", Language::Python, "", "Abc abc",
       "1:0:Abc abc"},
      {"comments", Language::Go, "", "a // x\nb /* y */ c /* z\n\n*/ d",
       "1:0:a|2:7:b c|4:25:d"},
      {"raw string over lines with quotes", Language::Go, "", "s := `a \"b\" \n 'c'` + t",
       "1:0:s:=|2:13:+t"},
      {"runes and escapes", Language::Go, "", "r := '\\'' + '\"' + \"\\\"'\" + x",
       "1:0:r:=+++x"},
      {"unterminated raw string", Language::Go, "", "a\ns := `open\nb",
       "1:0:a|2:2:s:="},
      {"-i", Language::Go, "i", "a /* x */ b \"s\" c",
       "1:0:a|1:10:b|1:16:c"},
      {"-m", Language::Go, "m", "a /* x */ b // y",
       "1:0:a/*x*/b//y"},
      {"-g", Language::Go, "g", "s := \"x\" + `y`",
       "1:0:s:=\"x\"+`y`"},
      {"-w", Language::Go, "w", "a  /* x */  b",
       "1:0:a     b"},
      {"nested block comments", Language::Rust, "", "a /* x /* y */ z */ b",
       "1:0:a b"},
      {"raw strings with hashes", Language::Rust, "", "s = r#\"a \"b\" #c\"# + r\"\\\" + br##\"x\"#y\"## + t",
       "1:0:s=+++t"},
      {"lifetimes and characters", Language::Rust, "", "fn f<'a>(x: &'a str) -> char { '\\'' + 'b' + '\"' + '\xc3""\xa9""' }",
       "1:0:fn f<'a>(x:&'a str)->char{+++}"},
      {"byte strings and escapes", Language::Rust, "", "a = b\"x\\\"y\" + b'\\\\' + c",
       "1:0:a=++c"},
      {"raw identifier is code", Language::Rust, "", "r#match + r#\"s\"#",
       "1:0:r#match+"},
      {"string over lines", Language::Rust, "", "s = \"a\nb\" + c",
       "1:0:s=|2:7:+c"},
      {"unterminated nested comment", Language::Rust, "", "a /* x /* y */ z\nb",
       "1:0:a"},
      {"-m keeps nested comments", Language::Rust, "m", "a /* x /* y */ z */ b",
       "1:0:a/*x/*y*/z*/b"},
      {"-g", Language::Rust, "g", "s = r#\"x\"# + 'c'",
       "1:0:s=r#\"x\"#+'c'"},
      {"-w", Language::Rust, "w", "a  /* x */  b",
       "1:0:a     b"},
      {"-i", Language::Rust, "i", "a 'b' \"c\" d",
       "1:0:a|1:10:d"},
      {"template literal over lines with quotes", Language::TypeScript, "", "s = `a \"b\" 'c' \\` ${x}\nd` + t",
       "1:0:s=|2:23:+t"},
      {"strings and escapes", Language::TypeScript, "", "a = \"x\\\"'\" + 'y\\'\"' + b // c",
       "1:0:a=++b"},
      {"block comment", Language::TypeScript, "", "a /* x /* y */ b */ c",
       "1:0:a b*/c"},
      {"unterminated template", Language::TypeScript, "", "a = `open\nb",
       "1:0:a="},
      {"-m", Language::TypeScript, "m", "a /* x */ b // c",
       "1:0:a/*x*/b//c"},
      {"-g", Language::TypeScript, "g", "a = \"x\" + `y`",
       "1:0:a=\"x\"+`y`"},
      {"-w", Language::TypeScript, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::TypeScript, "i", "a `x` b",
       "1:0:a|1:6:b"},
      {"nested comments and raw triple strings", Language::Kotlin, "", "a /* x /* y */ */ b = \"\"\"c\\\"\n\"\"\" + \"d\\\"e\" + 'f'",
       "1:0:a b=|2:29:++"},
      {"character constants", Language::Kotlin, "", "c = '\\'' + 'x' + \"'\"",
       "1:0:c=++"},
      {"unterminated triple", Language::Kotlin, "", "a = \"\"\"x\ny",
       "1:0:a="},
      {"-m", Language::Kotlin, "m", "a // x",
       "1:0:a//x"},
      {"-g", Language::Kotlin, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Kotlin, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Kotlin, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"nested comments", Language::Swift, "", "a /* x /* y */ */ b",
       "1:0:a b"},
      {"multi-line string with escapes", Language::Swift, "", "s = \"\"\"\nx \\\"\"\" y\n\"\"\" + t",
       "1:0:s=|3:17:+t"},
      {"raw strings with hashes", Language::Swift, "", "s = #\"a \"b\" \\\"# + ##\"x\"#y\"## + t",
       "1:0:s=++t"},
      {"directives are code", Language::Swift, "", "#if DEBUG\nx\n#endif",
       "1:0:#if DEBUG|2:10:x|3:12:#endif"},
      {"unterminated string", Language::Swift, "", "a = \"x\nb",
       "1:0:a=|2:7:b"},
      {"-m", Language::Swift, "m", "a // x",
       "1:0:a//x"},
      {"-g", Language::Swift, "g", "s = #\"x\"#",
       "1:0:s=#\"x\"#"},
      {"-w", Language::Swift, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Swift, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"nested comments, triple raw, characters", Language::Scala, "", "a /* x /* y */ */ b = \"\"\"c\\\"\"\" + 'd' + 'sym + \"e\\\"f\"",
       "1:0:a b=++'sym+"},
      {"unterminated comment", Language::Scala, "", "a /* x\ny",
       "1:0:a"},
      {"-m", Language::Scala, "m", "a // x",
       "1:0:a//x"},
      {"-g", Language::Scala, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Scala, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Scala, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"three comment forms", Language::Php, "", "a # x\nb // y\nc /* z */ d",
       "1:0:a|2:6:b|3:13:c d"},
      {"strings over lines with escapes", Language::Php, "", "s = \"a\\\"b\n'c'\" . 'd\\'e\"f' . t",
       "1:0:s=|2:10:..t"},
      {"unterminated string at the end", Language::Php, "", "a = 'open\nb",
       "1:0:a="},
      {"-m", Language::Php, "m", "a # x",
       "1:0:a#x"},
      {"-g", Language::Php, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Php, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Php, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comment and =begin/=end", Language::Ruby, "", "a # x\n=begin\nhidden \"\n=end tail\nb",
       "1:0:a|2:6:|5:32:b"},
      {"=begin only at a line start", Language::Ruby, "", "a =begin\nb",
       "1:0:a=begin|2:9:b"},
      {"strings", Language::Ruby, "", "s = \"a\\\"'b\" + 'c\\'\"d' + t",
       "1:0:s=++t"},
      {"unterminated =begin", Language::Ruby, "", "a\n=begin\nb",
       "1:0:a"},
      {"-m", Language::Ruby, "m", "a # x",
       "1:0:a#x"},
      {"-g", Language::Ruby, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Ruby, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Ruby, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments only at a word start", Language::Shell, "", "echo a#b ${#x} $# # note\n# whole",
       "1:0:echo a#b${#x}$#"},
      {"strings", Language::Shell, "", "echo \"a \\\"b\\\" 'c'\" 'd \"e\" \\' x",
       "1:0:echo x"},
      {"unterminated string ends at the line end", Language::Shell, "", "echo \"open\nb",
       "1:0:echo|2:11:b"},
      {"-m", Language::Shell, "m", "a # x",
       "1:0:a#x"},
      {"-g", Language::Shell, "g", "a \"x\"",
       "1:0:a\"x\""},
      {"-w", Language::Shell, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Shell, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments and case folding", Language::Sql, "", "select a -- note\nfrom /* x\n\n */ t where b = 'it''s' and \"C\" = 1",
       "1:0:SELECT A|2:17:FROM|4:28:T WHERE B=AND\"C\"=1"},
      {"unterminated comment", Language::Sql, "", "select /* x\ny",
       "1:0:SELECT"},
      {"-m", Language::Sql, "m", "a -- x",
       "1:0:A--X"},
      {"-g", Language::Sql, "g", "a = 'x'",
       "1:0:A='X'"},
      {"-w", Language::Sql, "w", "a  'x'  b",
       "1:0:A    B"},
      {"-i", Language::Sql, "i", "Select 'x' b",
       "1:0:SELECT|1:11:B"},
      {"comments and long comments", Language::Lua, "", "a -- x\nb --[[ y\n]] c --[==[ z ]] ]==] d",
       "1:0:a|2:7:b|3:16:c d"},
      {"long strings", Language::Lua, "", "s = [[a \"b\"\n]] .. [=[x]]y]=] .. t",
       "1:0:s=|2:12:....t"},
      {"strings with escapes", Language::Lua, "", "s = \"a\\\"'\" .. 'b\\'\"' .. t",
       "1:0:s=....t"},
      {"unterminated long string", Language::Lua, "", "a = [[x\ny",
       "1:0:a="},
      {"-m", Language::Lua, "m", "a -- x",
       "1:0:a--x"},
      {"-g", Language::Lua, "g", "a = [[x]]",
       "1:0:a=[[x]]"},
      {"-w", Language::Lua, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Lua, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments and strings", Language::R, "", "x <- \"a\\\"'#\" # note\ny <- 'b\\'\"'",
       "1:0:x<-|2:20:y<-"},
      {"unterminated", Language::R, "", "x <- \"a\ny",
       "1:0:x<-|2:8:y"},
      {"-m", Language::R, "m", "a # x",
       "1:0:a#x"},
      {"-g", Language::R, "g", "a <- \"x\"",
       "1:0:a<-\"x\""},
      {"-w", Language::R, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::R, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments, POD and $#", Language::Perl, "", "my $n = $#a; # note\n=pod\n\nhidden\n\n=cut\nprint \"x\\\"'\";",
       "1:0:my$n=$#a;|2:20:|7:39:print;"},
      {"POD to the end", Language::Perl, "", "a\n=head1 X\nb",
       "1:0:a"},
      {"strings", Language::Perl, "", "$s = \"a\\\"'\" . 'b\\'\"' . $t",
       "1:0:$s=..$t"},
      {"hashes inside regular expressions are code", Language::Perl, "", "$s =~ s/#//; $t =~ s#a#b#; # note",
       "1:0:$s=~s/#//;$t=~s#a#b#;"},
      {"-m", Language::Perl, "m", "a # x",
       "1:0:a#x"},
      {"-g", Language::Perl, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Perl, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Perl, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments and strings", Language::ObjectiveC, "", "NSString *s = @\"a\\\"'\"; // x\nchar c = '\"'; /* y */ z",
       "1:0:NSString*s=@;|2:28:char c=;z"},
      {"unterminated comment", Language::ObjectiveC, "", "a /* x\ny",
       "1:0:a"},
      {"-m", Language::ObjectiveC, "m", "a // x",
       "1:0:a//x"},
      {"-g", Language::ObjectiveC, "g", "a = @\"x\"",
       "1:0:a=@\"x\""},
      {"-w", Language::ObjectiveC, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::ObjectiveC, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"nested comments and strings", Language::Dart, "", "a /* x /* y */ */ b = 'c\"\\'' + \"d'\\\"\" + e",
       "1:0:a b=++e"},
      {"triple and raw strings", Language::Dart, "", "s = '''x\n\"y\"''' + r'\\' + r\"\"\"\\\"\"\" + t",
       "1:0:s=|2:9:+++t"},
      {"unterminated triple", Language::Dart, "", "a = \"\"\"x\ny",
       "1:0:a="},
      {"-m", Language::Dart, "m", "a // x",
       "1:0:a//x"},
      {"-g", Language::Dart, "g", "a = 'x'",
       "1:0:a='x'"},
      {"-w", Language::Dart, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Dart, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
      {"comments, nested, primes and characters", Language::Haskell, "", "f x' = '\\'' -- note\n{- a {- b -} c -} g 'x' \"s\\\"'\"",
       "1:0:f x'=|2:20:g"},
      {"a lone brace and dash are code", Language::Haskell, "", "a {b} - c",
       "1:0:a{b}-c"},
      {"unterminated nested comment", Language::Haskell, "", "a {- x {- y -}\nb",
       "1:0:a"},
      {"-m", Language::Haskell, "m", "a -- x",
       "1:0:a--x"},
      {"-g", Language::Haskell, "g", "a = \"x\"",
       "1:0:a=\"x\""},
      {"-w", Language::Haskell, "w", "a  \"x\"  b",
       "1:0:a    b"},
      {"-i", Language::Haskell, "i", "a \"x\" b",
       "1:0:a|1:6:b"},
};

// Runs each row once from the start of a file. The expectations do not stop the loop, so one run
// reports all the rows that differ.
TEST(LanguagesTest, InputToUnits) {
  const bool print = std::getenv("KROV_PRINT_UNITS") != nullptr;
  // Position of the row in kCases, from 0, to match a printed line to its case.
  int index = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(languageKey(c.language)) + ": " + c.name + " (" + c.options + ")");
    const std::string units = Normalize(c.text, c.language, c.options);
    // Printed before the comparison, so the output also contains the rows that fail.
    if (print) std::printf("CASE\t%d\t%s\n", index, units.c_str());
    EXPECT_EQ(units, c.units);
    ++index;
  }
}

// The same cases behind filler lines that put the end of the reader's first
// 64 KiB block a few bytes into the case, where the look-ahead of the longer
// openers and closers has to read on: the units after the filler are the
// case's own, moved by the filler's lines and bytes.
TEST(LanguagesTest, FormsAcrossTheReaderBuffer) {
  // Repeats each row with up to six positions of the block end. A form that is recognised in one
  // block but missed when split between two shows up here and not in InputToUnits.
  for (const Case& c : kCases) {
    const std::string text = c.text;
    // The second limit is for texts shorter than six bytes. "a # x" has five, so its last round
    // puts the end of the input exactly at the end of the block.
    for (size_t into = 1; into <= 6 && into <= text.size(); ++into) {
      SCOPED_TRACE(std::string(languageKey(c.language)) + ": " + c.name + ", block end " +
                   std::to_string(into) + " bytes in");
      // The case begins this many bytes into the file. With into = 1 that is 65535, so only its
      // first byte is still in the first block.
      const size_t fillerSize = TextFileReader::kBufferSize - into;
      std::string filler;
      int lines = 0;
      // Each full line is 98 + 2 = 100 bytes. The strict comparison leaves 1 to 100 bytes for the
      // last line, so the subtraction below cannot wrap round. For 65535 bytes the loop stops at
      // 65500 after 655 lines.
      while (filler.size() + 100 < fillerSize) {
        filler += std::string(98, 'x') + ";\n";
        ++lines;
      }
      // Fills the gap exactly: 35 bytes are left in that example, 34 y and the line break. Ending
      // in a line break matters, because =begin, =pod and a shell comment at the line start are
      // recognised only there.
      filler += std::string(fillerSize - filler.size() - 1, 'y') + "\n";
      ++lines;
      const std::string units = Normalize(filler + text, c.language, c.options);
      // Move the expected units on by the filler.
      std::string expected;
      size_t start = 0;
      const std::string own = c.units;
      // The last unit sets start to one past the size, which ends the loop; <= still lets an empty
      // unit at the very end through. The check for an empty list keeps std::stoi from throwing on
      // an empty string.
      while (start <= own.size() && !own.empty()) {
        size_t end = own.find('|', start);
        if (end == std::string::npos) end = own.size();
        const std::string unit = own.substr(start, end - start);
        const size_t colon1 = unit.find(':');
        // Only the first two colons separate fields. In 1:0:s:=, the third belongs to the code and
        // stays in the text.
        const size_t colon2 = unit.find(':', colon1 + 1);
        const int line = std::stoi(unit.substr(0, colon1)) + lines;
        const size_t offset = std::stoul(unit.substr(colon1 + 1, colon2 - colon1 - 1)) + fillerSize;
        // With 656 filler lines and 65535 bytes, 1:0:a becomes |657:65535:a. The first unit gets a
        // bar too, because the output compared below starts at the bar behind the filler's last
        // unit.
        expected += "|" + std::to_string(line) + ":" + std::to_string(offset) +
                    unit.substr(colon2);
        start = end + 1;
      }
      // The first match is the case's first unit: filler lines have lower numbers, and they start
      // at multiples of 100, so their offsets do not end in the number searched for.
      const size_t fillerUnits = units.find(std::to_string(lines + 1) + ":");
      // Has to stop the test here, since substr would throw on a position derived from npos.
      ASSERT_NE(fillerUnits, std::string::npos);
      EXPECT_EQ(units.substr(fillerUnits - 1), expected);
    }
  }
}

// With neither comments nor strings skipped, every row reads like plain
// text (letters folded where the row folds them).
TEST(LanguagesTest, NothingSkippedIsPlainText) {
  // Contains openers from many of the languages, several of them never closed. A row that still
  // reacted to one of them with m and g set would lose or join text and differ from the plain
  // result.
  const std::string text =
      "a /* b */ c // d # e -- f\n\"g\" 'h' `i` [[j]] {- k -} r#\"l\"#\n=begin\n=pod\n"
      "{m} (*n*) '''o''' \\ p\n";
  // m and g are in all three, as they are the condition being tested; i and w vary how the text is
  // cut into units.
  for (const char* options : {"mg", "mgi", "mgw"}) {
    // The Text row serves as the reference, so no expected list has to be written out for this
    // input.
    const std::string plain = Normalize(text, Language::Text, options);
    std::string folded = plain;
    // Folding the finished list is enough: digits, colons and bars are unaffected, and the lengths
    // stay the same, so the offsets still fit. Only ASCII letters are handled, which is all the
    // text contains.
    for (char& c : folded) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const LanguageRow* row : LanguageRows()) {
      SCOPED_TRACE(std::string(row->key) + " " + options);
      EXPECT_EQ(Normalize(text, row->value, options), row->foldCase ? folded : plain);
    }
  }
}

// Every row of the table has a case here, or is one of the six families
// that normalizer_test.cpp covers.
TEST(LanguagesTest, EveryRowHasCases) {
  // Makes a new row outside the default set fail until kCases has at least one entry for it. The
  // failure message names the row's key.
  for (const LanguageRow* row : LanguageRows()) {
    if (row->defaultSet) continue;
    bool found = false;
    for (const Case& c : kCases) found = found || c.language == row->value;
    EXPECT_TRUE(found) << row->key;
  }
}

}  // namespace
}  // namespace krov
