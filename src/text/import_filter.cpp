#include "text/import_filter.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace krov {
namespace {

// The index-th blank-separated word of `words`; empty past the last.
std::string_view WordOf(const char* words, int index) {
  std::string_view rest(words);
  for (;;) {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find(' '), rest.size());
    if (index-- == 0) return rest.substr(0, end);
    rest.remove_prefix(end);
  }
}

}  // namespace

ImportFilter::ImportFilter(const ImportForm* forms, bool foldCase, bool wordMode)
    : forms(forms), foldCase(foldCase), wordMode(wordMode) {}

// Line breaks are always taken: a line of an import is handed over empty,
// like a line that held only a comment.
ImportFilter::Step ImportFilter::next(Token token, const char* text, int length,
                                      int lineLength, uint32_t line, int64_t offset) {
  Step step;
  switch (token) {
    case Token::LineBreak:
      return lineBreak();
    case Token::Space:
      step.take = takesBlank();
      return step;
    case Token::Code:
      break;
  }
  switch (state) {
    case State::Rest:
      return step;
    case State::LineStart:
      importMark = lineLength;
      openingTokens = 0;
      candidates = ~uint32_t{0};
      heldCount = 0;
      [[fallthrough]];
    case State::Opening: {
      uint32_t still = 0;
      const ImportForm* whole = nullptr;
      for (int i = 0; forms[i].opening != nullptr; ++i) {
        const uint32_t bit = uint32_t{1} << i;
        if ((candidates & bit) == 0) continue;
        if (!sameToken(WordOf(forms[i].opening, openingTokens), text, length)) continue;
        still |= bit;
        if (WordOf(forms[i].opening, openingTokens + 1).empty()) whole = &forms[i];
      }
      if (still == 0) {
        step.flush = flushHeld();
        state = State::Rest;
        return step;
      }
      candidates = still;
      ++openingTokens;
      state = whole != nullptr ? State::Confirm : State::Opening;
      if (whole != nullptr) form = whole;
      // Line mode keeps the token in the line: the cut takes it out again
      // if it opens an import.
      if (!wordMode) return step;
      assert(heldCount < kImportOpeningWords && length <= kImportWordBytes);
      HeldToken& kept = held[heldCount++];
      kept.line = line;
      kept.offset = offset;
      kept.length = length;
      std::memcpy(kept.text, text, static_cast<size_t>(length));
      step.take = false;
      return step;
    }
    case State::Confirm:
      for (int i = 0; !WordOf(form->notBefore, i).empty(); ++i) {
        if (sameToken(WordOf(form->notBefore, i), text, length)) {
          step.flush = flushHeld();
          state = State::Rest;
          return step;
        }
      }
      startImport();
      step.cut = true;
      step.take = insideImport(text, length);
      return step;
    case State::Inside:
      step.take = insideImport(text, length);
      return step;
  }
  return step;
}

ImportFilter::Step ImportFilter::lineBreak() {
  Step step;
  switch (state) {
    case State::Confirm:
      // An opening alone on its line ("uses", then the units below).
      startImport();
      step.cut = true;
      [[fallthrough]];
    case State::Inside:
      if (form->end == ImportEnd::Semicolon || depth > 0) return step;
      break;
    case State::Opening:
      step.flush = flushHeld();
      break;
    default:
      break;
  }
  state = State::LineStart;
  return step;
}

ImportFilter::Step ImportFilter::end() {
  Step step;
  if (state == State::Confirm) {
    startImport();
    step.cut = true;
  } else if (state == State::Opening) {
    step.flush = flushHeld();
  }
  return step;
}

// The opening is whole and what follows does not deny it: the tokens held
// for it go with the import.
void ImportFilter::startImport() {
  heldCount = 0;
  depth = 0;
  state = State::Inside;
}

// Whether a token inside an import is taken: only the brace that ends an
// import before it is.
bool ImportFilter::insideImport(const char* text, int length) {
  const char c = length == 1 ? text[0] : 0;
  if (c == '{' && form->end == ImportEnd::BeforeBrace) {
    state = State::Rest;
    return true;
  }
  if (c == '(' || c == '[' || c == '{') {
    ++depth;
  } else if (c == ')' || c == ']' || c == '}') {
    --depth;
  } else if (c == ';' && (depth <= 0 || form->end == ImportEnd::Semicolon)) {
    state = State::Rest;
  }
  return false;
}

// The held tokens stay readable until the filter is called again.
int ImportFilter::flushHeld() {
  const int count = heldCount;
  heldCount = 0;
  return count;
}

bool ImportFilter::sameToken(std::string_view word, const char* text, int length) const {
  if (word.size() != static_cast<size_t>(length)) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const char shown = foldCase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (shown != text[i]) return false;
  }
  return true;
}

}  // namespace krov
