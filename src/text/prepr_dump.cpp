#include "text/prepr_dump.h"

#include <charconv>
#include <string_view>

#include "common/console.h"
#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace krov {

void PreprOnlyRingBuffer::pushUnit(int32_t, int64_t position, const char* text,
                                   int32_t length) {
  // The dump's position column is a signed 32-bit number, the form the
  // scripts that compare dumps read: it shows the low 32 bits of the
  // position. The search keeps the whole position.
  const int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(position));
  char number[16];
  char* end = std::to_chars(number, number + sizeof number - 1, offset).ptr;
  *end++ = '\t';
  PrintText(std::string_view(number, static_cast<size_t>(end - number)));
  PrintText(std::string_view(text, static_cast<size_t>(length)));
  PrintLine("\t");
}

void dumpFile(const Settings& settings, const std::string& path) {
  // The forced and the filter language do not apply here: the dump shows
  // what the file's own extension makes of it (with --all-languages, by
  // every row of the table).
  const Language language = languageOfPath(path, settings.allLanguages);
  PreprOnlyRingBuffer ringBuffer(settings);
  TextFileReader reader;
  if (reader.open(path.c_str()) != 0) return;
  // A file rejected as binary or too long simply ends the dump after the
  // units already written.
  SourceNormalizer normalizer;
  static_cast<void>(normalizer.normalize(language, settings, reader, ringBuffer));
  reader.close();
}

}  // namespace krov
