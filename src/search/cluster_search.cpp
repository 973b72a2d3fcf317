#include "search/cluster_search.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/file_system.h"
#include "platform/threads.h"
#include "search/finish_file.h"
#include "search/windows_left_out.h"

namespace krov {
namespace {

// Values go between processes as their bytes: every process of a job runs
// the same binary on the same kind of machine.
class ByteWriter {
 public:
  explicit ByteWriter(Bytes& out) : out(out) {}
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "sent as its bytes");
    append(&value, sizeof(T));
  }
  void putString(const std::string& text) {
    put(static_cast<uint32_t>(text.size()));
    append(text.data(), text.size());
  }

 private:
  void append(const void* bytes, size_t size) {
    if (size == 0) return;
    const size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, bytes, size);
  }

  Bytes& out;
};

class ByteReader {
 public:
  explicit ByteReader(const Bytes& in, size_t from = 0) : in(in), at(from) {}
  size_t position() const { return at; }
  void skip(size_t bytes) {
    assert(at + bytes <= in.size());
    at += bytes;
  }
  template <class T>
  T get() {
    assert(at + sizeof(T) <= in.size());
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
  }
  std::string getString() {
    const uint32_t size = get<uint32_t>();
    assert(at + size <= in.size());
    std::string text(in.data() + at, size);
    at += size;
    return text;
  }
  bool done() const { return at == in.size(); }

 private:
  const Bytes& in;
  size_t at;
};

enum class Message : uint8_t { Round, Done, Failed };

// A window on its way to the owner of its text.
struct WindowRecord {
  uint64_t check;
  uint32_t crc;
  uint32_t unit;
};

// What the root decided for a file of the round: its number in the file
// table and its first unit, when it joined the index.
struct Decision {
  int32_t fileIndex = -1;
  uint64_t firstUnit = 0;
};

// What ended the search on some process, as one number, so that the others
// end the same way: the greatest wins.
int64_t KindOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return 3;
  } catch (const IndexFull&) {
    return 2;
  } catch (...) {
  }
  return 1;
}

[[noreturn]] void ThrowKind(int64_t kind) {
  if (kind == 3) throw std::bad_alloc();
  if (kind == 2) throw IndexFull();
  throw std::runtime_error("another process of the job failed");
}

// Calls visit(f, w) for window w of files[f], for each window of this
// process's files of a round whose unit lies in [from, to), in unit order
// (those left out only when `leftOutToo`), and fileDone(f) after the
// windows of each file it went over.
template <class Indexed, class Visit, class FileDone>
void EachWindow(const std::vector<Indexed>& files, uint64_t from, uint64_t to, bool leftOutToo,
                Visit visit, FileDone fileDone) {
  for (size_t f = 0; f < files.size(); ++f) {
    const Indexed& file = files[f];
    if (file.first >= to || file.first + file.windows <= from) continue;
    const size_t end = static_cast<size_t>(std::min<uint64_t>(file.windows, to - file.first));
    for (size_t w = from > file.first ? from - file.first : 0; w < end; ++w) {
      if (leftOutToo || file.skip.empty() || !file.skip[w]) visit(f, w);
    }
    fileDone(f);
  }
}

template <class T>
T RecordAt(const Bytes& bytes, size_t i) {
  T value;
  std::memcpy(&value, bytes.data() + i * sizeof(T), sizeof(T));
  return value;
}

}  // namespace

struct ClusterSearch::Round {
  explicit Round(const std::vector<FileJob>& roundJobs) : jobs(roundJobs) {}
  const std::vector<FileJob>& jobs;
  std::vector<int> readers;
  std::vector<int64_t> sizes;  // as the root found them
  std::vector<ReadResult> read;
  std::vector<int32_t> fileIndexOf;  // per job: its number in the file table, or -1
  bool base = false;  // base files' round (base files come first, in rounds of their own)
  uint64_t firstUnit = 0;
  uint64_t endUnit = 0;
  // This process's files of the round that joined the index, in walk order.
  struct Indexed {
    size_t job;
    uint64_t first;
    uint64_t localFirst;
    size_t windows;
    std::vector<bool> skip;  // empty when no window is left out
    std::vector<UnitPlace> units;  // for the root's index (giveRootTheUnits)
  };
  std::vector<Indexed> indexed;
  const RingBuffer& ring(const Indexed& file) const { return *read[file.job].ringBuffer; }
};

ClusterSearch::ClusterSearch(Search& runSearch, Cluster& jobCluster)
    : search(runSearch),
      cluster(jobCluster),
      settings(runSearch.settings),
      spare(FilePipeline::kFilesAhead, FilePipeline::kSpareBytes, runSearch.blocks),
      places(runSearch.blocks, FingerprintIndex::Keeps::PlacesOnly),
      rootKeepsUnits(settings.classWork && PairsWanted(settings)),
      shares(jobCluster.size()) {}

template <class Work>
void ClusterSearch::everywhere(Work work) {
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  agree(failure);
}

void ClusterSearch::agree(std::exception_ptr failure) {
  const int64_t kind = failure ? KindOf(failure) : 0;
  const int64_t worst = cluster.maxOver(kind);
  if (worst == 0) return;
  gaveUpTogether = true;
  if (failure && kind == worst) std::rethrow_exception(failure);
  ThrowKind(worst);
}

void ClusterSearch::submit(FileJob job) {
  const bool base = job.toRead && job.group == kBaseGroup;
  // Base files' windows are all stored before any other file's are left
  // out for holding base text.
  if (job.toRead && !base && waitingBase) runRound();
  const int64_t size = job.toRead ? std::max<int64_t>(FileSizeOf(job.path), 0) : 0;
  waitingBase = waitingBase || base;
  waiting.push_back(std::move(job));
  waitingSizes.push_back(size);
  waitingBytes += size;
  const auto processes = static_cast<size_t>(cluster.size());
  if (waitingBytes >= kRoundBytes * static_cast<int64_t>(processes) ||
      waiting.size() >= kRoundFiles * processes) {
    runRound();
  }
}

void ClusterSearch::finish() {
  if (!waiting.empty()) runRound();
}

void ClusterSearch::runRound() {
  Bytes message;
  ByteWriter out(message);
  out.put(Message::Round);
  out.put(static_cast<uint64_t>(waiting.size()));
  for (size_t j = 0; j < waiting.size(); ++j) {
    const FileJob& job = waiting[j];
    out.putString(job.path);
    out.putString(job.name);
    out.putString(job.other);
    out.put(job.language);
    out.put(job.group);
    out.put(job.submission);
    out.put(job.toRead);
    out.put(job.reason);
    out.put(waitingSizes[j]);
  }
  cluster.broadcast(message, 0);
  std::vector<FileJob> jobs;
  jobs.swap(waiting);
  std::vector<int64_t> sizes;
  sizes.swap(waitingSizes);
  waitingBytes = 0;
  waitingBase = false;
  searchRound(jobs, sizes);
}

void ClusterSearch::close(bool failed) {
  Bytes message;
  ByteWriter(message).put(failed ? Message::Failed : Message::Done);
  cluster.broadcast(message, 0);
}

void ClusterSearch::serve() {
  for (;;) {
    Bytes message;
    cluster.broadcast(message, 0);
    ByteReader in(message);
    const Message kind = in.get<Message>();
    if (kind == Message::Done) return;
    if (kind == Message::Failed) {
      gaveUpTogether = true;
      throw std::runtime_error("the root process gave the search up");
    }
    std::vector<FileJob> jobs(in.get<uint64_t>());
    std::vector<int64_t> sizes(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
      FileJob& job = jobs[j];
      job.path = in.getString();
      job.name = in.getString();
      job.other = in.getString();
      job.language = in.get<Language>();
      job.group = in.get<uint8_t>();
      job.submission = in.get<int32_t>();
      job.toRead = in.get<bool>();
      job.reason = in.get<ExclusionReason>();
      sizes[j] = in.get<int64_t>();
    }
    assert(in.done());
    searchRound(jobs, sizes);
  }
}

void ClusterSearch::searchRound(const std::vector<FileJob>& jobs,
                                const std::vector<int64_t>& sizes) {
  Round round(jobs);
  round.readers = shares.readers(jobs, sizes);
  round.sizes = sizes;
  round.read.resize(jobs.size());
  for (const FileJob& job : jobs) round.base = round.base || (job.toRead && job.group == kBaseGroup);
  readMine(round);
  numberFiles(round);
  if (anyBaseFile && !round.base) {
    findBaseText(round);
  } else {
    everywhere([&round] {
      for (Round::Indexed& file : round.indexed) {
        file.skip = WindowsLeftOut(round.ring(file), false, [](size_t) { return false; });
      }
    });
  }
  if (rootKeepsUnits) giveRootTheUnits(round);
  std::vector<Fragment> fragments;
  std::vector<uint32_t> fragmentJobs;
  FragmentTracker tracker(settings, fragments);
  const uint64_t step = kStepUnits * static_cast<uint64_t>(cluster.size());
  for (uint64_t from = round.firstUnit; from < round.endUnit; from += step) {
    lookUpStep(round, from, std::min(round.endUnit, from + step), tracker, fragmentJobs);
  }
  joinFragments(fragments, fragmentJobs);
  if (round.base) {
    baseUnitEnd = round.endUnit;
    anyBaseFile = anyBaseFile || round.endUnit > round.firstUnit || !round.indexed.empty();
  }
}

void ClusterSearch::readMine(Round& round) {
  everywhere([this, &round] {
    std::vector<size_t> jobs;
    for (size_t j = 0; j < round.jobs.size(); ++j) {
      if (round.readers[j] == cluster.rank()) jobs.push_back(j);
    }
    std::atomic<size_t> next{0};
    const auto work = [this, &round, &jobs, &next] {
      for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
        ReadResult& result = round.read[jobs[i]];
        try {
          ReadFileJob(round.jobs[jobs[i]], settings, spare, search.progress, result);
        } catch (...) {
          result = ReadResult();
          result.outcome = ReadResult::Outcome::Failed;
          result.failure = std::current_exception();
        }
      }
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min(jobs.size(), static_cast<size_t>(ReaderThreads(settings)));
    helpers.reserve(wanted);
    for (size_t t = 1; t < wanted; ++t) {
      std::thread helper;
      if (!StartThread(helper, work)) break;
      helpers.push_back(std::move(helper));
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    // The first failure in walk order ends the search, as on one process.
    for (const size_t j : jobs) {
      if (round.read[j].outcome == ReadResult::Outcome::Failed) {
        std::rethrow_exception(round.read[j].failure);
      }
    }
  });
}

void ClusterSearch::numberFiles(Round& round) {
  const int me = cluster.rank();
  Bytes report;
  ByteWriter out(report);
  for (size_t j = 0; j < round.jobs.size(); ++j) {
    if (round.readers[j] != me) continue;
    const ReadResult& result = round.read[j];
    out.put(static_cast<uint32_t>(j));
    out.put(result.outcome);
    if (result.outcome == ReadResult::Outcome::Read) out.put(WholeTextOf(*result.ringBuffer));
  }
  std::vector<Bytes> reports;
  cluster.gather(report, reports, 0);

  // The root puts the files into the results in walk order, as one process
  // commits them, and numbers the units of those that join the index.
  Bytes decided;
  everywhere([&] {
    if (me != 0) return;
    const size_t count = round.jobs.size();
    std::vector<ReadResult::Outcome> outcomes(count, ReadResult::Outcome::NotRead);
    std::vector<WholeText> texts(count);
    for (const Bytes& bytes : reports) {
      ByteReader in(bytes);
      while (!in.done()) {
        const uint32_t j = in.get<uint32_t>();
        outcomes[j] = in.get<ReadResult::Outcome>();
        if (outcomes[j] == ReadResult::Outcome::Read) texts[j] = in.get<WholeText>();
      }
    }
    bool full = false;
    uint64_t total = unitTotal;
    std::vector<Decision> decisions(count);
    for (size_t j = 0; j < count && !full; ++j) {
      const FileJob& job = round.jobs[j];
      const int32_t index = RecordJob(search.results, job, outcomes[j]);
      if (!job.toRead) continue;
      // The root's progress line counts every process's files: its own
      // readers counted its own as they read them.
      RunProgress& progress = search.progress;
      if (round.readers[j] != 0) {
        progress.fileOpened(round.sizes[j]);
        progress.bytesReadCounter().fetch_add(round.sizes[j], std::memory_order_relaxed);
      }
      const bool read = outcomes[j] == ReadResult::Outcome::Read;
      progress.fileDone(read ? texts[j].lines : 0);
      if (!read) continue;
      if (RecordWholeText(search.results, search.wholeFileCrcs, index, job.group, texts[j])) {
        continue;
      }
      // Units are numbered in 32 bits, as on one process.
      if (total + static_cast<uint64_t>(texts[j].units) >= std::numeric_limits<uint32_t>::max()) {
        full = true;
        break;
      }
      decisions[j] = Decision{index, total};
      total += static_cast<uint64_t>(texts[j].units);
    }
    ByteWriter decidedOut(decided);
    decidedOut.put(full);
    decidedOut.put(total);
    for (const Decision& decision : decisions) decidedOut.put(decision);
  });
  cluster.broadcast(decided, 0);
  ByteReader in(decided);
  if (in.get<bool>()) {
    gaveUpTogether = true;
    throw IndexFull();
  }
  round.firstUnit = unitTotal;
  round.endUnit = in.get<uint64_t>();
  unitTotal = round.endUnit;
  std::vector<Decision> decisions(round.jobs.size());
  round.fileIndexOf.resize(round.jobs.size());
  for (size_t j = 0; j < decisions.size(); ++j) {
    decisions[j] = in.get<Decision>();
    round.fileIndexOf[j] = decisions[j].fileIndex;
  }
  everywhere([&] {
    const int32_t n = WindowUnits(settings);
    for (size_t j = 0; j < round.jobs.size(); ++j) {
      const Decision& decision = decisions[j];
      if (decision.fileIndex < 0) continue;
      firstUnits.push_back(decision.firstUnit);
      holders.push_back(static_cast<uint16_t>(round.readers[j]));
      if (round.readers[j] != me) continue;
      RingBuffer& ring = *round.read[j].ringBuffer;
      ring.assignFile(decision.fileIndex);
      std::vector<UnitPlace> units;
      if (rootKeepsUnits) {
        units.resize(ring.units.size());
        for (size_t u = 0; u < units.size(); ++u) units[u] = ring.units[u];
      }
      const uint64_t localFirst = places.addFile(decision.fileIndex, ring.group, n, ring.units,
                                                 ring.charCount(), ring.windowChecks);
      mine.push_back(MyFile{decision.firstUnit, localFirst});
      round.indexed.push_back(Round::Indexed{j, decision.firstUnit, localFirst,
                                             ring.fingerprintCount(), {}, std::move(units)});
    }
  });
}

void ClusterSearch::findBaseText(Round& round) {
  const int processes = cluster.size();
  std::vector<std::vector<bool>> baseHits(round.indexed.size());
  for (size_t f = 0; f < round.indexed.size(); ++f) {
    baseHits[f].resize(round.indexed[f].windows);
  }
  const uint64_t step = kStepUnits * static_cast<uint64_t>(processes);
  for (uint64_t from = round.firstUnit; from < round.endUnit; from += step) {
    const uint64_t to = std::min(round.endUnit, from + step);
    std::vector<Bytes> out(static_cast<size_t>(processes));
    // Every window: which are left out is worked out from the answers.
    const auto eachWindow = [&round, from, to](auto visit) {
      EachWindow(
          round.indexed, from, to, true,
          [&](size_t f, size_t w) {
            const RingBuffer& ring = round.ring(round.indexed[f]);
            visit(f, w, ring.windowCrcs[w], ring.windowChecks[w]);
          },
          [](size_t) {});
    };
    eachWindow([&](size_t, size_t, uint32_t crc, uint64_t check) {
      ByteWriter(out[shares.ownerOf(check)]).put(WindowRecord{check, crc, 0});
    });
    std::vector<Bytes> in;
    cluster.exchange(out, in);
    std::vector<Bytes> answers(static_cast<size_t>(processes));
    everywhere([&] {
      for (size_t r = 0; r < in.size(); ++r) {
        const size_t count = in[r].size() / sizeof(WindowRecord);
        answers[r].resize(count);
        for (size_t i = 0; i < count; ++i) {
          const WindowRecord window = RecordAt<WindowRecord>(in[r], i);
          const uint32_t found = table.find(window.crc, window.check);
          answers[r][i] = found != 0 && found - 1 < baseUnitEnd ? 1 : 0;
        }
      }
    });
    std::vector<Bytes> back;
    cluster.exchange(answers, back);
    std::vector<size_t> next(static_cast<size_t>(processes), 0);
    eachWindow([&](size_t f, size_t w, uint32_t, uint64_t check) {
      const size_t owner = shares.ownerOf(check);
      baseHits[f][w] = back[owner][next[owner]++] != 0;
    });
  }
  everywhere([&] {
    for (size_t f = 0; f < round.indexed.size(); ++f) {
      const std::vector<bool>& hits = baseHits[f];
      round.indexed[f].skip = WindowsLeftOut(round.ring(round.indexed[f]), true,
                                             [&hits](size_t w) { return hits[w]; });
    }
  });
}

int ClusterSearch::holderOf(uint64_t unit) const {
  const auto after = std::upper_bound(firstUnits.begin(), firstUnits.end(), unit);
  assert(after != firstUnits.begin());
  return holders[static_cast<size_t>(after - firstUnits.begin() - 1)];
}

void ClusterSearch::lookUpStep(Round& round, uint64_t from, uint64_t to, FragmentTracker& tracker,
                               std::vector<uint32_t>& fragmentJobs) {
  const int processes = cluster.size();
  const auto eachWindow = [&round, from, to](auto visit, auto fileDone) {
    EachWindow(
        round.indexed, from, to, false,
        [&](size_t f, size_t w) {
          const RingBuffer& ring = round.ring(round.indexed[f]);
          visit(f, w, ring.windowCrcs[w], ring.windowChecks[w]);
        },
        fileDone);
  };
  const auto noFileDone = [](size_t) {};

  // Each window to the owner of its text, which stores the first of each
  // text and answers with it.
  std::vector<Bytes> out(static_cast<size_t>(processes));
  eachWindow(
      [&](size_t f, size_t w, uint32_t crc, uint64_t check) {
        ByteWriter(out[shares.ownerOf(check)])
            .put(WindowRecord{check, crc, static_cast<uint32_t>(round.indexed[f].first + w)});
      },
      noFileDone);
  std::vector<Bytes> in;
  cluster.exchange(out, in);
  std::vector<Bytes> answers(static_cast<size_t>(processes));
  everywhere([&] {
    // Every window before the step's last was sent in this step or an
    // earlier one, and the answer for a window depends only on the earlier
    // windows of its text: taken in the order of their units within each
    // text, as one process looks them up, they may go in the order of the
    // table's slots, so that a big table is swept instead of probed all
    // over.
    std::vector<size_t> offsets(in.size() + 1, 0);
    for (size_t r = 0; r < in.size(); ++r) {
      offsets[r + 1] = offsets[r] + in[r].size() / sizeof(WindowRecord);
    }
    // Whole, so that nothing is read out of order but the table.
    struct Pending {
      uint64_t slotOrder;
      WindowRecord window;
      size_t answer;  // its place in `found`
    };
    std::vector<Pending> pending;
    pending.reserve(offsets.back());
    for (size_t r = 0; r < in.size(); ++r) {
      for (size_t i = 0; i < offsets[r + 1] - offsets[r]; ++i) {
        const WindowRecord window = RecordAt<WindowRecord>(in[r], i);
        pending.push_back(Pending{WindowTable::slotOrder(window.check), window, offsets[r] + i});
      }
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
      return a.slotOrder != b.slotOrder ? a.slotOrder < b.slotOrder
                                        : a.window.unit < b.window.unit;
    });
    std::vector<uint32_t> found(offsets.back());
    for (const Pending& next : pending) {
      found[next.answer] = table.findOrInsert(next.window.crc, next.window.check, next.window.unit);
    }
    for (size_t r = 0; r < in.size(); ++r) {
      const char* begin = reinterpret_cast<const char*>(found.data() + offsets[r]);
      answers[r].assign(begin, begin + (offsets[r + 1] - offsets[r]) * sizeof(uint32_t));
    }
  });
  std::vector<Bytes> back;
  cluster.exchange(answers, back);

  // The places of the earlier windows matched, from the processes that
  // read them. A match of base text grows nothing, nor does a base file.
  std::vector<size_t> next(static_cast<size_t>(processes), 0);
  std::vector<Bytes> asks(static_cast<size_t>(processes));
  const auto foundOf = [&](uint64_t check) {
    const size_t owner = shares.ownerOf(check);
    return RecordAt<uint32_t>(back[owner], next[owner]++);
  };
  eachWindow(
      [&](size_t, size_t, uint32_t, uint64_t check) {
        const uint32_t found = foundOf(check);
        if (round.base || found == 0 || found - 1 < baseUnitEnd) return;
        ByteWriter(asks[static_cast<size_t>(holderOf(found - 1))]).put(found - 1);
      },
      noFileDone);
  std::vector<Bytes> asked;
  cluster.exchange(asks, asked);
  std::vector<Bytes> told(static_cast<size_t>(processes));
  everywhere([&] {
    for (size_t r = 0; r < asked.size(); ++r) {
      const size_t count = asked[r].size() / sizeof(uint32_t);
      ByteWriter toldOut(told[r]);
      for (size_t i = 0; i < count; ++i) {
        const uint64_t unit = RecordAt<uint32_t>(asked[r], i);
        const auto after = std::upper_bound(
            mine.begin(), mine.end(), unit,
            [](uint64_t u, const MyFile& file) { return u < file.first; });
        assert(after != mine.begin());
        const MyFile& file = *(after - 1);
        toldOut.put(places.windowAt(file.localFirst + (unit - file.first), 0));
      }
    }
  });
  std::vector<Bytes> placesOf;
  cluster.exchange(told, placesOf);

  // Fragments grow in walk order, and end with their file.
  if (round.base) return;
  std::fill(next.begin(), next.end(), 0);
  std::vector<size_t> nextPlace(static_cast<size_t>(processes), 0);
  everywhere([&] {
    eachWindow(
        [&](size_t f, size_t w, uint32_t crc, uint64_t check) {
          const uint32_t found = foundOf(check);
          if (found == 0 || found - 1 < baseUnitEnd) return;
          const size_t holder = static_cast<size_t>(holderOf(found - 1));
          Fingerprint old = RecordAt<Fingerprint>(placesOf[holder], nextPlace[holder]++);
          old.crc = crc;
          const Round::Indexed& file = round.indexed[f];
          ExtendOrStart(tracker, places.windowAt(file.localFirst + w, crc), check, old);
        },
        [&](size_t f) {
          const Round::Indexed& file = round.indexed[f];
          if (file.first + file.windows <= to) FlushFragment(tracker);
          // What finished while this file was gone over is this file's.
          fragmentJobs.resize(tracker.finished->size(), static_cast<uint32_t>(file.job));
        });
  });
}

void ClusterSearch::giveRootTheUnits(Round& round) {
  Bytes mineBytes;
  ByteWriter out(mineBytes);
  for (Round::Indexed& file : round.indexed) {
    const RingBuffer& ring = round.ring(file);
    out.put(static_cast<uint32_t>(file.job));
    out.put(static_cast<uint64_t>(file.units.size()));
    for (const UnitPlace& unit : file.units) out.put(unit);
    out.put(static_cast<uint64_t>(file.windows));
    for (size_t w = 0; w < file.windows; ++w) {
      // As one process leaves a window out of its index.
      const bool left = !file.skip.empty() && file.skip[w];
      out.put(left ? FingerprintIndex::kNoWindow : ring.windowChecks[w]);
    }
    out.put(ring.charCount());
    std::vector<UnitPlace>().swap(file.units);
  }
  std::vector<Bytes> all;
  cluster.gather(mineBytes, all, 0);
  everywhere([&] {
    if (cluster.rank() != 0) return;
    // Each file's units at its place in walk order, so the root's index
    // numbers them as the run does.
    std::vector<std::pair<const Bytes*, size_t>> at(round.jobs.size(), {nullptr, 0});
    for (const Bytes& bytes : all) {
      ByteReader in(bytes);
      while (!in.done()) {
        const size_t start = in.position();
        const uint32_t job = in.get<uint32_t>();
        at[job] = {&bytes, start};
        in.skip(in.get<uint64_t>() * sizeof(UnitPlace));
        in.skip(in.get<uint64_t>() * sizeof(uint64_t));
        in.get<uint32_t>();
      }
    }
    const int32_t n = WindowUnits(settings);
    for (size_t j = 0; j < at.size(); ++j) {
      if (at[j].first == nullptr) continue;
      ByteReader in(*at[j].first, at[j].second);
      in.get<uint32_t>();
      GrowingArray<UnitPlace> units;
      const uint64_t unitCount = in.get<uint64_t>();
      units.reserve(unitCount);
      for (uint64_t u = 0; u < unitCount; ++u) units.push_back(in.get<UnitPlace>());
      GrowingArray<uint64_t> checks;
      const uint64_t windowCount = in.get<uint64_t>();
      checks.reserve(windowCount);
      for (uint64_t w = 0; w < windowCount; ++w) checks.push_back(in.get<uint64_t>());
      const uint32_t chars = in.get<uint32_t>();
      const FileRecord& record = search.results.files[static_cast<size_t>(
          round.fileIndexOf[j])];
      search.index.addFile(round.fileIndexOf[j], record.group, n, units, chars, checks);
    }
  });
}

void ClusterSearch::joinFragments(const std::vector<Fragment>& fragments,
                                  const std::vector<uint32_t>& fragmentJobs) {
  Bytes mineBytes;
  ByteWriter out(mineBytes);
  for (size_t i = 0; i < fragments.size(); ++i) {
    out.put(fragmentJobs[i]);
    out.put(fragments[i]);
  }
  std::vector<Bytes> all;
  cluster.gather(mineBytes, all, 0);
  everywhere([&] {
    if (cluster.rank() != 0) return;
    // Each file's fragments came from the one process that read it, in
    // their order: sorted by file, they join as one process joins them.
    std::vector<std::pair<uint32_t, Fragment>> joined;
    for (const Bytes& bytes : all) {
      ByteReader in(bytes);
      while (!in.done()) {
        const uint32_t job = in.get<uint32_t>();
        joined.emplace_back(job, in.get<Fragment>());
      }
    }
    std::stable_sort(joined.begin(), joined.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const int32_t n = WindowUnits(settings);
    for (const auto& entry : joined) JoinFragment(search.results.dataSets, entry.second, n);
  });
}

}  // namespace krov
