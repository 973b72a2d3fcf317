// Normaliser speed per language: reads the files named on standard input
// (one path a line) with the language given as the first argument, through
// the normaliser into a sink that only counts units, and prints MB/s of the
// best of five passes (the files come from the page cache after the first).
// A second argument of letters picks word mode (i) and masking (I, L).
// Built and run by bench/languages.sh.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace {

class CountingSink final : public krov::BasicRingBuffer {
 public:
  using BasicRingBuffer::BasicRingBuffer;
  void pushUnit(int32_t, int64_t, const char*, int32_t length) override {
    ++units;
    bytes += length;
  }
  int64_t units = 0;
  int64_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: normalizer_speed LANGUAGE [iIL] < paths\n");
    return 2;
  }
  krov::Language language = krov::Language::Unknown;
  std::string name = argv[1];
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (!krov::languageOfName(name, &language)) {
    std::fprintf(stderr, "unknown language %s\n", argv[1]);
    return 2;
  }
  krov::Settings settings;
  // i: word mode; I: --ignore-identifiers; L: --ignore-literals.
  const std::string modes = argc > 2 ? argv[2] : "";
  settings.ignoreLineBreaks = modes.find('i') != std::string::npos;
  settings.ignoreIdentifiers = modes.find('I') != std::string::npos;
  settings.ignoreLiterals = modes.find('L') != std::string::npos;
  std::vector<std::string> paths;
  for (std::string path; std::getline(std::cin, path);) paths.push_back(path);

  double best = 1e30;
  int64_t totalBytes = 0, units = 0, refused = 0;
  for (int pass = 0; pass < 5; ++pass) {
    totalBytes = units = refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
      krov::TextFileReader reader;
      if (reader.open(path.c_str()) != 0) continue;
      CountingSink sink(settings);
      if (krov::SourceNormalizer().normalize(language, settings, reader, sink) !=
          krov::NormalizeResult::Done) {
        ++refused;
      }
      totalBytes += reader.nextPosition();
      reader.close();
      units += sink.units;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  std::printf("%-12s %6zu files %8.1f MB %9lld units %4lld refused %8.1f MB/s\n",
              krov::languageKey(language), paths.size(), totalBytes / 1e6,
              static_cast<long long>(units), static_cast<long long>(refused),
              totalBytes / 1e6 / best);
  return 0;
}
