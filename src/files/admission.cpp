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

// Submission path -> index into searchState.submissions.
std::unordered_map<std::string, int32_t> submissionTable;
std::string argumentFolder;

// The entry directly under the path argument's folder that holds the file:
// a subfolder (with its trailing '/') or the file itself.
int32_t SubmissionOf(const std::string& path) {
  size_t end = path.size();
  if (path.compare(0, argumentFolder.size(), argumentFolder) == 0) {
    const size_t separator = path.find('/', argumentFolder.size());
    if (separator != std::string::npos) end = separator + 1;
  }
  const std::string submission = path.substr(0, end);
  const auto [entry, added] = submissionTable.emplace(
      submission, static_cast<int32_t>(searchState.submissions.size()));
  if (added) searchState.submissions.push_back(submission);
  return entry->second;
}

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

void ResetNameTable() {
  std::unordered_map<std::string, std::string>().swap(nameTable);
  std::unordered_map<std::string, int32_t>().swap(submissionTable);
  argumentFolder.clear();
}

void BeginPathArgument(const std::string& folder) { argumentFolder = folder; }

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

  // Base files take no name: students' files are named like the template's.
  const bool base = group == kBaseGroup;
  const int32_t submission = settings.submissions && !base ? SubmissionOf(path) : -1;
  const bool nameRule = settings.excludeSameNameFiles && !base;
  std::string key;
  if (nameRule) {
    // Within a submission only: students' files share names across them.
    key = submission < 0 ? NameKey(name) : std::to_string(submission) + '/' + NameKey(name);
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
  record.submission = submission;
  record.group = group;
  searchState.files.push_back(std::move(record));
  const int32_t fileIndex = static_cast<int32_t>(searchState.files.size() - 1);
  if (nameRule) nameTable.emplace(std::move(key), path);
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
