#pragma once
// The processes of one job that share a search (the ranks of an MPI job):
// each knows its own number and their count, and they pass bytes in steps
// that all of them take together, in the same order.
#include <cstdint>
#include <vector>

namespace krov {

using Bytes = std::vector<char>;

class Cluster {
 public:
  virtual ~Cluster() = default;
  virtual int rank() const = 0;
  virtual int size() const = 0;
  // Each process sends outgoing[r] to process r and receives incoming[r]
  // from it.
  virtual void exchange(const std::vector<Bytes>& outgoing, std::vector<Bytes>& incoming) = 0;
  // The root's bytes, on every process.
  virtual void broadcast(Bytes& bytes, int root) = 0;
  // On the root, every process's bytes by rank (its own included);
  // elsewhere nothing.
  virtual void gather(const Bytes& mine, std::vector<Bytes>& all, int root) = 0;
  // The greatest of the values the processes give, on every process.
  virtual int64_t maxOver(int64_t value) = 0;
  // Bytes this process has sent to the others so far.
  uint64_t bytesSent = 0;
};

}  // namespace krov
