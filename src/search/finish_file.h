#pragma once
// The end of one file's reading: a whole-file copy is excluded, anything
// else joins the run's file table, index, fragments and counts.
#include "search/ring_buffer.h"

namespace krov {

// Excludes the file as a copy (true) or registers it and feeds its
// fingerprints to the index (false). A file is a copy only when both the
// CRC-32 and the check value of its whole text equal an earlier file's.
bool FinishFile(RingBuffer& ringBuffer);

}  // namespace krov
