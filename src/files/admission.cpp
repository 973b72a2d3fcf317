#include "files/admission.h"

#include <memory>
#include <unordered_map>

#include "common/ascii.h"
#include "search/finish_file.h"
#include "search/ring_buffer.h"
#include "search/search_state.h"
#include "text/file_reader.h"
#include "text/language.h"
#include "text/normalizer.h"

namespace krov {
namespace {

// Upper-cased file name -> path of the first file that took it. A name stays
// taken even when that file is later dropped as a copy, and the message then
// names that file's path: no index into the file table is kept, since the
// record it pointed to may be gone.
std::unordered_map<std::string, std::string> nameTable;

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = AsciiUpper(c);
  return key;
}

void Exclude(const std::string& path, ExclusionReason reason,
             const std::string& other = std::string()) {
  searchState.statistics.recordExclusion(path, reason, other);
}

}  // namespace

void ResetNameTable() { std::unordered_map<std::string, std::string>().swap(nameTable); }

void admitFile(const std::string& folder, const std::string& name, uint8_t group,
               const Settings& settings) {
  const std::string path = folder + name;
  Language language = languageOfPath(path, settings.allLanguages, settings.filterLanguage);
  if (settings.filterLanguage != Language::Unknown && language != settings.filterLanguage) {
    return;
  }
  if (settings.forcedLanguage != Language::Unknown) language = settings.forcedLanguage;
  ++searchState.statistics.examinedFiles;
  if (language == Language::Unknown) {
    Exclude(path, ExclusionReason::UnknownExtension);
    return;
  }

  std::string key;
  if (settings.excludeSameNameFiles) {
    key = NameKey(name);
    const auto taken = nameTable.find(key);
    if (taken != nameTable.end()) {
      Exclude(path, ExclusionReason::SameName, taken->second);
      return;
    }
  }

  FileRecord record;
  record.path = path;
  record.name = name;
  record.language = language;
  searchState.files.push_back(std::move(record));
  const int32_t fileIndex = static_cast<int32_t>(searchState.files.size() - 1);
  if (settings.excludeSameNameFiles) nameTable.emplace(std::move(key), path);
  processFile(settings, group, fileIndex, language);
}

void processFile(const Settings& settings, uint8_t group, int32_t fileIndex,
                 Language language) {
  const std::string path = searchState.files[fileIndex].path;
  TextFileReader reader;
  if (reader.open(path.c_str()) != 0) {
    Exclude(path, ExclusionReason::CannotOpen);
    return;
  }
  auto ringBuffer = std::make_unique<RingBuffer>(fileIndex, settings, group);
  SourceNormalizer normalizer;
  const int result = normalizer.normalize(language, settings, reader, *ringBuffer);
  reader.close();
  if (result == 0) {
    FinishFile(*ringBuffer);
  } else {
    Exclude(path, ExclusionReason::Binary);
  }
}

}  // namespace krov
