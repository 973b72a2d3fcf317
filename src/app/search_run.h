#pragma once
// The whole run in two passes through one report writer: pass 1 walks,
// reads and matches every file and writes the summary; pass 2 writes the
// data sets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/large_block.h"
#include "report/report_writer.h"
#include "search/block.h"
#include "search/search.h"

namespace krov {

// Results of a pass.
constexpr int32_t kPassDone = 0;
constexpr int32_t kPassAbandoned = -1;   // an exception ended the search
constexpr int32_t kPassInvalidPath = -2; // the walk met an invalid path

// The index of a big run is looked up all over: its blocks come straight
// from the system, backed by large pages, which keeps that from costing a
// page fault per 4 KiB and a TLB miss per look-up. While a Preparing lives,
// fresh blocks are made ready on a thread of their own.
class LargePageBlocks final : public BlockSource {
 public:
  void* allocate(size_t bytes) override;
  void release(void* memory, size_t bytes) override;
  void* grow(void* memory, size_t bytes, size_t newBytes) override;
  void expect(size_t bytes) override;
  void discardFront(void* memory, size_t bytes) override;

  // Blocks are made ready ahead while it lives, when `prepare`; nothing else
  // may call the source when it begins or ends.
  class Preparing {
   public:
    Preparing(LargePageBlocks& blocks, bool prepare);
    ~Preparing();
    Preparing(const Preparing&) = delete;
    Preparing& operator=(const Preparing&) = delete;

   private:
    LargePageBlocks& blocks;
  };

 private:
  std::optional<LargeBlockPreparer> preparer;
};

// One run over the settings' paths, reported through the writer of the
// format and style the settings chose.
class SearchRun {
 public:
  // The settings must outlive the run.
  explicit SearchRun(const Settings& settings);

  // Each pass writes through the run's writer. Memory exhaustion and any
  // other exception are caught here: the search is emptied and a message
  // printed.
  int32_t searchPass();
  int32_t reportPass();

  // The number of data sets the report pass writes.
  size_t reportedDataSets() const;
  // True when --max-duplication is given and the share of duplicated lines
  // is above it.
  bool duplicationAboveLimit() const;

 private:
  const Settings& settings;
  LargePageBlocks blocks;  // before the search: the index's blocks go back to it
  Search search;
  std::unique_ptr<ReportWriter> writer;
};

// The writer of the format and style the settings chose, for these results.
std::unique_ptr<ReportWriter> MakeReportWriter(const Settings& settings,
                                               const SearchResults& results);

// The longest directory prefix, ending at a separator, that every file path
// shares (letter case ignored); empty for no files.
std::string BaseDirectory(const std::vector<FileRecord>& files);

}  // namespace krov
