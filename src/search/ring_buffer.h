#pragma once
// The last 128 units of the file being read, the CRC of its whole text, and
// one fingerprint per window of N units.
#include <cstdint>
#include <string>
#include <vector>

#include "search/fingerprint.h"
#include "search/fragment_tracker.h"
#include "text/unit_sink.h"

namespace krov {

class RingBuffer final : public BasicRingBuffer {
 public:
  static constexpr int kSlots = 128;

  RingBuffer(int32_t fileIndex, const Settings& settings, uint8_t group);
  void pushUnit(int32_t lineNumber, int32_t offset, const char* text,
                int32_t length) override;

  uint32_t runningCrc = 0;
  int32_t fileIndex;
  int32_t slot = 0;
  uint8_t group;
  // TODO(search): slots, tracker, fingerprints, unitCount, lastLine.
  FragmentTracker tracker;
  std::vector<Fingerprint> fingerprints;
  int32_t unitCount = 0;
  int32_t lastLine = 0;
};

// Excludes the file as a copy (true) or registers it and feeds its
// fingerprints to the index (false).
bool FinishFile(RingBuffer& ringBuffer);

}  // namespace krov
