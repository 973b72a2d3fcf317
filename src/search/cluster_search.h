#pragma once
// One search shared by the processes of a cluster job, whose report is the
// one a single process writes. The root walks and hands the files it finds
// on in rounds. In each round every process reads its share of the round's
// files; the root puts them into the file table in walk order and numbers
// their units; each window goes to the process that owns its text, which
// tells whether an earlier window had it; the places of earlier windows
// come from the processes that read them; and the fragments those matches
// grow go to the root, which joins them into data sets in walk order.
// A process holds the places of the units it read and the first window of
// each text it owns, never the whole index.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/cluster.h"
#include "search/cluster_shares.h"
#include "search/file_pipeline.h"
#include "search/fingerprint_index.h"
#include "search/fragment_tracker.h"
#include "search/ring_buffer.h"
#include "search/search.h"
#include "search/window_table.h"

namespace krov {

class ClusterSearch final : public JobSink {
 public:
  // The search and the cluster must outlive this.
  ClusterSearch(Search& search, Cluster& cluster);

  // On the root: the walk's files, in walk order. A round is searched once
  // enough are waiting, and by finish().
  void submit(FileJob job) override;
  void finish() override;
  // On the root, once its walk is over: the others stop serving, and give
  // up the search too when `failed` (what ended the root's walk was its
  // own).
  void close(bool failed);
  // On every other process: takes part in the root's rounds until it
  // closes; throws what ended the search.
  void serve();
  // True once the processes gave up the search together: each threw, and
  // none waits for the root.
  bool failedTogether() const { return gaveUpTogether; }

  // Rounds hold this many bytes of files, or files, at most, for each
  // process (a file larger than that is a round of its own): what a process
  // holds of the files being searched, beside what it keeps. Every round
  // costs the processes some exchanges, whatever its size.
  static constexpr int64_t kRoundBytes = int64_t{8} << 20;
  static constexpr size_t kRoundFiles = 2048;
  // Windows a process sends to their texts' owners in one step, about: a
  // round's windows go in steps of this many units for each process.
  static constexpr uint64_t kStepUnits = uint64_t{1} << 20;

 private:
  struct Round;
  struct MyFile {
    uint64_t first;       // over the run
    uint64_t localFirst;  // in `places`
  };

  void runRound();
  void searchRound(const std::vector<FileJob>& jobs, const std::vector<int64_t>& sizes);
  void readMine(Round& round);
  void numberFiles(Round& round);
  void findBaseText(Round& round);
  void lookUpStep(Round& round, uint64_t from, uint64_t to, FragmentTracker& tracker,
                  std::vector<uint32_t>& fragmentJobs);
  // Sends the root the units and window check values of this process's
  // files of the round, for its index (rootKeepsUnits).
  void giveRootTheUnits(Round& round);
  void joinFragments(const std::vector<Fragment>& fragments,
                     const std::vector<uint32_t>& fragmentJobs);
  // Runs work on this process; if it threw here or on any other process,
  // every process throws.
  template <class Work>
  void everywhere(Work work);
  void agree(std::exception_ptr failure);
  int holderOf(uint64_t unit) const;

  Search& search;
  Cluster& cluster;
  const CoreSettings& settings;
  SpareVectors spare;
  FingerprintIndex places;  // of the units this process read
  WindowTable table;        // the texts this process owns
  // Class pairs read every file's units and window check values from the
  // search's index: the root keeps them there too (a class is small).
  const bool rootKeepsUnits;
  const Shares shares;  // of the files read and the texts owned
  // Every process's files in the index, by their first unit over the run.
  std::vector<uint64_t> firstUnits;
  std::vector<uint16_t> holders;
  std::vector<MyFile> mine;  // this process's, by their first unit
  uint64_t unitTotal = 0;
  uint64_t baseUnitEnd = 0;  // units below it are base files'
  bool anyBaseFile = false;
  bool gaveUpTogether = false;
  // The root's files waiting for the next round.
  std::vector<FileJob> waiting;
  std::vector<int64_t> waitingSizes;
  int64_t waitingBytes = 0;
  bool waitingBase = false;
};

}  // namespace krov
