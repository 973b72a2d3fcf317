#pragma once
// The hidden -_ mode: prints the units of one file instead of searching.
#include <string>

#include "text/unit_sink.h"

namespace krov {

class PreprOnlyRingBuffer final : public BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  // Prints the offset, a tab, the text and a tab as one report line.
  void pushUnit(int32_t lineNumber, int64_t offset, const char* text,
                int32_t length) override;
};

// Normalises the file as typed (no wildcards, no folders) and prints its
// units; a file that cannot be opened prints nothing.
void dumpFile(const Settings& settings, const std::string& path);

}  // namespace krov
