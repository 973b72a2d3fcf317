#pragma once
// Turns the bytes of one file into units (lines, or words with -i), dropping
// comments and string constants and compressing white space as the settings say.
#include "common/settings.h"
#include "text/file_reader.h"
#include "text/unit_sink.h"

namespace krov {

class SourceNormalizer {
 public:
  // 0 when the whole text was read; -1 a binary byte, -2 a token of 3200
  // bytes, -3 / -4 a line unit of 3200 bytes (separating blank / token).
  // Units already handed over stay with the sink. The reader stays open.
  int normalize(Language language, const CoreSettings& settings, TextFileReader& reader,
                BasicRingBuffer& ringBuffer);
};

}  // namespace krov
