#pragma once
// Every setting a report shows, as one table that the -v listing, the JSON
// report's "settings", the page's line of settings and the baseline's check
// all read: a setting added as a row reaches each of them, and a baseline
// cannot forget one that changes the keys of a text.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "common/settings.h"

namespace krov {

// A list of texts (paths, patterns). The listing puts a bar after the
// first `barAfter` of them: the suspicious paths end there.
struct TextList {
  const std::vector<std::string>* items;
  int32_t barAfter = 0;
};
inline bool operator==(const TextList& a, const TextList& b) { return *a.items == *b.items; }
inline bool operator!=(const TextList& a, const TextList& b) { return !(a == b); }

// A percentage given to two decimals (--max-duplication=33.33 is 3333).
struct Hundredths {
  int32_t value;
};
inline bool operator==(Hundredths a, Hundredths b) { return a.value == b.value; }
inline bool operator!=(Hundredths a, Hundredths b) { return a.value != b.value; }

// A setting's value; each view prints each kind in its own way.
// std::monostate is JSON's null (no limit given).
using SettingValue = std::variant<std::monostate, bool, int32_t, std::string, TextList,
                                  Language, ReportType, ReportFormat, Hundredths>;

// Whether the JSON report writes a setting always, or only when it differs
// from a plain run's, so that a report of a run without a newer option
// keeps the bytes it had before that option existed.
enum class InJson : uint8_t { Always, WhenSet };

struct SettingRow {
  const char* key;     // the member of the JSON report's "settings"
  const char* option;  // what sets it on the command line, as --help names it
  SettingValue (*value)(const Settings& settings);
  InJson inJson;
  // The same text gets another key when this differs, so a baseline
  // written with another value would accept nothing of this run.
  bool keysText;
  // Its line in the -v listing (0: not listed there) and that line's words
  // before the value.
  int8_t listingLine;
  const char* label;
  // Its place on the page's line of settings, when it differs from a plain
  // run (0: the page names it only among the long options as given), and
  // what it does there in a few words (null: the option says it). The page
  // writes the option with its upper-case placeholder, if any, replaced by
  // the value: -DIGITS as -16, -lLANG as -ljava.
  int8_t pageOrder;
  const char* effect;
  // A plain run's value where other settings decide it (null: a default
  // run's value).
  SettingValue (*plain)(const Settings& settings) = nullptr;
};

// In the order of the JSON report.
const std::vector<SettingRow>& SettingRows();

// The value a run without the setting's option would have.
SettingValue PlainValue(const SettingRow& row, const Settings& settings);

}  // namespace krov
