#pragma once
// A clean search state and a way to read a file's units straight into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "report/exclusion_text.h"
#include "search/finish_file.h"
#include "search/ring_buffer.h"
#include "search/search_state.h"

namespace krov {

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(8); }
  void TearDown() override { searchState.clear(); }

  void Reset(int32_t n) {
    searchState.clear();
    searchState.statistics = RunStatistics();
    settings = Settings();
    settings.minMatchUnits = n;
    activeSettings = settings;
  }

  // Admits a file "/src/<name>" whose units are `units`, one per line, and
  // finishes it, its windows looked up at once unless `lookUpNow` is false;
  // returns what FinishFile returned.
  bool AddFile(const std::string& name, const std::vector<std::string>& units,
               uint8_t group = 1, int32_t submission = -1, bool lookUpNow = true) {
    const int32_t index = static_cast<int32_t>(searchState.files.size());
    FileRecord record;
    record.path = "/src/" + name;
    record.name = name;
    record.group = group;
    record.submission = submission;
    searchState.files.push_back(record);
    RingBuffer rb(index, settings, group);
    int32_t offset = 0;
    int32_t line = 1;
    for (const std::string& unit : units) {
      rb.pushUnit(line++, offset, unit.data(), static_cast<int32_t>(unit.size()));
      offset += static_cast<int32_t>(unit.size()) + 1;
    }
    const bool copy = FinishFile(rb);
    if (lookUpNow) CommitPendingWindows();
    return copy;
  }

  // The exclusions as the text report lists them, each line ended by CR LF.
  static std::string ExcludedText() {
    std::string text;
    for (const Exclusion& e : searchState.statistics.exclusions) text += ExclusionLine(e) + "\r\n";
    return text;
  }

  // `count` lines that no other call gives.
  std::vector<std::string> Unique(const std::string& tag, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(tag + "-" + std::to_string(i) + "-unique");
    return lines;
  }

  static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::vector<const DataSet*> DataSets() const {
    std::vector<const DataSet*> all;
    for (const auto& entry : searchState.dataSets) all.push_back(&entry.second);
    return all;
  }

  Settings settings;
};

}  // namespace krov
