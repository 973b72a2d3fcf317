#pragma once
// Letter case as krov compares it: only a..z fold, every other byte (also
// bytes from 128 up) stays as it is, whatever the locale.

namespace krov {

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace krov
