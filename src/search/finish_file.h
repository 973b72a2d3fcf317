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
// the next files are finished: until CommitPendingWindows returns, the
// search's index is bound by PendingWindows' contract.
// A copy gives back the file's record, the last of the file table, and
// records its exclusion: the next file takes its number.
[[nodiscard]] bool FinishFile(Search& search, RingBuffer& ringBuffer);

// What the whole normalised text of a file read gives its record.
struct WholeText {
  uint32_t crc = 0;
  uint64_t check = 0;
  bool marked = false;  // it holds text between the markers
  int32_t lines = 0;
  int32_t units = 0;
  uint32_t chars = 0;
};
WholeText WholeTextOf(const RingBuffer& ringBuffer);

// Excludes the file of the last record as a copy of an earlier file with
// the same text (true: its exclusion and copy are recorded and its record
// given back), or fills its record, counts it and remembers its text
// (false).
bool RecordWholeText(SearchResults& results, WholeTextMap& wholeTexts, int32_t fileIndex,
                     uint8_t group, const WholeText& text);

// Looks up the windows of the files finished so far and grows their
// fragments into data sets, as if each file's had been looked up when it
// was finished.
void CommitPendingWindows(Search& search);

}  // namespace krov
