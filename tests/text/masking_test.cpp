// --ignore-identifiers and --ignore-literals in every row of the language
// table: each keyword list holds words the normaliser can keep, and two
// snippets that differ only in their names give the same units.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "scratch_file.h"
#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace krov {
namespace {

// A sink that keeps nothing but the units' texts. pushUnit drops the line number and the offset,
// because a renamed copy has names of other lengths and so other offsets, which must not count as
// a difference.
class UnitTexts final : public BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  // The text comes as a pointer and a length, so it is appended by length and does not rely on a
  // closing NUL.
  void pushUnit(int32_t, int64_t, const char* text, int32_t length) override {
    // The bar goes in front of a unit once some text is there, so empty units at the very start
    // leave no trace. A bar from the source looks the same as a joint: in the Ruby snippet `{
    // |item| item.price }` gives `{|_|_._}` inside one unit.
    if (!units.empty()) units += "|";
    units.append(text, static_cast<size_t>(length));
  }
  std::string units;
};

// The units' texts joined by "|". Options: I --ignore-identifiers, L
// --ignore-literals, i word mode, g strings kept, C class work.
std::string Masked(const std::string& text, Language language, const std::string& options) {
  Settings settings;
  // The letters are matched by case: `I` masks names, while `i` asks for one unit per token. `g`
  // works the other way round from the rest, since strings are skipped unless it is given.
  settings.ignoreIdentifiers = options.find('I') != std::string::npos;
  settings.ignoreLiterals = options.find('L') != std::string::npos;
  settings.ignoreLineBreaks = options.find('i') != std::string::npos;
  settings.skipStrings = options.find('g') == std::string::npos;
  settings.classWork = options.find('C') != std::string::npos;
  ScratchFile file(text);
  UnitTexts sink(settings);
  TextFileReader reader;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
  // in a function that returns a string. A failed open is recorded and the run goes on.
  EXPECT_EQ(reader.open(file.path.c_str()), 0);
  EXPECT_EQ(SourceNormalizer().normalize(language, settings, reader, sink),
            NormalizeResult::Done);
  reader.close();
  return sink.units;
}

std::string Upper(std::string text) {
  // toupper wants a value that fits an unsigned char, so a byte above 127 has to lose its sign
  // before the call.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A keyword that is not one word token as the units show it (a capital
// missing in a row that folds case, a "?" or "!" in it) would never match.
TEST(MaskingTest, EveryKeywordStaysAsWritten) {
  // A keyword is written to a file of its own and normalised in word mode, so one that falls apart
  // into several tokens shows up as several units and fails the comparison.
  for (const LanguageRow* row : LanguageRows()) {
    if (row->value == Language::Text) {
      EXPECT_EQ(row->keywords, nullptr) << "text has no identifiers";
      continue;
    }
    // ASSERT ends the test here, since building the stream's string from a null pointer would be
    // undefined.
    ASSERT_NE(row->keywords, nullptr) << row->key;
    std::istringstream words(row->keywords);
    // The list is one string with white space between the words; an empty list would run no check
    // at all.
    for (std::string word; words >> word;) {
      SCOPED_TRACE(std::string(row->key) + ": " + word);
      // The length has to stay below kLongest, not just reach it.
      EXPECT_LT(word.size(), KeywordSet::kLongest);
      // With `L` a token such as `0x1f` comes out as 0, so a keyword that starts with a digit
      // could not stay as written.
      EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(word[0])));
      // A keyword may begin with one of the row's sigils. The sigil is punctuation and makes a
      // unit of its own in word mode, so for `$this` the expected text is `$|this`. variableSigils
      // is read up to its NUL, so a row without sigils needs an empty string there, not a null
      // pointer.
      const bool sigil = std::string_view(row->variableSigils).find(word[0]) != std::string::npos;
      const std::string units = sigil ? word.substr(0, 1) + "|" + word.substr(1) : word;
      EXPECT_EQ(Masked(word, row->value, "iIL"), units);
      if (row->keywordsIgnoreCase) {
        // In capitals the keyword must come back in capitals whether the row folds its text, as
        // SQL does, or leaves the letters alone, as PHP does, so one expectation serves both kinds
        // of row.
        EXPECT_EQ(Masked(Upper(word), row->value, "iI"), Upper(units));
      }
    }
  }
}

// One piece of code written twice with different names, and the text both must turn into. Keywords
// and punctuation have to agree in the two; letter case may differ where the row folds it, as in
// the SQL pair.
struct Snippet {
  Language language;
  const char* original;
  const char* renamed;  // the same code with other names
  const char* units;    // what both give with --ignore-identifiers --ignore-literals
};

// In the expected texts a blank is left only between two words, so `return $sum;` gives
// `return$_;`. Whether a type name stays depends on the row: `List` becomes `_` in Java and stays
// in Dart. A number becomes 0 whatever its value, as `age > 18` shows. The bars stand for line
// ends, except those around the Ruby block's parameter.
const Snippet kSnippets[] = {
    {Language::Cpp, "int total(int n) {\n  for (int i = 0; i < n; ++i) sum += i;\n  return sum;\n}",
     "int summe(int k) {\n  for (int j = 0; j < k; ++j) acc += j;\n  return acc;\n}",
     "int _(int _){|for(int _=0;_<_;++_)_+=_;|return _;|}"},
    {Language::CSharp,
     "foreach (var item in items) { if (item is null) continue; yield return item; }",
     "foreach (var e in list) { if (e is null) continue; yield return e; }",
     "foreach(var _ in _){if(_ is null)continue;yield return _;}"},
    {Language::Java, "public static int count(List<String> names) { return names.size(); }",
     "public static int tally(ArrayList<Object> xs) { return xs.length(); }",
     "public static int _(_<_>_){return _._();}"},
    {Language::Delphi, "function Total(N: Integer): Integer;\nbegin\n  Result := N * Count;\nend;",
     "function Summe(K: Integer): Integer;\nbegin\n  Result := K * Anzahl;\nend;",
     "FUNCTION _(_:INTEGER):INTEGER;|BEGIN|RESULT:=_*_;|END;"},
    {Language::VB, "Dim total As Integer = Count(items)\nIf total > 0 Then Return total",
     "Dim s As Integer = Tally(xs)\nIf s > 0 Then Return s",
     "DIM _ AS INTEGER=_(_)|IF _>0 THEN RETURN _"},
    {Language::Python,
     "class Cart:\n    def total(self, items):\n        for item in items:\n"
     "            if item is None: return len(self.items)",
     "class Basket:\n    def summe(self, xs):\n        for x in xs:\n"
     "            if x is None: return len(self.entries)",
     "class _:|def _(self,_):|for _ in _:|if _ is None:return len(self._)"},
    {Language::Go,
     "func total(xs []int) int {\n\tsum := 0\n\tfor _, x := range xs {\n\t\tsum += x\n\t}\n"
     "\treturn len(xs) + sum\n}",
     "func summe(vals []int) int {\n\tacc := 0\n\tfor _, v := range vals {\n\t\tacc += v\n\t}\n"
     "\treturn len(vals) + acc\n}",
     "func _(_[]int)int{|_:=0|for _,_:=range _{|_+=_|}|return len(_)+_|}"},
    {Language::Rust,
     "fn total(xs: &[i32]) -> Option<i32> {\n    let mut sum = 0;\n    for x in xs { sum += x; }\n"
     "    if sum > 0 { Some(sum) } else { None }\n}",
     "fn summe(vals: &[i32]) -> Maybe<i32> {\n    let mut acc = 0;\n    for v in vals { acc += v; }\n"
     "    if acc > 0 { Some(acc) } else { None }\n}",
     "fn _(_:&[i32])->_<i32>{|let mut _=0;|for _ in _{_+=_;}|if _>0{Some(_)}else{None}|}"},
    {Language::TypeScript,
     "export function total(xs: number[]): number {\n  let sum = 0;\n  for (const x of xs) sum += x;\n"
     "  return sum;\n}",
     "export function summe(vals: number[]): number {\n  let acc = 0;\n"
     "  for (const v of vals) acc += v;\n  return acc;\n}",
     "export function _(_:number[]):number{|let _=0;|for(const _ of _)_+=_;|return _;|}"},
    {Language::Kotlin,
     "fun total(xs: List<Int>): Int {\n    var sum = 0\n    for (x in xs) sum += x\n"
     "    return xs.sumOf { it }\n}",
     "fun summe(vals: Set<Int>): Int {\n    var acc = 0\n    for (v in vals) acc += v\n"
     "    return vals.fold { it }\n}",
     "fun _(_:_<Int>):Int{|var _=0|for(_ in _)_+=_|return _._{it}|}"},
    {Language::Swift,
     "func total(_ xs: [Int]) -> Int {\n    var sum = 0\n    for x in xs { sum += x }\n"
     "    return sum\n}",
     "func summe(_ vals: [Int]) -> Int {\n    var acc = 0\n    for v in vals { acc += v }\n"
     "    return acc\n}",
     "func _(_ _:[Int])->Int{|var _=0|for _ in _{_+=_}|return _|}"},
    {Language::Scala, "def total(xs: List[Int]): Int = {\n  var sum = 0\n  for (x <- xs) sum += x\n  sum\n}",
     "def summe(vals: Seq[Int]): Int = {\n  var acc = 0\n  for (v <- vals) acc += v\n  acc\n}",
     "def _(_:_[Int]):Int={|var _=0|for(_<-_)_+=_|_|}"},
    {Language::Php,
     "<?php\nfunction total(array $items) {\n    $sum = 0;\n"
     "    foreach ($items as $item) { $sum += $item; }\n    return $this->scale * $sum;\n}",
     "<?php\nfunction summe(array $xs) {\n    $acc = 0;\n"
     "    foreach ($xs as $x) { $acc += $x; }\n    return $this->factor * $acc;\n}",
     "<?php|function _(array$_){|$_=0;|foreach($_ as$_){$_+=$_;}|return$this->_*$_;|}"},
    {Language::Ruby,
     "class Cart\n  attr_reader :items\n  def total\n"
     "    @items.sum { |item| item.price } unless @items.nil?\n  end\nend",
     "class Basket\n  attr_reader :xs\n  def summe\n    @xs.sum { |x| x.cost } unless @xs.nil?\n"
     "  end\nend",
     "class _|attr_reader:_|def _|@_._{|_|_._}unless@_.nil?|end|end"},
    {Language::Shell, "for f in *.txt; do\n  if test -s $f; then echo $f; fi\ndone",
     "for name in *.log; do\n  if test -s $name; then echo $name; fi\ndone",
     "for _ in*._;do|if test-_$_;then echo$_;fi|done"},
    {Language::Sql, "select name, count(*) from users where age > 18 group by name;",
     "SELECT title, COUNT(*) FROM books WHERE pages > 18 GROUP BY title;",
     "SELECT _,COUNT(*)FROM _ WHERE _>0 GROUP BY _;"},
    {Language::Lua,
     "local function total(xs)\n  local sum = 0\n  for i, x in ipairs(xs) do sum = sum + x end\n"
     "  return sum\nend",
     "local function summe(vals)\n  local acc = 0\n  for k, v in pairs(vals) do acc = acc + v end\n"
     "  return acc\nend",
     "local function _(_)|local _=0|for _,_ in _(_)do _=_+_ end|return _|end"},
    {Language::R,
     "total <- function(xs) {\n  sum <- 0\n  for (x in xs) sum <- sum + x\n"
     "  if (is.null(xs)) return(NULL)\n  sum\n}",
     "summe <- function(vals) {\n  acc <- 0\n  for (v in vals) acc <- acc + v\n"
     "  if (is.na(vals)) return(NULL)\n  acc\n}",
     "_<-function(_){|_<-0|for(_ in _)_<-_+_|if(_._(_))return(NULL)|_|}"},
    {Language::Perl,
     "sub total {\n  my ($self, @items) = @_;\n  my $sum = 0;\n"
     "  foreach my $item (@items) { $sum += $item; }\n  return $sum;\n}",
     "sub summe {\n  my ($self, @xs) = @_;\n  my $acc = 0;\n  foreach my $x (@xs) { $acc += $x; }\n"
     "  return $acc;\n}",
     "sub _{|my($self,@_)=@_;|my$_=0;|foreach my$_(@_){$_+=$_;}|return$_;|}"},
    {Language::ObjectiveC,
     "@interface Cart : NSObject\n@property (nonatomic) NSInteger total;\n- (void)add:(id)item;\n@end",
     "@interface Basket : NSView\n@property (nonatomic) NSUInteger summe;\n- (void)put:(id)x;\n@end",
     "@interface _:_|@property(nonatomic)_ _;|-(void)_:(id)_;|@end"},
    {Language::Dart,
     "int total(List<int> xs) {\n  var sum = 0;\n  for (final x in xs) sum += x;\n  return sum;\n}",
     "int summe(List<int> vals) {\n  var acc = 0;\n  for (final v in vals) acc += v;\n  return acc;\n}",
     "int _(List<int>_){|var _=0;|for(final _ in _)_+=_;|return _;|}"},
    {Language::Haskell,
     "total :: [Int] -> Int\ntotal xs = case xs of\n  [] -> 0\n  (y:ys) -> y + total ys",
     "summe :: [Int] -> Int\nsumme vs = case vs of\n  [] -> 0\n  (w:ws) -> w + summe ws",
     "_::[Int]->Int|_ _=case _ of|[]->0|(_:_)->_+_ _"},
};

TEST(MaskingTest, RenamedCopiesGiveTheSameUnitsInEveryLanguage) {
  for (const Snippet& s : kSnippets) {
    SCOPED_TRACE(languageKey(s.language));
    // Both versions are held against a text written by hand and not against each other: a
    // normaliser that masked the keywords too would still make the pair equal.
    EXPECT_EQ(Masked(s.original, s.language, "IL"), s.units);
    EXPECT_EQ(Masked(s.renamed, s.language, "IL"), s.units);
  }
  for (const LanguageRow* row : LanguageRows()) {
    // A row without keywords masks no names and needs no snippet. For the others this loop makes a
    // newly added language fail until it has a snippet, which the loop above could not notice.
    if (row->keywords == nullptr) continue;
    bool found = false;
    for (const Snippet& s : kSnippets) found = found || s.language == row->value;
    EXPECT_TRUE(found) << row->key << " has keywords but no snippet";
  }
}

// A word that is a keyword in some language but a name in the file's own is
// masked as any name: `BufferedReader in` and `BufferedReader br` are the
// same code. Where the language does reserve it, it stays.
TEST(MaskingTest, WordsReservedOnlyElsewhereAreNames) {
  // The same word can fall on either side: `function` is a name in Java and stays in TypeScript,
  // and `in` is a name in Java and stays in Python. Kotlin's `data` becomes `_` both as a variable
  // and in front of `class`, while `field` and `get` stay. The preprocessor words `define`,
  // `ifdef` and `endif` stay in C++.
  const struct {
    Language language;
    const char* text;
    const char* units;
  } cases[] = {
      {Language::Java, "BufferedReader in = open(); String s = in.readLine();",
       "_ _=_();_ _=_._();"},
      {Language::Java, "Function<Integer, Integer> function = of(let); sb.delete(with);",
       "_<_,_>_=_(_);_._(_);"},
      {Language::Java, "var await = export(typeof, undefined, async, debugger);",
       "var _=_(_,_,_,_);"},
      {Language::Java, "for (int x : xs) yield x;", "for(int _:_)yield _;"},
      {Language::Cpp, "string line; getline(cin, line); int error = 0;",
       "_ _;_(_,_);int _=0;"},
      {Language::Cpp, "#define N 5\n#ifdef N\n#endif", "#define _ 0|#ifdef _|#endif"},
      {Language::Kotlin, "val data = value(file, param, property, receiver, delegate)",
       "val _=_(_,_,_,_,_)"},
      {Language::Kotlin, "data class P(val x: Int) { val y get() = field }",
       "_ class _(val _:Int){val _ get()=field}"},
      {Language::TypeScript, "for (const k in o) function f() { let v = typeof k; }",
       "for(const _ in _)function _(){let _=typeof _;}"},
      {Language::Python, "for x in xs: pass", "for _ in _:pass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Masked(c.text, c.language, "IL"), c.units);
  }
}

// Class work keeps the names a file takes from a library: after a member
// access (. :: ->), a name the file never writes on its own, nor after
// this. or self. Renaming cannot change them; the file's own names, fields
// and methods included, are masked as ever, wherever they stand.
TEST(MaskingTest, ClassWorkKeepsTheNamesOfLibraries) {
  // In the first case `in`, `nextInt` and `length` stand only after a dot and stay, while
  // `Scanner` and `System` also stand alone and go. In the second, `int count;` and `void add()`
  // make both names the file's own, so `p.count = q.add()` gives `_._=_._()`. In the third, the
  // variable `out` also masks the `out` of `System.out`, but `println` stays.
  const struct {
    const char* name;
    Language language;
    const char* text;
    const char* units;
  } cases[] = {
      {"library calls and fields stay; the file's own variables and types go", Language::Java,
       "Scanner sc = new Scanner(System.in); int n = sc.nextInt(); int m = a.length;",
       "_ _=new _(_.in);int _=_.nextInt();int _=_.length;"},
      {"a field or method the file declares is its own after a dot too", Language::Java,
       "class P { int count; void add() { this.count++; p.count = q.add(); } }",
       "class _{int _;void _(){this._++;_._=_._();}}"},
      {"a library name the file also uses on its own is masked everywhere", Language::Java,
       "String out = x; System.out.println(out);", "_ _=_;_._.println(_);"},
      {"Python: attributes set on self are the file's own", Language::Python,
       "def add(self, x):\n    self.items.append(x)\n    return math.sqrt(self.count)",
       "def _(self,_):|self._.append(_)|return _.sqrt(self._)"},
      {"C++: :: and -> are member accesses", Language::Cpp,
       "struct N { N* next; }; std::sort(v.begin(), v.end()); p->next = q->size();",
       "struct _{_*_;};_::sort(_.begin(),_.end());_->_=_->size();"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Masked(c.text, c.language, "ILC"), c.units);
  }
  // Renamed, a copy still gives the same units; without class work every
  // name is masked.
  const char* renamed = "Scanner s = new Scanner(System.in); int k = s.nextInt(); int m = b.length;";
  // cases[0] is picked by its place, so the `Scanner` case has to stay first in the table. The
  // copy renames `sc`, `n`, `m` and `a`, which stand on their own, and leaves the library names as
  // they are.
  EXPECT_EQ(Masked(renamed, Language::Java, "ILC"), Masked(cases[0].text, Language::Java, "ILC"));
  // The same text without `C`: `nextInt` and `length` become `_` as well, so a call to another
  // library method would give the same units.
  EXPECT_EQ(Masked(cases[0].text, Language::Java, "IL"), "_ _=new _(_._);int _=_._();int _=_._;");
}

// How each row tells a name from a keyword: letter case, variable sigils.
TEST(MaskingTest, CaseAndSigilsFollowTheRow) {
  // A sigil changes how the word after it is looked up. In `$array = array()` the first word is a
  // name and the second a keyword, while `$this` stays together with its sigil. Perl's `%env` is
  // masked and `%ENV` is not, so there the letter case counts. TypeScript's row has no `$` sigil,
  // so in `$this` the word is looked up as if it stood alone and stays.
  const struct {
    const char* name;
    Language language;
    const char* options;
    const char* text;
    const char* units;
  } cases[] = {
      {"PHP keywords in any case, names keep theirs", Language::Php, "I",
       "FOREACH ($list As $Item) Echo Count($list);", "FOREACH($_ As$_)Echo _($_);"},
      {"a PHP variable named like a keyword is a name", Language::Php, "I",
       "$array = array(); $class = $this;", "$_=array();$_=$this;"},
      {"SQL folds case, keywords and names alike", Language::Sql, "I",
       "Select Id From Orders", "SELECT _ FROM _"},
      {"Perl: sigils make names, listed variables stay", Language::Perl, "I",
       "%env = %ENV; @list = @ARGV; $keys = keys %h;", "%_=%ENV;@_=@ARGV;$_=keys%_;"},
      {"Ruby instance and global variables", Language::Ruby, "I", "@end = $if if end",
       "@_=$_ if end"},
      {"shell variables", Language::Shell, "I", "$if && if test $done; then done",
       "$_&&if test$_;then done"},
      {"a sigil only where the row has it", Language::TypeScript, "I", "$this = $el",
       "$this=$_"},
      {"word mode keeps the sigil's effect", Language::Php, "iI", "$this $for for",
       "$|this|$|_|for"},
      {"literals in a row beyond the six families", Language::Python, "L",
       "x = 42 + 0x1f + 1e5", "x=0+0+0"},
      {"a kept string is one literal", Language::Python, "gL", "s = 'ab' + \"c\"", "s=0+0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The options come from the case, since some rows need word mode, kept strings or literals
    // without name masking.
    EXPECT_EQ(Masked(c.text, c.language, c.options), c.units);
  }
}

}  // namespace
}  // namespace krov
