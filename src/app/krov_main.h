#pragma once
// The whole program, from the command line to the exit status.
#include "platform/cluster.h"

namespace krov {

// Runs krov on the command line. Given a cluster, this process is one of a
// cluster job's: its root writes the report, as one process would, and the
// others share the search; every process returns the root's status.
int KrovMain(int argc, char** argv, Cluster* cluster = nullptr);

}  // namespace krov
