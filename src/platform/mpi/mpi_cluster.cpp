/*
 * Moves byte buffers between the processes of an MPI job. Its calls are collective: every process
 * makes them in the same order and names the same root, or the job hangs. exchange and gather
 * first trade sizes as ints, turn them into offsets within one contiguous buffer, move the bytes
 * and split that buffer again by rank. bytesSent grows only by payload meant for other processes,
 * not by the size messages.
 */
#include "platform/mpi/mpi_cluster.h"

#include <fcntl.h>
#include <mpi.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <thread>

namespace krov {
namespace {

// MPI counts in int: a larger message goes in pieces of this many bytes.
constexpr size_t kPieceBytes = size_t{1} << 30;

// INT_MAX itself passes; one byte more throws instead of wrapping to a negative count.
int CountOf(size_t bytes) {
  // Steps and rounds bound what one message holds far below this.
  if (bytes > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
  return static_cast<int>(bytes);
}

}  // namespace

MpiCluster::MpiCluster(int* argc, char*** argv) {
  int provided = 0;
  MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided);
  MPI_Comm_rank(MPI_COMM_WORLD, &ownRank);
  MPI_Comm_size(MPI_COMM_WORLD, &processes);
}

MpiCluster::~MpiCluster() { MPI_Finalize(); }

void MpiCluster::abort(int status) {
  MPI_Abort(MPI_COMM_WORLD, status);
  // MPI_Abort is not declared as never returning, so _Exit keeps the noreturn promise, without
  // running exit handlers or static destructors.
  std::_Exit(status);
}

void MpiCluster::exchange(const std::vector<Bytes>& outgoing, std::vector<Bytes>& incoming) {
  const size_t k = static_cast<size_t>(processes);
  std::vector<int> sendCounts(k), receiveCounts(k), sendOffsets(k), receiveOffsets(k);
  size_t sendTotal = 0;
  for (size_t r = 0; r < k; ++r) {
    sendCounts[r] = CountOf(outgoing[r].size());
    // The offset is the total before this rank's bytes are added: sizes 3, 0 and 5 give offsets 0,
    // 3 and 3 and a total of 8.
    sendOffsets[r] = CountOf(sendTotal);
    sendTotal += outgoing[r].size();
    if (static_cast<int>(r) != ownRank) bytesSent += outgoing[r].size();
  }
  // Afterwards receiveCounts[r] is what rank r sends here, which sizes the receive buffer.
  MPI_Alltoall(sendCounts.data(), 1, MPI_INT, receiveCounts.data(), 1, MPI_INT, MPI_COMM_WORLD);
  size_t receiveTotal = 0;
  for (size_t r = 0; r < k; ++r) {
    receiveOffsets[r] = CountOf(receiveTotal);
    receiveTotal += static_cast<size_t>(receiveCounts[r]);
  }
  // Called only for the throw: the loops check each offset but not the final sum. Two buffers of
  // 1.5 GiB have valid offsets, yet their total of 3 GiB must fail here.
  CountOf(sendTotal);
  CountOf(receiveTotal);
  Bytes sent;
  sent.reserve(sendTotal);
  for (const Bytes& bytes : outgoing) sent.insert(sent.end(), bytes.begin(), bytes.end());
  Bytes received(receiveTotal);
  MPI_Alltoallv(sent.data(), sendCounts.data(), sendOffsets.data(), MPI_BYTE, received.data(),
                receiveCounts.data(), receiveOffsets.data(), MPI_BYTE, MPI_COMM_WORLD);
  incoming.assign(k, Bytes());
  for (size_t r = 0; r < k; ++r) {
    const char* begin = received.data() + receiveOffsets[r];
    incoming[r].assign(begin, begin + receiveCounts[r]);
  }
}

void MpiCluster::broadcast(Bytes& bytes, int root) {
  uint64_t size = bytes.size();
  MPI_Bcast(&size, 1, MPI_UINT64_T, root, MPI_COMM_WORLD);
  // The pieces are written straight into the buffer, so it needs its full size first.
  if (ownRank != root) bytes.resize(size);
  if (ownRank == root) bytesSent += size * static_cast<uint64_t>(processes - 1);
  // All processes step through the same size, so their calls pair up: 2.5 GiB goes as pieces of 1,
  // 1 and 0.5 GiB, and an empty buffer sends none.
  for (size_t from = 0; from < size; from += kPieceBytes) {
    const size_t piece = std::min<size_t>(kPieceBytes, size - from);
    MPI_Bcast(bytes.data() + from, static_cast<int>(piece), MPI_BYTE, root, MPI_COMM_WORLD);
  }
}

void MpiCluster::gather(const Bytes& mine, std::vector<Bytes>& all, int root) {
  const size_t k = static_cast<size_t>(processes);
  const int count = CountOf(mine.size());
  // Filled at the root alone; MPI ignores the receive arguments elsewhere.
  std::vector<int> counts(k), offsets(k);
  MPI_Gather(&count, 1, MPI_INT, counts.data(), 1, MPI_INT, root, MPI_COMM_WORLD);
  Bytes received;
  if (ownRank == root) {
    size_t total = 0;
    for (size_t r = 0; r < k; ++r) {
      offsets[r] = CountOf(total);
      total += static_cast<size_t>(counts[r]);
    }
    received.resize(total);
  } else {
    bytesSent += mine.size();
  }
  MPI_Gatherv(mine.data(), count, MPI_BYTE, received.data(), counts.data(), offsets.data(),
              MPI_BYTE, root, MPI_COMM_WORLD);
  // Cleared on every process, so all ends empty anywhere but at the root.
  all.clear();
  if (ownRank != root) return;
  all.resize(k);
  for (size_t r = 0; r < k; ++r) {
    const char* begin = received.data() + offsets[r];
    all[r].assign(begin, begin + counts[r]);
  }
}

int64_t MpiCluster::maxOver(int64_t value) {
  int64_t most = value;
  MPI_Allreduce(&value, &most, 1, MPI_INT64_T, MPI_MAX, MPI_COMM_WORLD);
  return most;
}

void SilenceStandardStreams() {
  const int nowhere = ::open("/dev/null", O_WRONLY);
  // Without /dev/null both streams stay as they are.
  if (nowhere < 0) return;
  ::dup2(nowhere, STDOUT_FILENO);
  ::dup2(nowhere, STDERR_FILENO);
  ::close(nowhere);
}

void WaitSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

}  // namespace krov
