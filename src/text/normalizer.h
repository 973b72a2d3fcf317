#pragma once
// Turns the bytes of one file into units (lines, or words with -i), dropping
// comments and string constants and compressing white space as the settings say.
#include "common/settings.h"
#include "text/file_reader.h"
#include "text/unit_sink.h"

namespace krov {

// How a text ended. Only Done keeps the file: the others make it one the
// search passes over, its units so far already handed to the sink.
enum class NormalizeResult {
  Done,              // the whole text was read
  BinaryByte,        // a byte 0..8
  LongToken,         // a word or a run of blanks reached 3200 bytes
  LongLineAtBlank,   // a line unit reached 3200 bytes by the blank between two words
  LongLineAtToken,   // a line unit reached 3200 bytes by a token or kept white space
};

class SourceNormalizer {
 public:
  // Units already handed over stay with the sink. The reader stays open.
  [[nodiscard]] NormalizeResult normalize(Language language, const CoreSettings& settings,
                                          TextFileReader& reader, BasicRingBuffer& ringBuffer);
};

}  // namespace krov
