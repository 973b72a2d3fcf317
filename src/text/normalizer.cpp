#include "text/normalizer.h"

namespace krov {

int SourceNormalizer::normalize(Language, const Settings&, TextFileReader&,
                                BasicRingBuffer&) {
  return 0;  // stub
}

}  // namespace krov
