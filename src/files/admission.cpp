#include "files/admission.h"

#include <utility>

#include "common/ascii.h"
#include "platform/processors.h"
#include "search/search_state.h"
#include "text/language.h"

namespace krov {
namespace {

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = AsciiUpper(c);
  return key;
}

}  // namespace

Admission::Admission(const Settings& runSettings)
    : settings(runSettings),
      pipeline(runSettings, runSettings.jobs > 0 ? runSettings.jobs : AvailableProcessors()) {}

void Admission::admitFile(const std::string& folder, const std::string& name, uint8_t group) {
  FileJob job;
  job.path = folder + name;
  job.name = name;
  job.group = group;
  Language language = languageOfPath(job.path, settings.allLanguages, settings.filterLanguage);
  if (settings.filterLanguage != Language::Unknown && language != settings.filterLanguage) {
    return;
  }
  if (settings.forcedLanguage != Language::Unknown) language = settings.forcedLanguage;
  job.language = language;
  ++searchState.statistics.examinedFiles;
  // Exclusions decided here still wait for their turn, so that the list
  // keeps the order in which the files were found.
  if (language == Language::Unknown) {
    job.toRead = false;
    job.reason = ExclusionReason::UnknownExtension;
    pipeline.submit(std::move(job));
    return;
  }
  if (settings.excludeSameNameFiles) {
    std::string key = NameKey(name);
    const auto taken = nameTable.find(key);
    if (taken != nameTable.end()) {
      job.toRead = false;
      job.reason = ExclusionReason::SameName;
      job.other = taken->second;
      pipeline.submit(std::move(job));
      return;
    }
    nameTable.emplace(std::move(key), job.path);
  }
  pipeline.submit(std::move(job));
}

}  // namespace krov
