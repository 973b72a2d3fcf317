#pragma once
// Files in walk order, read and normalised on several threads and committed
// to the search one after another in that order: the file table, the index,
// the fragments and the exclusions come out as if one thread read them all.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/settings.h"
#include "search/ring_buffer.h"
#include "search/run_statistics.h"
#include "search/search.h"

namespace krov {

// A file the walk found: to be read, or already turned away for `reason`.
struct FileJob {
  std::string path;  // folder with its trailing '/', then the name
  std::string name;
  Language language = Language::Unknown;
  uint8_t group = 0;
  int32_t submission = -1;  // with --submissions: index into SearchResults::submissions
  bool toRead = true;
  ExclusionReason reason = ExclusionReason::UnknownExtension;
  std::string other;  // the file the exclusion names, if any
};

// What reading one file gave. A reader never throws: what it threw (no
// memory, say) is kept here and thrown again when the file is committed,
// so that the run ends at the same file and the same way as on one thread.
struct ReadResult {
  enum class Outcome : uint8_t { NotRead, Read, CannotOpen, Binary, Failed };
  Outcome outcome = Outcome::NotRead;
  std::unique_ptr<RingBuffer> ringBuffer;  // for Read: the units and windows
  std::exception_ptr failure;              // for Failed
};

// Where the walk hands its files, in walk order: a pipeline that reads and
// commits them here, or whatever else runs the search (the processes of a
// cluster job).
class JobSink {
 public:
  virtual ~JobSink() = default;
  // Hands on the next file in walk order; may throw what reading an
  // earlier file threw.
  virtual void submit(FileJob job) = 0;
  // Everything submitted so far is in the search when this returns.
  virtual void finish() = 0;
};

// Reads one file the walk admitted (job.toRead) into the result, on the
// calling thread: what reading throws, it throws.
void ReadFileJob(const FileJob& job, const CoreSettings& settings, SpareVectors& spare,
                 RunProgress& progress, ReadResult& result);

// Puts what the walk and the reading of one file gave into the results:
// its exclusion, or its record (appended to the file table, whose index is
// returned; -1 for a file not read).
int32_t RecordJob(SearchResults& results, const FileJob& job, ReadResult::Outcome outcome);

// The ordered stage: puts one file's outcome into the search (its record,
// exclusion, index entries, fragments and counts). Call it for every job in
// walk order.
void CommitFile(Search& search, const FileJob& job, ReadResult& result);

class FilePipeline final : public JobSink {
 public:
  // Reads with the search's settings ahead on `readers` threads, and
  // commits to the search, which must outlive the pipeline; with 1 reader
  // or fewer, or when no thread can be started, each file is read and
  // committed as it is submitted.
  FilePipeline(Search& search, int32_t readers);
  // Stops the readers; files not yet committed are dropped.
  ~FilePipeline() override;
  FilePipeline(const FilePipeline&) = delete;
  FilePipeline& operator=(const FilePipeline&) = delete;

  // Hands on the next file in walk order. May commit earlier files, and
  // throws what reading one of them threw.
  void submit(FileJob job) override;
  // Commits every file submitted so far; throws like submit.
  void finish() override;

  // Files read ahead of the commit at most, and bytes of files being read
  // or waiting to be committed: what is in flight never holds more (the
  // next file to commit is always read, however large). While the commit
  // looks up a batch of windows, the readers go on only as far as the files
  // ahead allow: with small files 128 were read within the look-up and the
  // readers then waited; 256 keep them busy, and more only churn memory.
  static constexpr size_t kFilesAhead = 256;
  static constexpr int64_t kBytesAhead = int64_t{16} << 20;
  static constexpr int32_t kMaxReaders = 256;
  // What the vectors kept for later files may hold: enough for a tree of
  // small files; 64 MiB was no faster and held 40 MB more at the peak of
  // word mode over /usr/include.
  static constexpr size_t kSpareBytes = size_t{16} << 20;

 private:
  struct Slot {
    FileJob job;
    ReadResult result;
    bool taken = false;  // a reader has it, or it needs no reading
    bool done = false;
    int64_t charge = 0;  // bytes counted against kBytesAhead
  };

  void readerLoop();
  void readSlot(Slot& slot, std::unique_lock<std::mutex>& lock);
  // Commits the oldest slot once it is done; the lock is released meanwhile.
  void commitOldest(std::unique_lock<std::mutex>& lock);

  Search& search;
  const CoreSettings settings;
  SpareVectors spare;
  std::mutex mutex;
  std::condition_variable work;  // a slot to read, or stopping
  std::condition_variable room;  // bytes in flight went down, or stopping
  std::condition_variable done;  // a slot was read
  std::deque<std::unique_ptr<Slot>> slots;  // submitted, not committed; walk order
  size_t firstUntaken = 0;                  // into slots
  int64_t bytesAhead = 0;
  bool stopping = false;
  std::vector<std::thread> readers;
};

}  // namespace krov
