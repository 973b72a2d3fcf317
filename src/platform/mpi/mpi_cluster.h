#pragma once
// The processes of an MPI job as a cluster. Built only into krov-mpi: krov
// itself needs no MPI.
#include <vector>

#include "platform/cluster.h"

namespace krov {

class MpiCluster final : public Cluster {
 public:
  // Joins the job; only the thread that made it may call the others.
  MpiCluster(int* argc, char*** argv);
  // Leaves the job, once every process of it is done.
  ~MpiCluster() override;
  MpiCluster(const MpiCluster&) = delete;
  MpiCluster& operator=(const MpiCluster&) = delete;

  int rank() const override { return ownRank; }
  int size() const override { return processes; }
  void exchange(const std::vector<Bytes>& outgoing, std::vector<Bytes>& incoming) override;
  void broadcast(Bytes& bytes, int root) override;
  void gather(const Bytes& mine, std::vector<Bytes>& all, int root) override;
  int64_t maxOver(int64_t value) override;

  // Ends every process of the job at once with the status: the launcher
  // then ends with it.
  [[noreturn]] void abort(int status);

 private:
  int ownRank = 0;
  int processes = 1;
};

// Sends this process's standard output and error nowhere: the root alone
// speaks for the job.
void SilenceStandardStreams();

// Waits a while for another process to end the job.
void WaitSeconds(int seconds);

}  // namespace krov
