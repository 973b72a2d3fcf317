#pragma once
// A search of its own for each test, and a way to read a file's units
// straight into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "report/exclusion_text.h"
#include "search/block.h"
#include "search/finish_file.h"
#include "search/ring_buffer.h"
#include "search/search.h"

namespace krov {

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(8); }

  // A new search with default settings but N, its blocks from `blocks`.
  // The search reads `settings` as the test changes them.
  void Reset(int32_t n, BlockSource& blocks = HeapBlocks()) {
    search.reset();
    settings = Settings();
    settings.minMatchUnits = n;
    search = std::make_unique<Search>(settings, blocks);
  }

  SearchResults& results() { return search->results; }

  // Admits a file "/src/<name>" whose units are `units`, one per line, and
  // finishes it, its windows looked up at once unless `lookUpNow` is false;
  // returns what FinishFile returned.
  bool AddFile(const std::string& name, const std::vector<std::string>& units,
               uint8_t group = 1, int32_t submission = -1, bool lookUpNow = true) {
    const int32_t index = static_cast<int32_t>(results().files.size());
    FileRecord record;
    record.path = "/src/" + name;
    record.name = name;
    record.group = group;
    record.submission = submission;
    results().files.push_back(record);
    RingBuffer rb(index, settings, group);
    int32_t offset = 0;
    int32_t line = 1;
    for (const std::string& unit : units) {
      rb.pushUnit(line++, offset, unit.data(), static_cast<int32_t>(unit.size()));
      offset += static_cast<int32_t>(unit.size()) + 1;
    }
    const bool copy = FinishFile(*search, rb);
    if (lookUpNow) CommitPendingWindows(*search);
    return copy;
  }

  // The exclusions as the text report lists them, each line ended by CR LF.
  std::string ExcludedText() {
    std::string text;
    for (const Exclusion& e : results().statistics.exclusions) text += ExclusionLine(e) + "\r\n";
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

  std::vector<const DataSet*> DataSets() {
    std::vector<const DataSet*> all;
    for (const auto& entry : results().dataSets) all.push_back(&entry.second);
    return all;
  }

  Settings settings;
  std::unique_ptr<Search> search;  // after the settings it reads
};

}  // namespace krov
