#pragma once
// --ignore-imports: follows the tokens of a text as the normaliser takes them
// and tells which belong to a statement that only brings in other code (an
// include, an import, a using line), by the import forms of the language's
// row. The filter decides; the normaliser owns the unit and carries out what
// each step says.
#include <cstdint>
#include <string_view>

#include "text/language.h"

namespace krov {

class ImportFilter {
 public:
  // The tokens the filter tells apart: words and punctuation are both Code.
  enum class Token : uint8_t { LineBreak, Space, Code };

  // What becomes of a token, and what happens before it is taken.
  struct Step {
    // Word mode: this many tokens held back turned out to open no import;
    // they go out first, in order (heldToken(0) on).
    int flush = 0;
    // An import has just begun: the line unit goes back to lineMark()
    // (line mode), the token moving down with it, and what follows on the
    // line starts as a line does.
    bool cut = false;
    // The token stays in the text.
    bool take = true;
  };

  struct HeldToken {
    uint32_t line;
    int64_t offset;
    int length;
    char text[kImportWordBytes];
  };

  // `forms`: the row's import forms, ended by one whose opening is null.
  // `foldCase`: the units show letters a-z as capitals, so the openings
  // compare that way.
  ImportFilter(const ImportForm* forms, bool foldCase, bool wordMode);

  // The next token as the unit shows it. `lineLength`: the length of the
  // line unit before it (line mode); `line` and `offset`: where it began,
  // kept with a token held back.
  Step next(Token token, const char* text, int length, int lineLength, uint32_t line,
            int64_t offset);
  // The end of the text: an opening that was whole is an import; a part of
  // one is ordinary text.
  Step end();

  // What next would say of most tokens, cheaper: a blank is taken unless
  // it stands inside an import, and once the start of a line showed it no
  // import, the line's words and punctuation are taken as they are.
  bool takesBlank() const { return state != State::Inside; }
  bool inRestOfLine() const { return state == State::Rest; }
  // Where the current import's first token stands in the line unit.
  int lineMark() const { return importMark; }
  // A token a step flushes; valid until the next call of next or end.
  const HeldToken& heldToken(int index) const { return held[index]; }

 private:
  // Where the current line stands: at its start (no token taken yet), in
  // the tokens that may open an import, right after a whole opening (the
  // next token decides), inside an import, or in the rest of a line that
  // opened with something else.
  enum class State : uint8_t { LineStart, Opening, Confirm, Inside, Rest };

  Step lineBreak();
  void startImport();
  bool insideImport(const char* text, int length);
  int flushHeld();
  bool sameToken(std::string_view word, const char* text, int length) const;

  const ImportForm* const forms;
  const bool foldCase;
  const bool wordMode;
  State state = State::LineStart;
  const ImportForm* form = nullptr;  // the whole opening seen
  uint32_t candidates = 0;           // forms whose opening still matches
  int openingTokens = 0;
  int depth = 0;       // brackets open inside the import
  int importMark = 0;  // line mode: where the import's first token stands
  // In word mode the tokens of a possible opening wait here until the line
  // shows whether they open an import; only a token equal to an opening
  // word is held, so the language table's limits on those words bound them.
  int heldCount = 0;
  HeldToken held[kImportOpeningWords];
};

}  // namespace krov
