/*
 * Builds one table with a row for each supported language, holding its comment, string and import
 * forms, its keywords, names and file extensions, and answers lookups in it. Small helpers fill in
 * single forms; the six classic rows are added first and the others after them, and the lookups
 * scan in that order, so the first matching row wins. The table is built on first use and left
 * unchanged afterwards, which lets callers hold references and pointers into it. Keyword lists are
 * split into sets apart from the table, when a keyword set is first asked for.
 */
#include "text/language.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "common/ascii.h"
#include "platform/file_system.h"

namespace krov {
namespace {

// Pass atWordStart for a mark that can also stand inside a word: the shell and Perl rows do so for
// `#`, which also occurs in forms such as `$#`.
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

// Builds on Plain, so just the escapes and the line rule differ. Without multiLine an unclosed
// quote costs no more than the rest of its line; Rust's double quote, TypeScript's backtick and
// both PHP quotes pass true because their constants may run over several lines.
StringForm Escaped(char quote, bool multiLine = false) {
  StringForm form = Plain(quote);
  form.backslash = true;
  form.multiLine = multiLine;
  return form;
}

// Takes a finished form and adds the tripled quote to it, so the single quote keeps its own escape
// rule. The two backslash flags are separate because they can differ: in Kotlin and Scala a
// backslash escapes in an ordinary string but is a plain character in a triple-quoted one.
StringForm Triple(StringForm form, bool tripleBackslash) {
  form.triple = true;
  form.tripleBackslash = tripleBackslash;
  return form;
}

// For a quote that does not always open a constant: in Rust `'a'` is a character but `'a` alone is
// a lifetime. Escapes stay on so that `'\''` ends at its last quote and not at the escaped one.
StringForm CharacterOnly(char quote) {
  StringForm form = Escaped(quote);
  form.characterOnly = true;
  return form;
}

// Both opening and notBefore are lists of whole tokens separated by blanks, because the import
// filter compares them token by token. The opening must match from the first token of a line; if
// the token right after it is one of notBefore, the line is ordinary code. An empty notBefore
// refuses nothing.
ImportForm Import(const char* opening, ImportEnd end = ImportEnd::Line,
                  const char* notBefore = "") {
  ImportForm form;
  form.opening = opening;
  form.end = end;
  form.notBefore = notBefore;
  return form;
}

// The row keeps the pointers it is given, so every argument must be text that lives as long as the
// program, as literals do. keywords is left alone here: a row that sets none gets no keyword set.
LanguageRow Row(Language value, const char* key, const char* name, const char* names,
                const char* extensions) {
  LanguageRow row;
  row.value = value;
  row.key = key;
  row.name = name;
  row.names = names;
  row.extensions = extensions;
  // ListHas scans this list with strchr, so it has to be a string even when there is nothing in
  // it. An empty list matches no extension.
  row.defaultOnlyExtensions = "";
  row.rawPrefixes = "";
  row.stringPrefixes = "";
  return row;
}

// The keyword lists of the six families (text has none). The preprocessor's
// words are kept but for line and error, names far more often than
// directives (getline(cin, line)).
constexpr const char* kCppKeywords =
    "alignas alignof and asm auto bool break case catch char char16_t char32_t class const "
    "const_cast constexpr continue decltype default define defined delete do double "
    "dynamic_cast elif else endif enum explicit export extern false final float for "
    "friend goto if ifdef ifndef include inline int long mutable namespace new noexcept "
    "not nullptr operator or override pragma private protected public register "
    "reinterpret_cast restrict return short signed sizeof static static_assert static_cast "
    "struct switch template this throw true try typedef typeid typename undef union unsigned "
    "using virtual void volatile wchar_t while _Bool";
// Java's reserved words, its literal words, and var and yield, which stand
// where a keyword does. JavaScript's own words (function, in, of, let...)
// are names here: `in` and `function` are common Java names (BufferedReader
// in). The .js files a default run reads as Java are masked by these words
// too; with --all-languages they are read as JavaScript, with its own.
constexpr const char* kJavaKeywords =
    "abstract assert boolean break byte case catch char class const continue default do "
    "double else enum extends false final finally float for goto if implements import "
    "instanceof int interface long native new null package private protected public return "
    "short static strictfp super switch synchronized this throw throws transient true try "
    "var void volatile while yield";
// Contextual words such as get, set, value, where and partial are in the list, so a variable with
// one of these names counts as a keyword too.
constexpr const char* kCSharpKeywords =
    "abstract as async await base bool break byte case catch char checked class const "
    "continue decimal default delegate do double else enum event explicit extern false "
    "finally fixed float for foreach get goto if implicit in int interface internal is lock "
    "long namespace new null object operator out override params partial private protected "
    "public readonly ref return sbyte sealed set short sizeof stackalloc static string "
    "struct switch this throw true try typeof uint ulong unchecked unsafe ushort using value "
    "var virtual void volatile where while yield";
// Written in capitals because the row folds case and so shows its words that way. KeywordSet does
// not fold this list, as the row leaves keywordsIgnoreCase alone; an entry in small letters would
// not match a folded word.
constexpr const char* kDelphiKeywords =
    "AND ARRAY AS ASM BEGIN BOOLEAN CASE CHAR CLASS CONST CONSTRUCTOR DESTRUCTOR DIV DO "
    "DOWNTO ELSE END EXCEPT EXPORTS FALSE FILE FINALIZATION FINALLY FOR FUNCTION GOTO IF "
    "IMPLEMENTATION IN INHERITED INITIALIZATION INLINE INTEGER INTERFACE IS LABEL LIBRARY MOD "
    "NIL NOT OBJECT OF OR OUT OVERRIDE PACKED PRIVATE PROCEDURE PROGRAM PROPERTY PROTECTED "
    "PUBLIC PUBLISHED RAISE REAL RECORD REPEAT RESOURCESTRING RESULT SET SHL SHR STRING THEN "
    "THREADVAR TO TRUE TRY TYPE UNIT UNTIL USES VAR VIRTUAL WHILE WITH XOR";
constexpr const char* kVbKeywords =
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
    "USING VARIANT WEND WHEN WHILE WITH WITHEVENTS WRITEONLY XOR";

// The six classic families keep their simple rules: no escapes, a constant
// ends at the first quote of its kind or at its line's end. A default run
// reads only these rows, and its reports must stay the same bytes.
void AddClassicRows(std::vector<LanguageRow>& rows) {
  // The C# and Java rows start as copies of this one. A change to its comments, strings or
  // character quote therefore reaches all three, and whatever must differ has to be overwritten in
  // the copy.
  LanguageRow cpp = Row(Language::Cpp, "c++", "C++", "C++", "c,cpp,h,hpp,cxx,cc");
  cpp.defaultSet = true;
  cpp.lineComments[0] = Line("//");
  cpp.blockComments[0] = Block("/*", "*/", false);
  cpp.strings[0] = Plain('"');
  cpp.characterQuote = '\'';
  cpp.keywords = kCppKeywords;
  // `#` and the word are separate tokens. For `#include <a.h>` the `#` leaves all three forms
  // possible, `include` leaves just this one and completes it, and the next token starts the
  // import. include_next needs its own form because a token must match in full.
  cpp.imports[0] = Import("# include");
  cpp.imports[1] = Import("# include_next");
  cpp.imports[2] = Import("# import");
  rows.push_back(cpp);

  LanguageRow csharp = cpp;
  csharp.value = Language::CSharp;
  csharp.key = "c#";
  csharp.name = "C#";
  csharp.names = "C#";
  csharp.extensions = "cs";
  csharp.keywords = kCSharpKeywords;
  // "using (" and "using var" begin a statement and a declaration.
  csharp.imports[0] = Import("using", ImportEnd::Line, "( var");
  // Needs its own form: matching begins at the line's first token, so `using` alone does not match
  // a line that starts with `global`.
  csharp.imports[1] = Import("global using");
  // For `namespace A.B {` the name is dropped but the brace stays, so the body and its closing
  // brace remain balanced code. A `;` or the end of the line ends the import as well, which covers
  // `namespace A.B;` and a brace on the next line.
  csharp.imports[2] = Import("namespace", ImportEnd::BeforeBrace);
  // A form without an opening ends the list; the filter's loop stops at the first one it meets.
  csharp.imports[3] = ImportForm();
  rows.push_back(csharp);

  LanguageRow delphi = Row(Language::Delphi, "delphi", "Delphi", "DELPHI", "pas,dpr,dpk,inc");
  delphi.defaultSet = true;
  delphi.foldCase = true;
  delphi.lineComments[0] = Line("//");
  delphi.blockComments[0] = Block("(*", "*)", false);
  // The one block form in the table that turns lineBreakWhenSpanning off; the `(*` form of the
  // same language keeps it on.
  delphi.blockComments[1] = Block("{", "}", false, false);
  delphi.strings[0] = Plain('\'');
  delphi.keywords = kDelphiKeywords;
  // The opening may be in small letters although the row folds case, since the filter raises a-z
  // before comparing: `uses` is matched against `USES`. With Semicolon the line breaks between the
  // units do not end the clause.
  delphi.imports[0] = Import("uses", ImportEnd::Semicolon);
  rows.push_back(delphi);

  LanguageRow java = cpp;
  java.value = Language::Java;
  java.key = "java";
  java.name = "Java";
  java.names = "JAVA";
  java.extensions = "java,jad,jsl";
  java.defaultOnlyExtensions = "js";
  java.keywords = kJavaKeywords;
  // The row also reads .js, where import() and import.meta are expressions.
  java.imports[0] = Import("import", ImportEnd::Line, "( .");
  java.imports[1] = Import("package");
  // Clears the `# import` form copied from the C++ row. Left in place, it would still count as an
  // import form of this language.
  java.imports[2] = ImportForm();
  rows.push_back(java);

  // No comments, strings, keywords or imports: the row exists so that text files are recognised,
  // and languageKeywords gives null for it.
  LanguageRow text = Row(Language::Text, "text", "Text", "TEXT", "txt");
  text.defaultSet = true;
  rows.push_back(text);

  LanguageRow vb = Row(Language::VB, "vb", "VB", "VB", "bas,vbs,vb,cls,frm");
  vb.defaultSet = true;
  vb.foldCase = true;
  vb.lineComments[0] = Line("'");
  vb.strings[0] = Plain('"');
  vb.keywords = kVbKeywords;
  vb.imports[0] = Import("imports");
  rows.push_back(vb);
}

// The keyword lists of the other rows. Beyond the reserved words and the
// literal words, each keeps the built-in names that stand where another
// language has a keyword or an operator (Python's self, len and
// isinstance, Go's make and append, basic type names such as Kotlin's Int),
// but no library names: a call of print or println is masked as any call.
// Soft words that are names far more often than keywords are names
// (Kotlin's data, value, and file, param and the other targets of an
// annotation).
constexpr const char* kPythonKeywords =
    "False None True and as assert async await break case class continue def del elif else "
    "except finally for from global if import in is lambda match nonlocal not or pass raise "
    "return try type while with yield self cls super len isinstance int float str bool list "
    "dict set tuple bytes object";
constexpr const char* kGoKeywords =
    "break case chan const continue default defer else fallthrough for func go goto if import "
    "interface map package range return select struct switch type var true false iota nil any "
    "bool byte comparable complex64 complex128 error float32 float64 int int8 int16 int32 "
    "int64 rune string uint uint8 uint16 uint32 uint64 uintptr append cap close copy delete "
    "len make new panic recover";
constexpr const char* kRustKeywords =
    "as async await break const continue crate dyn else enum extern false fn for if impl in "
    "let loop match mod move mut pub ref return self Self static struct super trait true type "
    "union unsafe use where while abstract become box do final macro macro_rules override "
    "priv try typeof unsized virtual yield i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 "
    "usize f32 f64 bool char str Some None Ok Err";
// One row covers both TypeScript and JavaScript files, so type words such as keyof, number and
// readonly count as keywords in a .js file read through it.
constexpr const char* kTypeScriptKeywords =
    "abstract any as async await bigint boolean break case catch class const constructor "
    "continue debugger declare default delete do else enum export extends false finally for "
    "from function get if implements import in infer instanceof interface is keyof let "
    "module namespace never new null number object of package private protected public "
    "readonly require return satisfies set static string super switch symbol this throw true "
    "try type typeof undefined unique unknown var void while with yield NaN Infinity "
    "arguments";
constexpr const char* kKotlinKeywords =
    "as break class continue do else false for fun if in interface is null object package "
    "return super this throw true try typealias typeof val var when while by catch "
    "constructor dynamic field finally get import init "
    "set where abstract actual annotation companion const crossinline "
    "enum expect external final infix inline inner internal lateinit noinline open operator "
    "out override private protected public reified sealed suspend tailrec vararg it Any "
    "Boolean Byte Char Double Float Int Long Nothing Short String Unit Array";
constexpr const char* kSwiftKeywords =
    "associatedtype class deinit enum extension fileprivate func import init inout internal "
    "let open operator private precedencegroup protocol public rethrows static struct "
    "subscript typealias var break case catch continue default defer do else fallthrough for "
    "guard if in repeat return throw switch where while Any as await false is nil self Self "
    "super throws true try async actor some any associativity convenience didSet dynamic "
    "final get indirect infix lazy left mutating none nonmutating optional override postfix "
    "precedence prefix required right set unowned weak willSet Int Double Float Bool String "
    "Character Void";
// Covers Scala 2 and Scala 3 together: forSome belongs to the older language, given, derives and
// opaque to the newer one.
constexpr const char* kScalaKeywords =
    "abstract case catch class def do else enum export extends false final finally for "
    "forSome given if implicit import lazy match new null object override package private "
    "protected return sealed super then this throw trait true try type val var while with "
    "yield as derives end extension infix inline opaque open transparent using Int Long "
    "Short Byte Double Float Boolean Char String Unit Any AnyRef Nothing Null Array None Some "
    "Nil";
// Matched in any letter case. $this is the object itself, not a name; php
// is the opening tag's.
constexpr const char* kPhpKeywords =
    "php abstract and array as break callable case catch class clone const continue declare "
    "default die do echo else elseif empty enddeclare endfor endforeach endif endswitch "
    "endwhile enum eval exit extends false final finally fn for foreach function global goto "
    "if implements include include_once instanceof insteadof interface isset list match "
    "namespace new null or parent print private protected public readonly require "
    "require_once return self static switch throw trait true try unset use var while xor "
    "yield int float bool string void mixed iterable object never $this __CLASS__ __DIR__ "
    "__FILE__ __FUNCTION__ __LINE__ __METHOD__ __NAMESPACE__ __TRAIT__";
// Ruby's keyword-like methods stay too: require, include, attr_accessor,
// private, raise, lambda.
constexpr const char* kRubyKeywords =
    "BEGIN END alias and begin break case class def defined do else elsif end ensure false "
    "for if in module next nil not or redo rescue retry return self super then true undef "
    "unless until when while yield __method__ __FILE__ __LINE__ __ENCODING__ __dir__ require "
    "require_relative include extend prepend attr_accessor attr_reader attr_writer private "
    "protected public raise loop lambda proc";
// A shell's builtins are its statements: echo, read and cd stay, the
// commands a script runs are names.
constexpr const char* kShellKeywords =
    "if then else elif fi case esac for select while until do done in function time coproc "
    "alias bg bind break builtin caller cd command compgen complete continue declare dirs "
    "disown echo enable eval exec exit export false fc fg getopts hash help history jobs "
    "kill let local logout mapfile popd printf pushd pwd read readarray readonly return set "
    "shift shopt source suspend test times trap true type typeset ulimit umask unalias unset "
    "wait";
// In capitals: the row folds case.
constexpr const char* kSqlKeywords =
    "ADD ALL ALTER AND ANY AS ASC AUTO_INCREMENT AVG BEGIN BETWEEN BIGINT BOOLEAN BY CASCADE "
    "CASE CAST CHAR CHECK COALESCE COLUMN COMMIT CONSTRAINT COUNT CREATE CROSS CURRENT_DATE "
    "CURRENT_TIMESTAMP DATABASE DATE DATETIME DECIMAL DECLARE DEFAULT DELETE DESC DISTINCT "
    "DOUBLE DROP ELSE END EXCEPT EXISTS FALSE FETCH FLOAT FOREIGN FROM FULL FUNCTION GRANT "
    "GROUP HAVING IF IN INDEX INNER INSERT INT INTEGER INTERSECT INTO IS JOIN KEY LEFT LIKE "
    "LIMIT MAX MIN NOT NULL NUMERIC OFFSET ON OR ORDER OUTER OVER PARTITION PRIMARY "
    "PROCEDURE REFERENCES REPLACE RETURN RETURNS REVOKE RIGHT ROLLBACK ROW ROWS SELECT SET "
    "SMALLINT SUM TABLE TEXT THEN TIME TIMESTAMP TOP TRANSACTION TRIGGER TRUE TRUNCATE UNION "
    "UNIQUE UPDATE USE USING VALUES VARCHAR VIEW WHEN WHERE WITH";
constexpr const char* kLuaKeywords =
    "and break do else elseif end false for function goto if in local nil not or repeat "
    "return then true until while self require";
constexpr const char* kRKeywords =
    "if else repeat while function for in next break TRUE FALSE NULL Inf NaN NA NA_integer_ "
    "NA_real_ NA_character_ NA_complex_ return library require source";
// Perl's named operators stay (defined, push, keys, map, ...), and so do
// the variables the language gives a program: @ARGV, %ENV, $self.
constexpr const char* kPerlKeywords =
    "if elsif else unless while until for foreach do last next redo goto return sub my our "
    "local state package use no require and or not xor eq ne lt gt le ge cmp x q qq qw qr m "
    "s tr y die eval defined undef ref bless wantarray shift unshift push pop splice keys "
    "values each delete exists scalar length sort reverse map grep join split BEGIN END "
    "__END__ __DATA__ __FILE__ __LINE__ __PACKAGE__ STDIN STDOUT STDERR @ARGV $ARGV %ENV "
    "$ENV $self";
// Objective-C's words beside those of C and C++ (.mm files are
// Objective-C++); "@interface" reads as "@" and "interface".
constexpr const char* kObjectiveCWords =
    "interface implementation end protocol property synthesize dynamic selector optional "
    "required autoreleasepool encode synchronized finally self super nil Nil YES NO id BOOL "
    "SEL IMP instancetype in out inout bycopy byref oneway nonatomic atomic strong weak "
    "retain assign copy readonly readwrite nullable nonnull __block __weak __strong NULL";
constexpr const char* kDartKeywords =
    "abstract as assert async await base break case catch class const continue covariant "
    "default deferred do dynamic else enum export extends extension external factory false "
    "final finally for Function get hide if implements import in interface is late library "
    "mixin new null of on operator part required rethrow return sealed set show static super "
    "switch sync this throw true try type typedef var void when while with yield int double "
    "num bool String List Map Set Object Never Null";
constexpr const char* kHaskellKeywords =
    "case class data default deriving do else foreign if import in infix infixl infixr "
    "instance let module newtype of then type where qualified as hiding forall mdo family "
    "role pattern True False Nothing Just Left Right otherwise return Int Integer Double "
    "Float Bool Char String IO Maybe Either";

// The row stores a bare pointer, so the joined text must outlive it; a local string would leave
// the pointer dangling. The blank in the middle keeps the last word of the first list and the
// first of the second from becoming one word. A word in both lists does no harm, as the lists end
// up in a set.
const char* ObjectiveCKeywords() {
  static const std::string words = std::string(kCppKeywords) + " " + kObjectiveCWords;
  return words.c_str();
}

// The rows beyond the six families. What each one follows, and what it
// keeps as code because one pass cannot follow it, is listed in docs/languages.md.
void AddOtherRows(std::vector<LanguageRow>& rows) {
  // None of the rows in this function sets defaultSet. They are found by path just with
  // allLanguages or when the caller names one as alsoKnown, so a row added here leaves default
  // runs as they are.
  LanguageRow python = Row(Language::Python, "python", "Python", "PYTHON,PY", "py,pyw,pyi");
  python.lineComments[0] = Line("#");
  // Two-letter prefixes are listed in both orders, since Python accepts `rb` as well as `br`.
  python.stringPrefixes = "r,b,f,u,rb,br,fr,rf";
  python.strings[0] = Triple(Escaped('"'), true);
  python.strings[1] = Triple(Escaped('\''), true);
  python.imports[0] = Import("import");
  // A bracketed list may run over several lines. In `from m import (` the bracket raises the
  // filter's depth to 1, so the line breaks after it do not end the import; `)` brings it back to
  // 0 and the next line break ends it.
  python.imports[1] = Import("from");
  python.keywords = kPythonKeywords;
  rows.push_back(python);

  LanguageRow go = Row(Language::Go, "go", "Go", "GO,GOLANG", "go");
  go.lineComments[0] = Line("//");
  go.blockComments[0] = Block("/*", "*/", false);
  go.strings[0] = Escaped('"');
  go.strings[1] = Escaped('\'');
  // Go's raw string: Plain because a backslash before the closing backtick does not escape it,
  // then multiLine because it may span lines.
  go.strings[2] = Plain('`');
  go.strings[2].multiLine = true;
  go.imports[0] = Import("import");
  go.imports[1] = Import("package");
  go.keywords = kGoKeywords;
  rows.push_back(go);

  LanguageRow rust = Row(Language::Rust, "rust", "Rust", "RUST,RS", "rs");
  rust.lineComments[0] = Line("//");
  rust.blockComments[0] = Block("/*", "*/", true);
  rust.strings[0] = Escaped('"', true);
  rust.strings[1] = CharacterOnly('\'');
  rust.rawPrefixes = "r,br,cr";
  // rawPrefixes is a subset of this list. `b` and `c` appear here alone because they change the
  // type of the string but leave its escapes working.
  rust.stringPrefixes = "b,r,br,c,cr";
  rust.hashRaw = true;
  // In Rust a string with hashes has a letter in front, as in `r#"..."#`. Swift writes `#"..."#`
  // with no letter, so its row sets hashRaw without this flag.
  rust.hashRawNeedsPrefix = true;
  rust.imports[0] = Import("use", ImportEnd::Semicolon);
  // `pub` also begins ordinary items. For `pub fn` in word mode the filter holds `pub` back, finds
  // that `fn` fits no form and releases it, so both words stay in the text.
  rust.imports[1] = Import("pub use", ImportEnd::Semicolon);
  rust.imports[2] = Import("extern crate", ImportEnd::Semicolon);
  rust.keywords = kRustKeywords;
  rows.push_back(rust);

  LanguageRow typescript = Row(Language::TypeScript, "typescript", "TypeScript",
                               "TYPESCRIPT,TS,JAVASCRIPT,JS", "ts,tsx,mts,cts,js,jsx,mjs,cjs");
  typescript.lineComments[0] = Line("//");
  typescript.blockComments[0] = Block("/*", "*/", false);
  typescript.strings[0] = Escaped('"');
  typescript.strings[1] = Escaped('\'');
  typescript.strings[2] = Escaped('`', true);
  // `import(` and `import.` begin expressions, so these two tokens deny the import. A list such as
  // `import {` with its names on the lines below stays one import, because the open brace keeps
  // the depth above 0 until it closes.
  typescript.imports[0] = Import("import", ImportEnd::Line, "( .");
  typescript.keywords = kTypeScriptKeywords;
  rows.push_back(typescript);

  LanguageRow kotlin = Row(Language::Kotlin, "kotlin", "Kotlin", "KOTLIN,KT", "kt,kts");
  kotlin.lineComments[0] = Line("//");
  kotlin.blockComments[0] = Block("/*", "*/", true);
  kotlin.strings[0] = Triple(Escaped('"'), false);
  kotlin.strings[1] = CharacterOnly('\'');
  kotlin.imports[0] = Import("import");
  kotlin.imports[1] = Import("package");
  kotlin.keywords = kKotlinKeywords;
  rows.push_back(kotlin);

  LanguageRow swift = Row(Language::Swift, "swift", "Swift", "SWIFT", "swift");
  swift.lineComments[0] = Line("//");
  swift.blockComments[0] = Block("/*", "*/", true);
  swift.strings[0] = Triple(Escaped('"'), true);
  swift.hashRaw = true;
  swift.imports[0] = Import("import");
  // At three tokens this is the longest opening in the table. Word mode holds back every token of
  // a possible opening, so kImportOpeningWords must be at least 3; a longer opening needs a larger
  // limit.
  swift.imports[1] = Import("@ testable import");
  swift.keywords = kSwiftKeywords;
  rows.push_back(swift);

  LanguageRow scala = Row(Language::Scala, "scala", "Scala", "SCALA", "scala,sc");
  scala.lineComments[0] = Line("//");
  scala.blockComments[0] = Block("/*", "*/", true);
  scala.strings[0] = Triple(Escaped('"'), false);
  scala.strings[1] = CharacterOnly('\'');
  scala.stringPrefixes = "s,f,raw";
  scala.imports[0] = Import("import");
  // A package clause may open a body in braces.
  scala.imports[1] = Import("package", ImportEnd::BeforeBrace);
  scala.keywords = kScalaKeywords;
  rows.push_back(scala);

  LanguageRow php = Row(Language::Php, "php", "PHP", "PHP", "php,phtml");
  php.lineComments[0] = Line("//");
  php.lineComments[1] = Line("#");
  php.blockComments[0] = Block("/*", "*/", false);
  // Both PHP quotes may span lines, unlike most single and double quotes in this table.
  php.strings[0] = Escaped('"', true);
  php.strings[1] = Escaped('\'', true);
  php.imports[0] = Import("use", ImportEnd::Semicolon);
  php.imports[1] = Import("namespace", ImportEnd::BeforeBrace);
  php.imports[2] = Import("require", ImportEnd::Semicolon);
  php.imports[3] = Import("require_once", ImportEnd::Semicolon);
  php.imports[4] = Import("include_once", ImportEnd::Semicolon);
  php.keywords = kPhpKeywords;
  // PHP's keywords match in any case, but its names do not all do so. This flag folds case for the
  // keyword lookup alone, whereas foldCase shows the letters of the units as capitals.
  php.keywordsIgnoreCase = true;
  php.variableSigils = "$";
  rows.push_back(php);

  LanguageRow ruby = Row(Language::Ruby, "ruby", "Ruby", "RUBY,RB", "rb,rake");
  ruby.lineComments[0] = Line("#");
  ruby.strings[0] = Escaped('"');
  ruby.strings[1] = Escaped('\'');
  ruby.special = SpecialForm::RubyBeginEnd;
  ruby.imports[0] = Import("require");
  // With 16 characters this is the longest word in any opening. The filter copies held tokens into
  // HeldToken::text, so kImportWordBytes must not be below 16.
  ruby.imports[1] = Import("require_relative");
  ruby.keywords = kRubyKeywords;
  ruby.variableSigils = "$@";
  rows.push_back(ruby);

  LanguageRow shell = Row(Language::Shell, "shell", "Shell", "SHELL,SH,BASH", "sh,bash,zsh,ksh");
  shell.lineComments[0] = Line("#", true);
  shell.strings[0] = Escaped('"');
  shell.strings[1] = Plain('\'');
  shell.imports[0] = Import("source");
  shell.keywords = kShellKeywords;
  shell.variableSigils = "$";
  rows.push_back(shell);

  LanguageRow sql = Row(Language::Sql, "sql", "SQL", "SQL", "sql");
  sql.foldCase = true;
  sql.lineComments[0] = Line("--");
  sql.blockComments[0] = Block("/*", "*/", false);
  sql.strings[0] = Plain('\'');
  sql.keywords = kSqlKeywords;
  rows.push_back(sql);

  LanguageRow lua = Row(Language::Lua, "lua", "Lua", "LUA", "lua");
  lua.lineComments[0] = Line("--");
  lua.strings[0] = Escaped('"');
  lua.strings[1] = Escaped('\'');
  lua.longBrackets = true;
  // Only a line that begins with `require` matches. `local m = require "m"` opens with `local`,
  // which fits no form, so the whole line stays as code.
  lua.imports[0] = Import("require");
  lua.keywords = kLuaKeywords;
  rows.push_back(lua);

  LanguageRow r = Row(Language::R, "r", "R", "R", "r");
  r.lineComments[0] = Line("#");
  r.strings[0] = Escaped('"');
  r.strings[1] = Escaped('\'');
  r.imports[0] = Import("library");
  r.imports[1] = Import("require");
  r.imports[2] = Import("source");
  r.keywords = kRKeywords;
  rows.push_back(r);

  LanguageRow perl = Row(Language::Perl, "perl", "Perl", "PERL,PL", "pl,pm");
  perl.lineComments[0] = Line("#", true);
  perl.strings[0] = Escaped('"');
  perl.strings[1] = Escaped('\'');
  perl.special = SpecialForm::PerlPod;
  perl.imports[0] = Import("use", ImportEnd::Semicolon);
  perl.imports[1] = Import("require", ImportEnd::Semicolon);
  perl.keywords = kPerlKeywords;
  // The keyword list holds both `@ARGV` and `$ARGV`, and both `%ENV` and `$ENV`, because Perl
  // writes one element of an array or hash with `$`.
  perl.variableSigils = "$@%";
  rows.push_back(perl);

  LanguageRow objc = Row(Language::ObjectiveC, "objective-c", "Objective-C", "OBJECTIVE-C,OBJC",
                         "m,mm");
  objc.lineComments[0] = Line("//");
  objc.blockComments[0] = Block("/*", "*/", false);
  objc.strings[0] = Escaped('"');
  objc.strings[1] = Escaped('\'');
  objc.imports[0] = Import("# import");
  objc.imports[1] = Import("# include");
  objc.imports[2] = Import("@ import");
  objc.keywords = ObjectiveCKeywords();
  rows.push_back(objc);

  LanguageRow dart = Row(Language::Dart, "dart", "Dart", "DART", "dart");
  dart.lineComments[0] = Line("//");
  dart.blockComments[0] = Block("/*", "*/", true);
  dart.strings[0] = Triple(Escaped('"'), true);
  dart.strings[1] = Triple(Escaped('\''), true);
  dart.rawPrefixes = "r";
  dart.stringPrefixes = "r";
  // Dart's directives run to the semicolon, so a `show` or `hide` part on the next line still
  // belongs to the import.
  dart.imports[0] = Import("import", ImportEnd::Semicolon);
  dart.imports[1] = Import("export", ImportEnd::Semicolon);
  dart.imports[2] = Import("part", ImportEnd::Semicolon);
  dart.imports[3] = Import("library", ImportEnd::Semicolon);
  dart.keywords = kDartKeywords;
  rows.push_back(dart);

  LanguageRow haskell = Row(Language::Haskell, "haskell", "Haskell", "HASKELL,HS", "hs");
  haskell.lineComments[0] = Line("--");
  haskell.blockComments[0] = Block("{-", "-}", true);
  haskell.strings[0] = Escaped('"');
  haskell.strings[1] = CharacterOnly('\'');
  // Haskell names may contain a quote, as in `foldl'`, so a quote behind a name must not be taken
  // for the start of a character.
  haskell.primeNames = true;
  haskell.imports[0] = Import("import");
  haskell.keywords = kHaskellKeywords;
  rows.push_back(haskell);
}

// Built on the first call; the language makes concurrent first callers wait until it is finished.
// Nothing is added afterwards, so the addresses of the rows hold until the program ends. The order
// counts: the scans below take the first match, and languageKeyList prints in it.
const std::vector<LanguageRow>& AllRows() {
  static const std::vector<LanguageRow> rows = [] {
    std::vector<LanguageRow> built;
    AddClassicRows(built);
    AddOtherRows(built);
    return built;
  }();
  return rows;
}

// Kept out of AllRows, so no scan by path or name can return it and it is not listed among the
// keys. languageRow falls back to it, which spares its callers a null check.
const LanguageRow& UnknownRow() {
  static const LanguageRow row = Row(Language::Unknown, "unknown", "Unknown", "", "");
  return row;
}

// Whether `word` is one of the comma-separated items of `list`, letter case
// aside (only a..z fold).
bool ListHas(const char* list, const std::string& word) {
  // An empty list reads as one empty item and would equal an empty word. Without this line the
  // path `readme.`, whose extension is empty, would match the empty defaultOnlyExtensions of the
  // first row and be taken for C++.
  if (word.empty()) return false;
  for (const char* item = list;;) {
    const char* end = std::strchr(item, ',');
    // The last item has no comma behind it and runs to the end of the string. Lengths are compared
    // before letters, so `h` does not match `hpp`.
    const size_t length = end == nullptr ? std::strlen(item) : static_cast<size_t>(end - item);
    bool same = length == word.size();
    for (size_t i = 0; same && i < length; ++i) same = AsciiUpper(word[i]) == AsciiUpper(item[i]);
    if (same) return true;
    if (end == nullptr) return false;
    item = end + 1;
  }
}

}  // namespace

const std::vector<const LanguageRow*>& LanguageRows() {
  static const std::vector<const LanguageRow*> pointers = [] {
    std::vector<const LanguageRow*> list;
    // The loop variable has to be a reference: the address of a copy would dangle after each
    // round.
    for (const LanguageRow& row : AllRows()) list.push_back(&row);
    return list;
  }();
  return pointers;
}

// Always gives a row: a value that is not in the table gets the unknown row.
const LanguageRow& languageRow(Language language) {
  for (const LanguageRow& row : AllRows()) {
    if (row.value == language) return row;
  }
  return UnknownRow();
}

// Goes by the last extension alone and does not open the file: `a.tar.h` counts as `h`, and `.py`
// as `py`. alsoKnown admits one further language in a run that otherwise reads just the default
// set.
Language languageOfPath(const std::string& path, bool allLanguages, Language alsoKnown) {
  if (path.size() > kMaxPathLength) return Language::Unknown;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return Language::Unknown;
  size_t separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind('/');
  // A dot before the last separator belongs to a folder, not to the file: `src.d/readme` has its
  // dot at 3 and its separator at 5, so it has no extension.
  if (separator != std::string::npos && separator > dot) return Language::Unknown;

  const std::string extension = path.substr(dot + 1);
  for (const LanguageRow& row : AllRows()) {
    if (!row.defaultSet && !allLanguages && row.value != alsoKnown) continue;
    if (ListHas(row.extensions, extension)) return row.value;
    // Rows are tried in table order, so in a default run `.js` goes to Java here even when
    // alsoKnown is TypeScript, whose row comes later; `.ts` still reaches TypeScript. With
    // allLanguages this test is skipped and `.js` gets as far as the TypeScript row.
    if (!allLanguages && ListHas(row.defaultOnlyExtensions, extension)) return row.value;
  }
  return Language::Unknown;
}

const char* languageName(Language language) { return languageRow(language).name; }

// The row's keywords must not be null. The entries of words are views, into folded when case is
// ignored and into the row's own list otherwise, so that text must neither change nor move while
// the set is in use.
KeywordSet::KeywordSet(const LanguageRow& row)
    : folded(row.keywordsIgnoreCase ? row.keywords : ""), ignoreCase(row.keywordsIgnoreCase) {
  // Has to come before the split: the set hashes the letters its views show, and changing them
  // later would make the entries impossible to find.
  for (char& c : folded) c = AsciiUpper(c);
  std::string_view list = ignoreCase ? std::string_view(folded) : row.keywords;
  while (!list.empty()) {
    // The last word has no blank behind it, so the size of the rest stands in. For `if else`,
    // blank is 2 and three characters go; then blank is 4 and the cut is held to the 4 that are
    // left. A doubled blank gives 0 and adds nothing.
    const size_t blank = std::min(list.find(' '), list.size());
    if (blank > 0) {
      // containsKey refuses keys of kLongest characters or more, so a longer keyword would be in
      // the set but could not be found.
      assert(blank < kLongest);
      words.insert(list.substr(0, blank));
    }
    list.remove_prefix(std::min(blank + 1, list.size()));
  }
}

// Builds the key in a local buffer, without allocating, in the form the list uses: sigil `$` and
// word `this` give `$this`, folded to `$THIS` when case is ignored. A sigil of 0 means none. Where
// case counts, the bytes must match exactly.
bool KeywordSet::containsKey(std::string_view word, char sigil) const {
  char key[kLongest];
  size_t length = 0;
  if (sigil != 0) key[length++] = sigil;
  // Checked before the copy, so that a long name cannot run past the buffer. Answering false is
  // right, as every keyword is shorter than this.
  if (length + word.size() >= kLongest) return false;
  for (const char c : word) key[length++] = ignoreCase ? AsciiUpper(c) : c;
  return words.count(std::string_view(key, length)) != 0;
}

const KeywordSet* languageKeywords(Language language) {
  // Every row's list split once, on the first file that asks.
  static const std::unordered_map<int32_t, KeywordSet> kSets = [] {
    std::unordered_map<int32_t, KeywordSet> sets;
    for (const LanguageRow* row : LanguageRows()) {
      // A row without a list is left out, which both protects the constructor from null and makes
      // the lookup below give null for it. emplace builds each set inside its map node, where it
      // stays put, so the pointers handed out remain valid.
      if (row->keywords != nullptr) sets.emplace(static_cast<int32_t>(row->value), *row);
    }
    return sets;
  }();
  const auto found = kSets.find(static_cast<int32_t>(language));
  return found == kSets.end() ? nullptr : &found->second;
}

const char* languageKey(Language language) { return languageRow(language).key; }

// Looks through all rows, whatever languages the run reads: `JS` gives TypeScript even where `.js`
// files go to Java. On false, which includes an empty name, *language is left as it was.
bool languageOfName(const std::string& upperName, Language* language) {
  for (const LanguageRow& row : AllRows()) {
    if (ListHas(row.names, upperName)) {
      *language = row.value;
      return true;
    }
  }
  return false;
}

// The keys in table order. Without allLanguages the result is `c++, c#, delphi, java, text, vb`;
// C# and Java are in it because they copy defaultSet from the C++ row.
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
