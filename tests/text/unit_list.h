/*
 * Copies incoming units into a vector in call order, so a test can compare them with expected ones
 * through operator== and read any mismatch through operator<<.
 */
#pragma once
// A unit sink that keeps every unit it is handed, for the normaliser's tests.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "text/unit_sink.h"

namespace krov {

// Both push methods fill this aggregate by position, so member order matters.
struct Unit {
  int32_t line;
  int64_t offset;
  std::string text;
  bool marked = false;  // between krov:off and krov:on
  bool operator==(const Unit& other) const {
    return line == other.line && offset == other.offset && text == other.text &&
           marked == other.marked;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Unit& unit) {
  return out << "{" << unit.line << ", " << unit.offset << ", \"" << unit.text << "\"" << (unit.marked ? ", marked}" : "}");
}

class UnitList final : public BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  // Copies exactly length bytes, so text needs no terminator; a negative length would become a
  // huge size_t. The three-value list leaves marked at false.
  void pushUnit(int32_t lineNumber, int64_t offset, const char* text, int32_t length) override {
    units.push_back({lineNumber, offset, std::string(text, static_cast<size_t>(length))});
  }
  void pushMarkedUnit(int32_t lineNumber, int64_t offset, const char* text,
                      int32_t length) override {
    units.push_back({lineNumber, offset, std::string(text, static_cast<size_t>(length)), true});
  }
  std::vector<Unit> units;
};

}  // namespace krov
