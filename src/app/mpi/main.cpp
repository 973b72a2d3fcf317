// krov-mpi: krov's search shared by the processes of an MPI job, with the
// report krov writes.
#include "app/krov_main.h"
#include "common/console.h"
#include "common/exit_codes.h"
#include "platform/mpi/mpi_cluster.h"
#include "platform/output_stream.h"

namespace {

krov::MpiCluster* job = nullptr;

// Whatever ends a process early ends the whole job with its status, never
// leaving the others waiting. The root says why; the others, which stopped
// at the same command-line error or would only repeat the root's word,
// give it time to. The launcher reads the root's words through a pipe and
// may end the job on the abort before it has read them all (seen with
// MPICH, once in some forty runs): so the root closes its streams, which
// tells the launcher they are complete, and gives it a moment first.
void EndJob(int code) {
  if (code == krov::kExitOk) {
    // Help and the like: every process got there alike.
    delete job;
    job = nullptr;
    return;
  }
  krov::FlushOutput();
  if (job->rank() != 0) {
    krov::WaitSeconds(10);
  } else {
    krov::SilenceStandardStreams();
    krov::WaitSeconds(1);
  }
  job->abort(code);
}

}  // namespace

int main(int argc, char** argv) {
  job = new krov::MpiCluster(&argc, &argv);
  if (job->rank() != 0) krov::SilenceStandardStreams();
  krov::SetExitHandler(EndJob);
  const int status = krov::KrovMain(argc, argv, job);
  delete job;
  return status;
}
