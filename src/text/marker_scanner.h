#pragma once
// --markers: "krov:off" and "krov:on" in comments. The scanner finds them in
// a comment's bytes and notes where each takes effect; the track then tells,
// unit by unit in the order of the text, whether a unit starts between the
// two.
#include <cstdint>
#include <deque>
#include <utility>

namespace krov {

// Where counting stops (off) or resumes, in the order of the text: the
// position right behind a marker's last letter.
class MarkerTrack {
 public:
  void add(int64_t position, bool off) { changes.emplace_back(position, off); }

  // Whether a unit that starts at `position` lies between krov:off and
  // krov:on. Asked in the order of the text: the changes passed are dropped.
  bool offAt(int64_t position) {
    while (!changes.empty() && changes.front().first <= position) {
      off = changes.front().second;
      changes.pop_front();
    }
    return off;
  }

 private:
  // Units are often handed over only once the bytes after them (a comment
  // among them) are read, so changes wait here until the units reach them.
  std::deque<std::pair<int64_t, bool>> changes;
  bool off = false;
};

class MarkerScanner {
 public:
  explicit MarkerScanner(MarkerTrack* track) : track(track) {}

  // Where the markers found from now on go.
  void noteTo(MarkerTrack* into) { track = into; }

  // A new comment begins: a marker never spans two.
  void reset() { matched = 0; }

  // One byte of a comment, letter case ignored; `after` is the position
  // right behind it.
  void feed(char byte, int64_t after) {
    static constexpr char kText[] = "krov:off";  // "krov:on" shares its first six
    const char c = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
    if (matched == 6 && c == 'n') {
      matched = 0;
      track->add(after, false);
      return;
    }
    if (c == kText[matched]) {
      if (++matched < 8) return;
      matched = 0;
      track->add(after, true);
      return;
    }
    // No proper prefix of the text ends in its first letter but "k" itself.
    matched = c == 'k' ? 1 : 0;
  }

 private:
  MarkerTrack* track;
  int matched = 0;
};

}  // namespace krov
