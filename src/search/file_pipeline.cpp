#include "search/file_pipeline.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/threads.h"
#include "search/finish_file.h"
#include "text/file_reader.h"
#include "text/normalizer.h"

namespace krov {
namespace {

// The per-file stage: normalises an open file into units and window values
// that belong to this file alone; nothing shared is touched but `spare`,
// which guards itself.
void ReadOpenFile(const FileJob& job, const CoreSettings& settings, TextFileReader& reader,
                  SpareVectors& spare, ReadResult& result) {
  // The file's number is given when it is committed.
  auto ringBuffer = std::make_unique<RingBuffer>(-1, settings, job.group, &spare);
  SourceNormalizer normalizer;
  const NormalizeResult status = normalizer.normalize(job.language, settings, reader, *ringBuffer);
  reader.close();
  if (status == NormalizeResult::Done) {
    result.outcome = ReadResult::Outcome::Read;
    result.ringBuffer = std::move(ringBuffer);
  } else {
    result.outcome = ReadResult::Outcome::Binary;
  }
}

// Opens the job's file, counting it (and, as it is read, its bytes) for the
// progress line; 0 when it is open.
int OpenFile(const FileJob& job, TextFileReader& reader, RunProgress& progress) {
  const int opened = reader.open(job.path.c_str());
  progress.fileOpened(opened == 0 ? reader.size() : 0);
  reader.countBytesInto(&progress.bytesReadCounter());
  return opened;
}

}  // namespace

void ReadFileJob(const FileJob& job, const CoreSettings& settings, SpareVectors& spare,
                 RunProgress& progress, ReadResult& result) {
  TextFileReader reader;
  if (OpenFile(job, reader, progress) != 0) {
    result.outcome = ReadResult::Outcome::CannotOpen;
  } else {
    ReadOpenFile(job, settings, reader, spare, result);
  }
}

int32_t RecordJob(SearchResults& results, const FileJob& job, ReadResult::Outcome outcome) {
  RunStatistics& statistics = results.statistics;
  if (!job.toRead) {
    statistics.recordExclusion(job.path, job.reason, job.other);
    return -1;
  }
  assert(outcome != ReadResult::Outcome::NotRead && outcome != ReadResult::Outcome::Failed);
  // Files that could not be read keep their record; a copy gives it back.
  FileRecord record;
  record.path = job.path;
  record.name = job.name;
  record.language = job.language;
  record.submission = job.submission;
  record.group = job.group;
  results.files.push_back(std::move(record));
  const int32_t index = static_cast<int32_t>(results.files.size() - 1);
  if (outcome == ReadResult::Outcome::CannotOpen) {
    statistics.recordExclusion(job.path, ExclusionReason::CannotOpen);
  } else if (outcome == ReadResult::Outcome::Binary) {
    statistics.recordExclusion(job.path, ExclusionReason::Binary);
  }
  return index;
}

void CommitFile(Search& search, const FileJob& job, ReadResult& result) {
  if (job.toRead && result.outcome == ReadResult::Outcome::Failed) {
    std::rethrow_exception(result.failure);
  }
  const int32_t index = RecordJob(search.results, job, result.outcome);
  if (!job.toRead) return;
  search.progress.fileDone(
      result.outcome == ReadResult::Outcome::Read ? result.ringBuffer->lastLine : 0);
  if (result.outcome != ReadResult::Outcome::Read) return;
  result.ringBuffer->assignFile(index);
  const bool copy = FinishFile(search, *result.ringBuffer);
  // A copy's record went back, so the next file takes its number; any
  // other file's stays.
  assert(search.results.files.size() == static_cast<size_t>(index) + (copy ? 0 : 1));
  static_cast<void>(copy);
  result.ringBuffer.reset();
}

FilePipeline::FilePipeline(Search& runSearch, int32_t readerCount)
    : search(runSearch),
      settings(runSearch.settings),
      // Every file read ahead takes a set of vectors, and a set made anew
      // grows by copying into fresh memory: enough are kept for all of them,
      // up to a bound on what they hold.
      spare(readerCount > 1 ? kFilesAhead + static_cast<size_t>(std::min(readerCount, kMaxReaders))
                            : 1,
            kSpareBytes, runSearch.blocks) {
  const int32_t count = std::min(readerCount, kMaxReaders);
  if (count <= 1) return;
  readers.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    std::thread reader;
    // Out of threads: the readers started do the work; with none, the
    // calling thread reads. Nothing may leave here while a reader runs, or
    // its thread would end the process: `readers` has room for them all.
    if (!StartThread(reader, [this] { readerLoop(); })) break;
    readers.push_back(std::move(reader));
  }
}

FilePipeline::~FilePipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  work.notify_all();
  room.notify_all();
  for (std::thread& reader : readers) reader.join();
}

void FilePipeline::submit(FileJob job) {
  if (readers.empty()) {
    ReadResult result;
    if (job.toRead) ReadFileJob(job, settings, spare, search.progress, result);
    CommitFile(search, job, result);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex);
  while (slots.size() >= kFilesAhead) commitOldest(lock);
  auto slot = std::make_unique<Slot>();
  slot->job = std::move(job);
  // A file turned away before reading only waits for its turn.
  slot->taken = slot->done = !slot->job.toRead;
  slots.push_back(std::move(slot));
  while (firstUntaken < slots.size() && slots[firstUntaken]->taken) ++firstUntaken;
  work.notify_one();
  while (!slots.empty() && slots.front()->done) commitOldest(lock);
}

void FilePipeline::finish() {
  if (!readers.empty()) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!slots.empty()) commitOldest(lock);
  }
  CommitPendingWindows(search);
}

void FilePipeline::commitOldest(std::unique_lock<std::mutex>& lock) {
  done.wait(lock, [this] { return slots.front()->done; });
  std::unique_ptr<Slot> slot = std::move(slots.front());
  slots.pop_front();
  // The oldest slot was taken, so the first untaken one came after it.
  assert(firstUntaken >= 1);
  --firstUntaken;
  lock.unlock();
  CommitFile(search, slot->job, slot->result);
  const int64_t charge = slot->charge;
  slot.reset();
  lock.lock();
  bytesAhead -= charge;
  room.notify_all();
}

void FilePipeline::readerLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    work.wait(lock, [this] { return stopping || firstUntaken < slots.size(); });
    if (stopping) return;
    Slot& slot = *slots[firstUntaken];
    slot.taken = true;
    while (firstUntaken < slots.size() && slots[firstUntaken]->taken) ++firstUntaken;
    readSlot(slot, lock);
  }
}

void FilePipeline::readSlot(Slot& slot, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  ReadResult result;
  try {
    TextFileReader reader;
    if (OpenFile(slot.job, reader, search.progress) != 0) {
      result.outcome = ReadResult::Outcome::CannotOpen;
    } else {
      // The file's size stands for the memory its units will take. The
      // oldest file always goes on, so a file larger than the whole
      // allowance is read alone instead of waiting for ever.
      const int64_t charge = std::max<int64_t>(reader.size(), 1);
      lock.lock();
      room.wait(lock, [&] {
        return stopping || slots.front().get() == &slot || bytesAhead + charge <= kBytesAhead;
      });
      if (stopping) return;
      bytesAhead += charge;
      slot.charge = charge;
      lock.unlock();
      ReadOpenFile(slot.job, settings, reader, spare, result);
    }
  } catch (...) {
    result = ReadResult();
    result.outcome = ReadResult::Outcome::Failed;
    result.failure = std::current_exception();
  }
  if (!lock.owns_lock()) lock.lock();
  slot.result = std::move(result);
  slot.done = true;
  // The commit only ever waits for the oldest slot; waking it for another
  // would only send it back to sleep.
  if (slots.front().get() == &slot) done.notify_all();
}

}  // namespace krov
