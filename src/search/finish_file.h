#pragma once
// The end of one file's reading: a whole-file copy is excluded, anything
// else joins the search's file table, index, fragments and counts.
#include "search/ring_buffer.h"
#include "search/search.h"

namespace krov {

// Excludes the file as a copy (true) or registers it and feeds its
// fingerprints to the index (false). A file is a copy only when both the
// CRC-32 and the check value of its whole text equal an earlier file's.
// Its windows are looked up later, with those of the files after it: call
// CommitPendingWindows once the last file is finished. With more than one
// reader thread, a full batch is looked up on a thread of its own while
// the next files are finished: until CommitPendingWindows returns, nothing
// else may look anything up in the search's index.
bool FinishFile(Search& search, RingBuffer& ringBuffer);

// Looks up the windows of the files finished so far and grows their
// fragments into data sets, as if each file's had been looked up when it
// was finished.
void CommitPendingWindows(Search& search);

}  // namespace krov
