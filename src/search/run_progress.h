#pragma once
// How far a run has got, for the progress line. The walk, the readers and
// the ordered commit count as they go, per file and per block read, never
// per line or unit; whoever draws the line reads the counters at any time.
// Relaxed atomics: each figure is exact by itself, and the line only needs
// them roughly in step with one another.
#include <atomic>
#include <cstdint>

namespace krov {

enum class RunStage : int32_t {
  Reading,   // the walk and the reading of the files
  Ordering,  // every file read: the data sets ordered, the pairs ranked
  Writing,   // the report pass: data sets written
};

class RunProgress {
 public:
  // The walk, the commit and the report pass, on the run's own thread.
  void fileFound() { Add(filesFound, 1); }
  void walkDone() { walkEnded.store(true, std::memory_order_relaxed); }
  void fileDone(int64_t lines) {
    Add(filesDone, 1);
    Add(linesDone, lines);
  }
  void enterStage(RunStage next) { stage.store(next, std::memory_order_relaxed); }
  void beginWriting(int64_t count) {
    dataSets.store(count, std::memory_order_relaxed);
    enterStage(RunStage::Writing);
  }
  void dataSetWritten() { Add(dataSetsWritten, 1); }

  // The readers. A file that cannot be opened counts with no bytes.
  void fileOpened(int64_t size) {
    Add(filesOpened, 1);
    Add(bytesOpened, size);
  }
  // What a reader adds each byte it reads to, once per byte of a file.
  std::atomic<int64_t>& bytesReadCounter() { return bytesRead; }

  // A copy of every figure at one moment (each read by itself).
  struct Figures {
    RunStage stage = RunStage::Reading;
    bool walkDone = false;
    int64_t filesFound = 0;
    int64_t filesDone = 0;
    int64_t linesDone = 0;
    int64_t filesOpened = 0;
    int64_t bytesOpened = 0;
    int64_t bytesRead = 0;
    int64_t dataSets = 0;
    int64_t dataSetsWritten = 0;
  };
  Figures figures() const {
    Figures f;
    f.stage = stage.load(std::memory_order_relaxed);
    f.walkDone = walkEnded.load(std::memory_order_relaxed);
    f.filesFound = filesFound.load(std::memory_order_relaxed);
    f.filesDone = filesDone.load(std::memory_order_relaxed);
    f.linesDone = linesDone.load(std::memory_order_relaxed);
    f.filesOpened = filesOpened.load(std::memory_order_relaxed);
    f.bytesOpened = bytesOpened.load(std::memory_order_relaxed);
    f.bytesRead = bytesRead.load(std::memory_order_relaxed);
    f.dataSets = dataSets.load(std::memory_order_relaxed);
    f.dataSetsWritten = dataSetsWritten.load(std::memory_order_relaxed);
    return f;
  }

 private:
  static void Add(std::atomic<int64_t>& counter, int64_t amount) {
    counter.fetch_add(amount, std::memory_order_relaxed);
  }

  // The run's thread writes these; the readers, each on its own thread,
  // the others, on a cache line apart.
  std::atomic<RunStage> stage{RunStage::Reading};
  std::atomic<bool> walkEnded{false};
  std::atomic<int64_t> filesFound{0};  // handed on to be read
  std::atomic<int64_t> filesDone{0};   // committed
  std::atomic<int64_t> linesDone{0};
  std::atomic<int64_t> dataSets{0};
  std::atomic<int64_t> dataSetsWritten{0};
  alignas(64) std::atomic<int64_t> filesOpened{0};
  std::atomic<int64_t> bytesOpened{0};
  std::atomic<int64_t> bytesRead{0};
};

}  // namespace krov
